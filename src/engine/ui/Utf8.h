// Utf8: the few UTF-8 operations typed text needs, counting characters (code points), not bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::ui {

class Utf8 {
 public:
  // The text without malformed sequences and without control characters (C0, DEL and C1:
  // tabs and line breaks included).
  static std::string Sanitize(std::string_view text);
  static size_t Length(std::string_view text);  // code points of well-formed text
  // The first `count` code points.
  static std::string Prefix(std::string_view text, size_t count);
  // The text without its last code point.
  static std::string DropLast(std::string_view text);
};

}  // namespace engine::ui
