// Where the settings panel's privacy button leads: the address given from
// outside (--privacy-url, or PAWFUSE_PRIVACY_URL), else the page that ships
// with the game among its assets.
#pragma once

#include <string>

// A path as a web address: an absolute path becomes a file:// address, a
// relative one stays relative (a browser page reads it next to itself).
// Bytes outside the unreserved set are percent-encoded.
std::string path_to_url(const std::string& path);

// `configured` when it is not empty, else the shipped page under `asset_dir`.
std::string privacy_page_url(const std::string& configured, const std::string& asset_dir);
