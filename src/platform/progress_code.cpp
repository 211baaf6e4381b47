/*
 * Packs a map of stored values into a short "PF1-" text and reads such a text back. Writing goes
 * from encode_body, which lays the entries out as bytes, to encode_progress, which puts their
 * length in front and a check sum behind and spells the whole in base64url. Reading runs the other
 * way: decode_progress finds the code in the text and settles its version, unbase64url restores
 * the bytes, and decode_v1 checks length and sum before it takes the entries apart. Both
 * directions must agree on the byte order, the key numbers and the alphabet, so a change to one
 * side needs the same change to the other.
 */
#include "platform/progress_code.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace pf {
namespace {

// The keys of version 1, by their one-byte number. This list is frozen: every
// code of version 1 ever written reads through it, so a key is never moved or
// taken out; a key the game gains later is spelled out in the code (or gets
// its number in a version of its own).
constexpr std::array<std::string_view, 55> kKeysV1 = {
    "Language",
    "first_start",
    "Era",
    "opened_cats",
    "game_over",
    "look_intro",
    "save_money",
    "save_diamond",
    "save_count_cats01",
    "save_count_cats02",
    "save_count_cats03",
    "save_count_cats04",
    "save_count_cats05",
    "save_count_cats06",
    "save_count_cats07",
    "save_count_cats08",
    "save_count_cats09",
    "save_count_cats10",
    "save_count_cats11",
    "save_count_cats12",
    "save_count_cats13",
    "save_count_cats14",
    "save_count_cats15",
    "save_count_eggs01",
    "save_count_eggs02",
    "save_count_eggs03",
    "save_count_eggs04",
    "save_count_eggs05",
    "save_count_eggs06",
    "save_count_eggs07",
    "save_count_eggs08",
    "save_count_eggs09",
    "save_count_eggs10",
    "save_count_eggs11",
    "save_count_eggs12",
    "save_count_eggs13",
    "save_count_eggs14",
    "save_count_eggs15",
    "save_count_buy_cat_1",
    "save_count_buy_cat_2",
    "save_count_buy_cat_3",
    "save_count_buy_cat_4",
    "save_count_buy_cat_5",
    "price_money_buy_cat_1",
    "price_money_buy_cat_2",
    "price_money_buy_cat_3",
    "price_money_buy_cat_4",
    "price_money_buy_cat_5",
    "time_spawn_lvl",
    "upgrade_new_cats_lvl",
    "upgrade_money_lvl",
    "upgrade_lucky_lvl",
    "save_wall_time",
    "guide_step",
    "Vibration",
};

// An entry's first byte: the value's kind in the top two bits, the key's
// number in the low six; number 63 spells the key out after it.
constexpr uint8_t kSpelledKey = 63;
// Numbers 0 to 54 are taken, so 55 to 62 are free; a list that reached 63 would clash with the
// mark for a spelled key.
static_assert(kKeysV1.size() < kSpelledKey);
// These numbers are written into codes, so they must keep their values. Two bits hold just these
// four, which leaves no room for a fifth kind.
enum Kind : uint8_t { Int = 0, WholeFloat = 1, RawFloat = 2, Text = 3 };

constexpr std::string_view kPrefix = "PF";
// The position of a character is its six-bit value; alphabet_index holds the same order as ranges
// and must match it.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Bit by bit CRC-32, low bit first. Subtracting the low bit from zero gives a mask of all ones or
// all zeros, so the polynomial is mixed in just when that bit was set. No bytes at all give 0.
uint32_t crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Seven bits a byte, lowest first, with the top bit set on every byte but the last: 300 becomes
// 0xAC 0x02. Zero still takes one byte.
void put_varint(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

// Folds the sign into the lowest bit so that small negative numbers stay short as varints: 0, -1,
// 1, -2 become 0, 1, 2, 3.
uint64_t zigzag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t unzigzag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

// Writes no "=" padding, so the length modulo 4 alone tells the reader how the last byte ends. Old
// bits run off the top of the accumulator, which does no harm because just the lowest ones are
// read.
std::string base64url(const std::string& bytes) {
  std::string out;
  out.reserve((bytes.size() * 4 + 2) / 3);
  uint32_t acc = 0;
  int bits = 0;
  for (unsigned char b : bytes) {
    acc = (acc << 8) | b;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out.push_back(kAlphabet[(acc >> bits) & 0x3F]);
    }
  }
  // Two or four bits are left over here; they are moved up and filled with zeros. The single byte
  // 0xFF gives "_w", and the reader checks those zeros.
  if (bits > 0) out.push_back(kAlphabet[(acc << (6 - bits)) & 0x3F]);
  return out;
}

// The -1 for a foreign character is also how decode_progress finds where the code ends.
int alphabet_index(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

// The bytes of `text`; `clean` tells whether the bits after the last byte
// are zero, as the writer leaves them.
std::string unbase64url(std::string_view text, bool& clean) {
  std::string out;
  out.reserve(text.size() * 3 / 4);
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    // Each character must be in the alphabet already, as decode_progress makes sure; a -1 here
    // would set every bit of the accumulator.
    acc = (acc << 6) | static_cast<uint32_t>(alphabet_index(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  // Zero, two or four bits remain. "_x" would give the same byte 0xFF as "_w", but its last bits
  // are 0001, so it is not clean.
  clean = (acc & ((1u << bits) - 1)) == 0;
  return out;
}

// A float that is a whole number a varint holds exactly (and not -0).
bool whole_float(float f, int64_t& n) {
  // The range is tested before the cast, since casting a NaN or a huge float to an integer is
  // undefined; the negated test turns NaN away too. Up to 2^24 a float holds every whole number
  // exactly. 864 passes, 864.00006 does not.
  if (!(f >= -16777216.0f && f <= 16777216.0f) || f != static_cast<float>(static_cast<int64_t>(f)))
    return false;
  // Minus zero equals zero and would lose its sign as a varint, so it goes out as raw bits.
  if (f == 0 && std::signbit(f)) return false;
  n = static_cast<int64_t>(f);
  return true;
}

// The map hands its keys over in sorted order, so equal stores give equal bytes. A key that is not
// in the list keeps the number 63 and is spelled out.
std::string encode_body(const std::map<std::string, PrefValue>& values) {
  std::string body;
  for (const auto& [key, value] : values) {
    uint8_t number = kSpelledKey;
    for (size_t i = 0; i < kKeysV1.size(); ++i)
      if (kKeysV1[i] == key) number = static_cast<uint8_t>(i);
    Kind kind = Int;
    std::string payload;
    if (const auto* i = std::get_if<int32_t>(&value)) {
      put_varint(payload, zigzag(*i));
    } else if (const auto* f = std::get_if<float>(&value)) {
      int64_t whole = 0;
      if (whole_float(*f, whole)) {
        kind = WholeFloat;
        put_varint(payload, zigzag(whole));
      } else {
        kind = RawFloat;
        uint32_t bits;
        std::memcpy(&bits, f, sizeof bits);
        // The bytes are taken by shifting, so the order is the same whatever the machine's own
        // byte order.
        for (int b = 0; b < 4; ++b) payload.push_back(static_cast<char>((bits >> (8 * b)) & 0xFF));
      }
    } else {
      kind = Text;
      const std::string& s = std::get<std::string>(value);
      put_varint(payload, s.size());
      payload += s;
    }
    // "Era" (number 2) with the whole number 1 becomes 02 02: kind 0 and key 2, then zigzag 1.
    // "save_money" (number 6) with the float 864 becomes 46 C0 0D.
    body.push_back(static_cast<char>((kind << 6) | number));
    if (number == kSpelledKey) {
      put_varint(body, key.size());
      body += key;
    }
    body += payload;
  }
  return body;
}

// Reads the bytes of a version 1 code in order; running out is `short_`.
struct Reader {
  // Held by reference, so the string must outlive the reader. Once short_ is set it stays set,
  // which lets a caller read several fields and test it once.
  const std::string& bytes;
  size_t at = 0;
  bool short_ = false;

  uint8_t byte() {
    if (at >= bytes.size()) {
      short_ = true;
      return 0;
    }
    return static_cast<uint8_t>(bytes[at++]);
  }
  uint64_t varint() {
    uint64_t v = 0;
    // Ten bytes are the most that 64 bits need, so the loop ends there even if the top bit is
    // still set.
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t b = byte();
      v |= static_cast<uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80) || short_) return v;
    }
    return v;
  }
  std::string text(uint64_t n) {
    // Compares with what is left instead of adding to the position, so a huge length from the code
    // cannot overflow.
    if (n > bytes.size() - at) {
      short_ = true;
      at = bytes.size();
      return {};
    }
    std::string s = bytes.substr(at, static_cast<size_t>(n));
    at += static_cast<size_t>(n);
    return s;
  }
};

// Starts from a fresh result, so entries read before the problem are dropped and the values stay
// empty.
DecodedProgress fail(ProgressProblem problem, std::string reason, int version = 0) {
  DecodedProgress d;
  d.problem = problem;
  d.reason = std::move(reason);
  d.version = version;
  return d;
}

// Version 1: varint length of the entries, the entries, their CRC-32 (little end first).
// `clean`: the bits after the last byte are zero, as the writer leaves them.
DecodedProgress decode_v1(const std::string& bytes, bool clean) {
  constexpr const char* kTruncated = "the code stops before its end";
  Reader r{bytes};
  const uint64_t length = r.varint();
  if (r.short_) return fail(ProgressProblem::Truncated, kTruncated, 1);
  const size_t have = bytes.size() - r.at;
  // The order of the two tests matters: the subtraction would wrap if the length were more than
  // what is there. A length of 2 needs exactly 6 further bytes; 5 count as truncated, 7 as
  // damaged.
  if (length > have || have - length < 4) return fail(ProgressProblem::Truncated, kTruncated, 1);
  if (have - length > 4) return fail(ProgressProblem::Damaged, "more follows the end of the code", 1);
  // Tested after the lengths, because a code cut in the middle often ends in stray bits too and
  // should be reported as truncated.
  if (!clean)
    return fail(ProgressProblem::Damaged, "the code's last character is not one the game writes", 1);
  const std::string body = bytes.substr(r.at, static_cast<size_t>(length));
  uint32_t want = 0;
  for (int b = 0; b < 4; ++b)
    want |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[r.at + length + static_cast<size_t>(b)]))
            << (8 * b);
  // The sum covers the entries alone and is checked before any of them is read.
  if (crc32(body) != want) return fail(ProgressProblem::Damaged, "the code's check sum does not match", 1);

  DecodedProgress d;
  d.version = 1;
  Reader e{body};
  while (e.at < body.size()) {
    const uint8_t head = e.byte();
    const uint8_t number = head & 0x3F;
    const auto kind = static_cast<Kind>(head >> 6);
    std::string key;
    if (number == kSpelledKey) {
      key = e.text(e.varint());
    } else if (number < kKeysV1.size()) {
      key = std::string(kKeysV1[number]);
    } else {
      return fail(ProgressProblem::Damaged, "an entry names key number " + std::to_string(number), 1);
    }
    PrefValue value;
    if (kind == Int) {
      const int64_t n = unzigzag(e.varint());
      // Checked at full width, since the narrowing below would quietly change a number that does
      // not fit.
      if (n < INT32_MIN || n > INT32_MAX)
        return fail(ProgressProblem::Damaged, "a whole number out of range", 1);
      value = static_cast<int32_t>(n);
    } else if (kind == WholeFloat) {
      value = static_cast<float>(unzigzag(e.varint()));
    } else if (kind == RawFloat) {
      uint32_t bits = 0;
      for (int b = 0; b < 4; ++b) bits |= static_cast<uint32_t>(e.byte()) << (8 * b);
      float f;
      std::memcpy(&f, &bits, sizeof f);
      value = f;
    } else {
      value = e.text(e.varint());
    }
    // One test serves every read of this entry. An empty spelled key is refused here as well.
    if (e.short_ || key.empty()) return fail(ProgressProblem::Damaged, "an entry is cut short", 1);
    // If a key comes twice, the later entry wins.
    d.values[key] = std::move(value);
  }
  return d;
}

}  // namespace

