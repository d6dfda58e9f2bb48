/*
 * Breaks a list of runs into lines and gives every run a position in the box. LineBuilder first
 * fills the lines from left to right, tracking width, height and ascent, with x counted from the
 * line's start. Build then adds up the block's size and shifts each line by the alignment, which
 * it can do only once all lines are known.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

namespace engine::ui {

namespace {

struct Line {
  std::vector<PlacedRun> runs;  // x from the line's start; y filled in later
  // Parallel to runs: Build reads both with the same index, so they must grow together.
  std::vector<float> voffsets;
  float width = 0.0f;
  float height = 0.0f;  // line height
  // Distance from the line's top to its baseline; the largest run sets it, so mixed sizes share
  // one baseline.
  float ascent = 0.0f;
};

class LineBuilder {
 public:
  LineBuilder(const Font& font, const TextLayout::SpriteWidth& spriteWidth, float maxWidth,
              bool wrap)
      : font_(font), spriteWidth_(spriteWidth), maxWidth_(maxWidth), wrap_(wrap) {
    // There is always a last line, which Place and Grow rely on; an empty label yields one line of
    // zero height.
    lines_.emplace_back();
  }

  void Add(const TextRun& run) {
    switch (run.kind) {
      case TextRun::Kind::LineBreak:
        // The break gives its height to the line it ends, so a blank line still takes up space.
        // The new line stays at zero height until something is added.
        Grow(run.size);
        lines_.emplace_back();
        break;
      case TextRun::Kind::Sprite:
        Place(run, "", spriteWidth_(run.sprite, run.size));
        break;
      case TextRun::Kind::Text:
        if (wrap_) {
          AddWords(run);
        } else {
          Place(run, run.text, font_.MeasureRun(run.text, run.size));
        }
        break;
    }
  }

  std::vector<Line>& Finish() {
    for (Line& line : lines_) {
      if (line.height <= 0.0f && !line.runs.empty()) Grow(line.runs.front().size, &line);
    }
    return lines_;
  }

 private:
  // Words keep their trailing spaces; a word that does not fit moves to a new line.
  void AddWords(const TextRun& run) {
    size_t start = 0;
    while (start < run.text.size()) {
      size_t end = run.text.find(' ', start);
      // The piece runs to the start of the next word: "go  now" splits into "go  " and "now", with
      // "go" as the bare part of the first.
      end = end == std::string::npos ? run.text.size() : run.text.find_first_not_of(' ', end);
      if (end == std::string::npos) end = run.text.size();
      const std::string word = run.text.substr(start, end - start);
      const size_t letters = word.find_last_not_of(' ');
      const std::string bare = letters == std::string::npos ? "" : word.substr(0, letters + 1);
      Place(run, word, font_.MeasureRun(word, run.size), font_.MeasureRun(bare, run.size));
      start = end;
    }
  }

  // `fitWidth` is what must fit on the line: a word's trailing spaces may hang past the edge.
  void Place(const TextRun& run, const std::string& text, float width, float fitWidth = -1.0f) {
    if (fitWidth < 0.0f) fitWidth = width;
    Line* line = &lines_.back();
    // The first run on a line is never moved, so a word wider than the box overflows instead of
    // leaving an empty line. With a maximum of 100 and 60 used, a word of 38 plus 7 of trailing
    // spaces stays, and the line becomes 105 wide.
    if (wrap_ && !line->runs.empty() && line->width + fitWidth > maxWidth_) {
      lines_.emplace_back();
      line = &lines_.back();
    }
    PlacedRun placed{run.kind, text, run.sprite, run.size, {line->width, 0.0f}, width};
    line->runs.push_back(placed);
    line->voffsets.push_back(run.voffset);
    line->width += width;
    Grow(run.size, line);
  }

  void Grow(float size, Line* line = nullptr) {
    if (line == nullptr) line = &lines_.back();
    line->height = std::max(line->height, font_.LineHeight(size));
    line->ascent = std::max(line->ascent, font_.Ascent(size));
  }

  // Held by reference, like the width function below, so both must outlive the builder.
  const Font& font_;
  const TextLayout::SpriteWidth& spriteWidth_;
  float maxWidth_;
  bool wrap_;
  std::vector<Line> lines_;
};

// Share of the spare width that goes to the left of a line; the left column falls to the default.
float AlignFactorX(TextAlign a) {
  switch (a) {
    case TextAlign::Top:
    case TextAlign::Center:
    case TextAlign::Bottom:
      return 0.5f;
    case TextAlign::TopRight:
    case TextAlign::Right:
    case TextAlign::BottomRight:
      return 1.0f;
    default:
      return 0.0f;
  }
}

// Share of the spare height that goes above the block; the top row falls to the default.
float AlignFactorY(TextAlign a) {
  switch (a) {
    case TextAlign::Left:
    case TextAlign::Center:
    case TextAlign::Right:
      return 0.5f;
    case TextAlign::BottomLeft:
    case TextAlign::Bottom:
    case TextAlign::BottomRight:
      return 1.0f;
    default:
      return 0.0f;
  }
}

}  // namespace

TextBlock TextLayout::Build(const std::vector<TextRun>& runs, const Font& font,
                            const SpriteWidth& spriteWidth, glm::vec2 box, TextAlign align,
                            bool wrap) {
  LineBuilder builder(font, spriteWidth, box.x, wrap);
  for (const TextRun& run : runs) builder.Add(run);
  // Refers to the builder's own list, so the builder has to live until the loops are done.
  std::vector<Line>& lines = builder.Finish();

  TextBlock block;
  for (const Line& line : lines) {
    block.size.x = std::max(block.size.x, line.width);
    block.size.y += line.height;
  }
  block.lines = static_cast<int>(lines.size());
  // A block 60 tall in a box of 100 starts at 0, 20 or 40 for top, middle or bottom. One 140 tall,
  // centred, starts at -20 and overflows both edges equally.
  float top = (box.y - block.size.y) * AlignFactorY(align);
  for (const Line& line : lines) {
    const float left = (box.x - line.width) * AlignFactorX(align);
    const float baseline = top + line.ascent;
    for (size_t i = 0; i < line.runs.size(); ++i) {
      PlacedRun run = line.runs[i];
      // Subtracted from y below, since y grows downward: a positive offset lifts the run.
      const float raise = line.voffsets[i];
      run.origin.x += left;
      // Icons stand on the baseline, dipping a fifth of their size below it like letters do.
      run.origin.y =
          run.kind == TextRun::Kind::Sprite ? baseline - run.size * 0.8f - raise : baseline - raise;
      block.runs.push_back(std::move(run));
    }
    top += line.height;
  }
  return block;
}

}  // namespace engine::ui
