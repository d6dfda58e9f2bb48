// FontTables: checks a TrueType font's table layout against the bytes it came in, before the
// font parser reads it.
//
// The parser trusts every offset and length in the file, so a truncated or damaged font would
// make it read past its buffer. This check reads the table directory (of the first font of a
// collection), requires every table to lie inside the file and the tables the parser reads
// (cmap, head, hhea, hmtx, maxp, and loca with glyf, or CFF) to be at least as long as the
// counts in them say, and every glyph's place in glyf to lie inside glyf.
#pragma once

#include <string>
#include <vector>

namespace engine {

class FontTables {
 public:
  FontTables() = delete;

  // Empty when the layout is sound; otherwise what is wrong ("table glyf ends at byte 9000,
  // past the end of the file (4000 bytes)").
  static std::string Problem(const std::vector<unsigned char>& font);
};

}  // namespace engine
