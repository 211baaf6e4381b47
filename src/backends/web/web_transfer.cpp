/*
 * Moves a game out of and into the page through JavaScript helpers. A request for the clipboard or
 * a file returns no text itself: the text comes later through pawfuse_transfer_arrive(), which
 * hands it to the instance in `current`.
 */
#include "backends/web/web_transfer.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/prefs_format.h"

WebTransfer* WebTransfer::current = nullptr;

namespace {

// The page's side of these is JavaScript, in web/lib/web_transfer.js.
extern "C" int pfw_copy_text(const char* text);

extern "C" void pfw_transfer_ready();

extern "C" void pfw_read_clipboard();

extern "C" void pfw_save_file(const char* name, const char* text);

extern "C" void pfw_open_file();

extern "C" char* pfw_kept_get(const char* key);

extern "C" int pfw_kept_set(const char* key, const char* value);

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void pawfuse_transfer_arrive(int source, const char* text) {
  if (!WebTransfer::current) return;
  // Null text arrives as no value, while an empty string still counts as text.
  WebTransfer::current->arrive(
      source == 1 ? pf::TransferService::Source::File : pf::TransferService::Source::Clipboard,
      text ? std::optional<std::string>(text) : std::nullopt);
}

WebTransfer::WebTransfer(std::string store_key) : kept_key_(std::move(store_key) + ".before-import") {
  // Set before the page is told, so an answer that comes during that call finds this instance.
  current = this;
  pfw_transfer_ready();
}

WebTransfer::~WebTransfer() {
  // A newer instance may have taken over `current`; it must go on receiving.
  if (current == this) current = nullptr;
}

bool WebTransfer::copy_text(const std::string& text) { return pfw_copy_text(text.c_str()) != 0; }

void WebTransfer::request_clipboard() { pfw_read_clipboard(); }

bool WebTransfer::save_file(const std::string& name, const std::string& text) {
  pfw_save_file(name.c_str(), text.c_str());
  return true;
}

void WebTransfer::request_file() { pfw_open_file(); }

std::optional<pf::StoredGame> WebTransfer::kept_game() {
  char* text = pfw_kept_get(kept_key_.c_str());
  if (!text) return std::nullopt;
  pf::DecodedPrefs d = pf::decode_prefs(text);
  std::free(text);
  // One damaged entry is enough to offer no kept game, unlike the main store, which plays the
  // entries that decode.
  if (!d.whole()) return std::nullopt;
  return d.values;
}

bool WebTransfer::keep_game(const pf::StoredGame& game, std::string& problem) {
  const std::string text = pf::encode_prefs(game, [](const std::string&) {});
  if (pfw_kept_set(kept_key_.c_str(), text.c_str())) return true;
  problem = "the browser refused to store the kept game";
  return false;
}
