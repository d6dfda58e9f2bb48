// RichText: splits a label's text into runs of plain text, inline icons and line breaks.
//
// Tags understood:
//   <sprite=N>         icon N of the text sprite set, as wide as its aspect at the current size
//   <size=N>           text size N canvas units (N% and Nem are relative to the current size)
//   <voffset=N>        raises what follows by N canvas units (a unit suffix like "7s" or "7px"
//                      reads as canvas units; "em" and "%" are relative to the current size)
//   </size>, </voffset>  back to the size or offset before the matching opening tag
// Anything else between < and > (and a tag with a bad value) shows as typed, as does a text
// read with rich text off. "\n" starts a new line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

struct TextRun {
  enum class Kind { Text, Sprite, LineBreak };
  Kind kind = Kind::Text;
  std::string text;      // Text: UTF-8 without tags or line breaks
  int sprite = -1;       // Sprite: index in the text sprite set
  float size = 0.0f;     // canvas units
  float voffset = 0.0f;  // canvas units, up
  bool operator==(const TextRun&) const = default;
};

class RichText {
 public:
  static std::vector<TextRun> Parse(std::string_view text, float baseSize, bool richText = true);
  // The text without tags, icons shown as nothing (what a label reads as plain text).
  static std::string StripTags(std::string_view text);
};

}  // namespace engine::ui
