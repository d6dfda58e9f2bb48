// CharConv: std::from_chars and std::to_chars for floats, in every standard library the game
// is built with. Where the library has them (the desktop's) they are used as they are; where
// it has only the integer ones (the browser build's) the same contract is kept: parsing in the
// general format without a leading '+' or white space, writing the shortest text that reads
// back as the same value. Integers go straight to the library.
#pragma once

#include <charconv>
#include <concepts>

namespace engine {

class CharConv {
 public:
  static std::from_chars_result FromChars(const char* first, const char* last, float& value);
  static std::from_chars_result FromChars(const char* first, const char* last, double& value);
  static std::to_chars_result ToChars(char* first, char* last, float value);
  static std::to_chars_result ToChars(char* first, char* last, double value);

  template <std::integral T>
  static std::from_chars_result FromChars(const char* first, const char* last, T& value) {
    return std::from_chars(first, last, value);
  }
  template <std::integral T>
  static std::to_chars_result ToChars(char* first, char* last, T value) {
    return std::to_chars(first, last, value);
  }
};

}  // namespace engine