// A store holding just "Era" as 1 has the entries 02 02; with the length byte and four check bytes
// that makes 7 bytes, so ten characters follow "PF1-", beginning "AgIC". An empty store gives
// "PF1-AAAAAAA".
std::string encode_progress(const std::map<std::string, PrefValue>& values) {
  const std::string body = encode_body(values);
  std::string bytes;
  put_varint(bytes, body.size());
  bytes += body;
  const uint32_t crc = crc32(body);
  for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>((crc >> (8 * b)) & 0xFF));
  return std::string(kPrefix) + std::to_string(kProgressCodeVersion) + "-" + base64url(bytes);
}

DecodedProgress decode_progress(const std::string& text) {
  if (text.size() > kMaxProgressCodeChars)
    return fail(ProgressProblem::NoCode, "the text is too long to be a progress code");
  std::string plain;
  plain.reserve(text.size());
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) plain.push_back(c);
  // The first "PF<digits>-": a code may stand inside a message or an address.
  size_t start = 0, digits_end = 0;
  // A prefix without digits and a dash after it is passed over, and the search goes on one
  // character later: in "PF-PF1-Ag" the match is at 3.
  for (;; ++start) {
    start = plain.find(kPrefix, start);
    if (start == std::string::npos) return fail(ProgressProblem::NoCode, "the text holds no progress code");
    digits_end = start + kPrefix.size();
    while (digits_end < plain.size() && std::isdigit(static_cast<unsigned char>(plain[digits_end])))
      ++digits_end;
    if (digits_end > start + kPrefix.size() && digits_end < plain.size() && plain[digits_end] == '-') break;
  }
  const std::string digits = plain.substr(start + kPrefix.size(), digits_end - start - kPrefix.size());
  // Six digits at most keep stoi in range, and refusing a leading zero makes the version at least
  // 1.
  if (digits.size() > 6 || digits[0] == '0')
    return fail(ProgressProblem::NoCode, "the text holds no progress code");
  const int version = std::stoi(digits);
  // Past this test the version can only be 1, which is why decode_v1 is called without a choice;
  // raising the constant calls for one.
  if (version > kProgressCodeVersion)
    return fail(ProgressProblem::Newer,
                "the code is of version " + digits + ", newer than this game's " +
                    std::to_string(kProgressCodeVersion),
                version);
  // The code runs to the first character outside the alphabet, such as a full stop. Nothing after
  // the dash is possible too, and decode_v1 then reports it as truncated.
  size_t end = digits_end + 1;
  while (end < plain.size() && alphabet_index(plain[end]) >= 0) ++end;
  const std::string_view encoded = std::string_view(plain).substr(digits_end + 1, end - digits_end - 1);
  // A length of 1 modulo 4 ends inside a byte: a character went missing.
  if (encoded.size() % 4 == 1)
    return fail(ProgressProblem::Truncated, "the code stops before its end", version);
  bool clean = true;
  const std::string bytes = unbase64url(encoded, clean);
  return decode_v1(bytes, clean);
}

std::string progress_file_name(const std::string& date) { return "pawfuse-progress-" + date + ".pawfuse"; }

}  // namespace pf
