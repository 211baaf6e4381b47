// Text from outside (a stored key, a script line) as a log or error line may
// show it: control bytes and escape sequences made visible, so that nothing
// read from a file can break the line, move a terminal's cursor or recolour it.
#pragma once

#include <cstddef>
#include <string>

namespace pf {

// Every byte below 0x20, DEL, a C1 control (U+0080 to U+009F) and a byte
// that is no part of valid UTF-8 is written as \xNN;
// anything else as it is. Cut after `max_bytes` of input, never inside a
// UTF-8 sequence, with "..." added.
std::string visible_text(const std::string& text, std::size_t max_bytes = std::string::npos);

}  // namespace pf
