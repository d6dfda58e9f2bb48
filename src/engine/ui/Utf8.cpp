/*
 * Cleans, counts and cuts UTF-8 text at character boundaries. Sanitize is the one function that
 * validates, by way of Decode. Length, Prefix and DropLast only tell lead bytes from continuation
 * bytes, so their results are exact only for well-formed text, such as what Sanitize returns.
 */
#include "engine/ui/Utf8.h"

#include <cstdint>

namespace engine::ui {

namespace {

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Length of the well-formed sequence at `i` and its code point, or 0 when malformed.
size_t Decode(std::string_view s, size_t i, uint32_t& cp) {
  const auto c = static_cast<unsigned char>(s[i]);
  size_t n;
  uint32_t min;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    n = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 130, then 8364 (0x20AC),
  // which is above the three-byte minimum 0x800, so the length is 3.
  for (size_t k = 1; k < n; ++k) {
    const auto cc = static_cast<unsigned char>(s[i + k]);
    if (!IsContinuation(cc)) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Overlong forms, surrogates and values past the last code point are malformed.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

bool IsControl(uint32_t cp) {
  return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F);
}

}  // namespace

std::string Utf8::Sanitize(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp = 0;
    const size_t n = Decode(text, i, cp);
    if (n == 0) {
      // Moving on by a single byte lets a valid character right after a broken one still be found.
      ++i;  // skip one byte of a malformed sequence
      continue;
    }
    if (!IsControl(cp)) out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

size_t Utf8::Length(std::string_view text) {
  size_t count = 0;
  for (char c : text) {
    if (!IsContinuation(static_cast<unsigned char>(c))) ++count;
  }
  return count;
}

std::string Utf8::Prefix(std::string_view text, size_t count) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[i]))) {
      // The cut falls where character count + 1 begins, so the last kept character keeps all its
      // bytes: "aéb" with count 2 stops at byte 3.
      if (seen == count) return std::string(text.substr(0, i));
      ++seen;
    }
  }
  return std::string(text);
}

std::string Utf8::DropLast(std::string_view text) {
  if (text.empty()) return {};
  // Steps back from the last byte to the lead byte of its character: "aé" goes from byte 2 to byte
  // 1 and leaves "a".
  size_t i = text.size() - 1;
  while (i > 0 && IsContinuation(static_cast<unsigned char>(text[i]))) --i;
  return std::string(text.substr(0, i));
}

}  // namespace engine::ui
