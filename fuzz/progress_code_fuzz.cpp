// Whatever text a player pastes or a progress file holds, reading it must
// neither crash nor half-read: it is a whole game or it is refused with a
// reason and no values, and a game that reads is written back to a code
// that reads to exactly the same game.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_targets.h"
#include "platform/progress_code.h"
#include "platform/transfer.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "progress_code: %s\n", what);
  std::abort();
}

// Equal to the bit, so a NaN equals itself.
bool same_game(const pf::StoredGame& a, const pf::StoredGame& b) {
  if (a.size() != b.size()) return false;
  for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
    if (ia->first != ib->first || ia->second.index() != ib->second.index()) return false;
    if (const float* f = std::get_if<float>(&ia->second)) {
      const float g = std::get<float>(ib->second);
      if (std::memcmp(f, &g, sizeof g) != 0) return false;
    } else if (ia->second != ib->second) {
      return false;
    }
  }
  return true;
}

}  // namespace

void fuzz_progress_code(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const pf::DecodedProgress d = pf::decode_progress(text);
  if (!d.ok()) {
    check(d.values.empty(), "a refused code brings values");
    check(!d.reason.empty(), "a refused code gives no reason");
    return;
  }
  const std::string again = pf::encode_progress(d.values);
  const pf::DecodedProgress e = pf::decode_progress(again);
  check(e.ok(), "a game that read does not read again from its own code");
  check(same_game(d.values, e.values), "a game changes on its way through a code");
}

#ifdef PAWFUSE_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_progress_code(data, size);
  return 0;
}
#endif
