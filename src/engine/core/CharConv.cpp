/*
 * Forwards float and double conversion to the standard library where it has them, and otherwise to
 * fast_float for parsing and fmt for writing, with results repacked as the std types. The feature
 * macro can be tested here because CharConv.h has already included <charconv>.
 */
#include "engine/core/CharConv.h"

#if !defined(__cpp_lib_to_chars)
#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <system_error>
#endif

namespace engine {

#if defined(__cpp_lib_to_chars)

std::from_chars_result CharConv::FromChars(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}
std::from_chars_result CharConv::FromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
std::to_chars_result CharConv::ToChars(char* first, char* last, float value) {
  return std::to_chars(first, last, value);
}
std::to_chars_result CharConv::ToChars(char* first, char* last, double value) {
  return std::to_chars(first, last, value);
}

#else

namespace {

// Tests for the end before reading the first character, so an empty range is never dereferenced.
template <class T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
  // fast_float accepts a leading '+' that std::from_chars refuses.
  if (first != last && *first == '+') return {first, std::errc::invalid_argument};
  const auto result = fast_float::from_chars(first, last, value);
  return {result.ptr, result.ec};
}

// fmt's "{}" is the shortest round-trip form, as std::to_chars without a format is.
template <class T>
std::to_chars_result Format(char* first, char* last, T value) {
  // The room in the buffer; fmt writes no more than this and adds no terminating null, so callers
  // must take the end from the returned pointer.
  const auto size = static_cast<size_t>(last - first);
  const auto result = fmt::format_to_n(first, size, "{}", value);
  // result.size is the length of the whole text, even when it was cut short: 0.25 needs 4
  // characters, so a buffer of 3 gives 4 > 3 and fails.
  if (result.size > size) return {last, std::errc::value_too_large};
  return {result.out, std::errc()};
}

}  // namespace

std::from_chars_result CharConv::FromChars(const char* first, const char* last, float& value) {
  return Parse(first, last, value);
}
std::from_chars_result CharConv::FromChars(const char* first, const char* last, double& value) {
  return Parse(first, last, value);
}
std::to_chars_result CharConv::ToChars(char* first, char* last, float value) {
  return Format(first, last, value);
}
std::to_chars_result CharConv::ToChars(char* first, char* last, double value) {
  return Format(first, last, value);
}

#endif

}  // namespace engine
