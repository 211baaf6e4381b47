// A player's whole store as one short text they can carry to another device:
// "PF<version>-" and the store's entries in URL-safe base64, each entry a
// byte naming a known key (or the key spelled out) and its type, then the
// value, the whole checked by its length and a CRC-32. The window, the page
// and the command line read and write the same text; a file of progress
// holds it on one line.
//
// A build reads every version it knows, old ones included; a higher version
// comes from a newer build and is refused as such.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "platform/prefs.h"

namespace pf {

// The version this build writes.
constexpr int kProgressCodeVersion = 1;

// Any text longer than this is no code this game wrote; it is refused unread.
constexpr std::size_t kMaxProgressCodeChars = std::size_t{1} << 20;

enum class ProgressProblem {
  None,
  NoCode,     // no code in the text at all: empty, or something else entirely
  Truncated,  // the code stops before its end
  Damaged,    // a character changed, or more follows than the code says
  Newer,      // written by a newer version of the game
};

struct DecodedProgress {
  ProgressProblem problem = ProgressProblem::None;
  std::string reason;  // a developer's line naming what was wrong; empty when read
  int version = 0;
  std::map<std::string, PrefValue> values;
  bool ok() const { return problem == ProgressProblem::None; }
};

// The code of a whole store.
std::string encode_progress(const std::map<std::string, PrefValue>& values);

// Finds the code in `text` (whitespace anywhere is ignored, so a code broken
// over lines or inside a message reads) and decodes it. Never throws; on any
// problem `values` is empty.
DecodedProgress decode_progress(const std::string& text);

// The name of a progress file written on `date` ("2027-01-03").
std::string progress_file_name(const std::string& date);

}  // namespace pf
