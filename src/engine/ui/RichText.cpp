/*
 * Splits label text into runs in one pass from left to right. Parse cuts the text at line breaks
 * and possible tags, while Parser collects plain text in pending_ and keeps a stack each for sizes
 * and offsets. Pending text is flushed before either stack changes, so each run carries the values
 * in force where it was written.
 */
#include "engine/ui/RichText.h"

#include <charconv>
#include <optional>

#include "engine/core/CharConv.h"

namespace engine::ui {

namespace {

// A number with an optional unit: "40", "7s", "150%", "1.5em".
std::optional<float> ReadLength(std::string_view value, float currentSize) {
  if (value.empty()) return std::nullopt;
  float number = 0.0f;
  const char* end = value.data() + value.size();
  auto [ptr, ec] = engine::CharConv::FromChars(value.data(), end, number);
  if (ec != std::errc() || ptr == value.data()) return std::nullopt;
  // Whatever follows the number is the unit. At a current size of 40, "150%" and "1.5em" both give
  // 60, while "7px" gives 7.
  const std::string_view unit(ptr, static_cast<size_t>(end - ptr));
  if (unit == "%") return currentSize * number / 100.0f;
  if (unit == "em") return currentSize * number;
  if (unit.empty() || unit == "px" || unit == "s" || unit == "u") return number;
  return std::nullopt;
}

std::optional<int> ReadIndex(std::string_view value) {
  int number = 0;
  auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
  // The whole value must be a non-negative integer: "3a", "-1" and a number too large for int are
  // all refused.
  if (ec != std::errc() || ptr != value.data() + value.size() || number < 0) return std::nullopt;
  return number;
}

class Parser {
 public:
  // The base size stays at the bottom of the stack, so size() has a value to read even after stray
  // closing tags.
  Parser(float baseSize, std::vector<TextRun>& out) : out_(out) { sizes_.push_back(baseSize); }

  // Applies a tag's body (between < and >); false when it is not one we know.
  bool ApplyTag(std::string_view body) {
    if (body == "/size") return Pop(sizes_);
    if (body == "/voffset") return Pop(offsets_);
    const size_t eq = body.find('=');
    if (eq == std::string_view::npos) return false;
    const std::string_view name = body.substr(0, eq);
    const std::string_view value = body.substr(eq + 1);
    if (name == "sprite") {
      auto index = ReadIndex(value);
      if (!index) return false;
      Flush();
      out_.push_back({TextRun::Kind::Sprite, "", *index, size(), voffset()});
      return true;
    }
    if (name == "size" || name == "voffset") {
      // Relative values use the text size for offsets too: "voffset=0.5em" at size 40 raises by
      // 20.
      auto length = ReadLength(value, size());
      if (!length) return false;
      // Text read so far belongs to the old size and offset, so it must go out before the push.
      Flush();
      (name == "size" ? sizes_ : offsets_).push_back(*length);
      return true;
    }
    return false;
  }
  void Append(std::string_view text) { pending_ += text; }
  void LineBreak() {
    Flush();
    out_.push_back({TextRun::Kind::LineBreak, "", -1, size(), voffset()});
  }
  void Flush() {
    if (pending_.empty()) return;
    out_.push_back({TextRun::Kind::Text, pending_, -1, size(), voffset()});
    pending_.clear();
  }

 private:
  // A closing tag returns to the value before its opening tag; a stray one is dropped.
  bool Pop(std::vector<float>& stack) {
    // Sizes keep their base entry, while offsets may run empty, which voffset() reads as 0.
    const size_t keep = &stack == &sizes_ ? 1 : 0;
    Flush();
    if (stack.size() > keep) stack.pop_back();
    return true;
  }
  float size() const { return sizes_.back(); }
  float voffset() const { return offsets_.empty() ? 0.0f : offsets_.back(); }

  std::vector<TextRun>& out_;
  std::vector<float> sizes_;
  std::vector<float> offsets_;
  std::string pending_;
};

}  // namespace

// At base size 40, "a<size=50%>b</size>" yields "a" at 40 and "b" at 20.
std::vector<TextRun> RichText::Parse(std::string_view text, float baseSize, bool richText) {
  std::vector<TextRun> out;
  Parser parser(baseSize, out);
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      parser.LineBreak();
      ++i;
      continue;
    }
    if (c == '<' && richText) {
      const size_t close = text.find('>', i + 1);
      const size_t nextOpen = text.find('<', i + 1);
      // A second "<" before the ">" means the first one opens no tag: in "a < <size=20>b" the
      // first "<" stays text and the tag still works.
      if (close != std::string_view::npos &&
          (nextOpen == std::string_view::npos || close < nextOpen) &&
          parser.ApplyTag(text.substr(i + 1, close - i - 1))) {
        i = close + 1;
        continue;
      }
    }
    // Searching from i + 1 takes at least one character, so a refused "<" becomes text and the
    // loop moves on. Its pieces join in pending_, and "a<b" comes out as one run.
    const size_t stop = text.find_first_of(richText ? "<\n" : "\n", i + 1);
    const size_t end = stop == std::string_view::npos ? text.size() : stop;
    parser.Append(text.substr(i, end - i));
    i = end;
  }
  // Text after the last tag or line break is still pending here and would be lost without this.
  parser.Flush();
  return out;
}

std::string RichText::StripTags(std::string_view text) {
  std::string out;
  // The base size does not matter, since only the text and line breaks of the runs are used.
  for (const TextRun& run : Parse(text, 1.0f)) {
    if (run.kind == TextRun::Kind::Text) out += run.text;
    if (run.kind == TextRun::Kind::LineBreak) out += '\n';
  }
  return out;
}

}  // namespace engine::ui
