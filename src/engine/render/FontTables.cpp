/*
 * Walks a font file from its header to its table directory to the tables themselves, and checks
 * each length before reading what lies behind it. `Problem` runs the steps in order: FindFont
 * yields the font's start, ReadDirectory turns it into a map of tables inside the file, and the
 * table checks then read through that map. Each step returns a message, where an empty string
 * means to go on, and the first message ends the check. The order matters, because Bytes reads
 * without a bounds check of its own.
 */
#include "engine/render/FontTables.h"

#include <cstdint>
#include <map>

namespace engine {
namespace {

// Packs four letters in the order U32 reads them, so Tag("ttcf") is 0x74746366. The array size of
// 5 accepts only four characters and the terminator, hence the trailing space in "CFF ". The
// uint8_t casts stop a negative char from smearing its sign over the higher bytes.
constexpr uint32_t Tag(const char (&t)[5]) {
  return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) |
         (uint32_t(uint8_t(t[2])) << 8) | uint32_t(uint8_t(t[3]));
}

constexpr uint64_t kHeadLength = 54;  // up to glyphDataFormat
constexpr uint64_t kHheaLength = 36;  // up to numberOfHMetrics
constexpr uint64_t kMaxpLength = 6;   // up to numGlyphs
constexpr uint64_t kKernHeader = 18;  // table header, first subtable header

// Big-endian reads of a font that has been checked to hold them.
struct Bytes {
  const std::vector<unsigned char>& data;
  // Offsets and lengths come from fields of at most 32 bits, so this 64-bit sum cannot wrap round
  // to a small value.
  bool Holds(uint64_t at, uint64_t count) const { return at + count <= data.size(); }
  uint32_t U16(uint64_t at) const { return (uint32_t(data[at]) << 8) | data[at + 1]; }
  uint32_t U32(uint64_t at) const { return (U16(at) << 16) | U16(at + 2); }
};

struct Table {
  uint64_t offset = 0;
  uint64_t length = 0;
};

std::string Name(uint32_t tag) {
  std::string name;
  for (int shift = 24; shift >= 0; shift -= 8) name += static_cast<char>((tag >> shift) & 0xFF);
  return name;
}

std::string TooShort(uint32_t tag) {
  return "table " + Name(tag) + " is shorter than its contents say";
}

// The first font's table directory: where its tables start, or a problem.
std::string FindFont(const Bytes& bytes, uint64_t& start) {
  start = 0;
  if (!bytes.Holds(0, 12)) {
    return "the file is too short for a font (" + std::to_string(bytes.data.size()) + " bytes)";
  }
  if (bytes.U32(0) == Tag("ttcf")) {
    if (!bytes.Holds(0, 16)) return "the collection header is cut short";
    // A collection's header takes 12 bytes and its list of font offsets follows, so the first
    // font's offset is at byte 12.
    start = bytes.U32(12);
    if (!bytes.Holds(start, 12)) return "the collection's first font lies past the end of the file";
  }
  const uint32_t version = bytes.U32(start);
  if (version != 0x00010000 && version != Tag("true") && version != Tag("OTTO")) {
    return "not a TrueType or OpenType font";
  }
  return "";
}

std::string ReadDirectory(const Bytes& bytes, uint64_t start, std::map<uint32_t, Table>& tables) {
  const uint64_t count = bytes.U16(start + 4);
  const uint64_t directory = start + 12;
  // Records take 16 bytes each: with 10 tables and a start of 0, the directory ends at byte 12 +
  // 160 = 172.
  if (!bytes.Holds(directory, 16 * count)) {
    return "the table directory runs past the end of the file";
  }
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t record = directory + 16 * i;
    // Table offsets count from the beginning of the file, even in a collection, so `start` is not
    // added.
    const Table table{bytes.U32(record + 8), bytes.U32(record + 12)};
    if (!bytes.Holds(table.offset, table.length)) {
      return "table " + Name(bytes.U32(record)) + " ends at byte " +
             std::to_string(table.offset + table.length) + ", past the end of the file (" +
             std::to_string(bytes.data.size()) + " bytes)";
    }
    tables[bytes.U32(record)] = table;
  }
  return "";
}

// Each character map's subtable lies inside cmap, with the length it declares.
std::string CheckCmap(const Bytes& bytes, const Table& cmap) {
  if (cmap.length < 4) return TooShort(Tag("cmap"));
  const uint64_t maps = bytes.U16(cmap.offset + 2);
  if (cmap.length < 4 + 8 * maps) return TooShort(Tag("cmap"));
  for (uint64_t i = 0; i < maps; ++i) {
    const uint64_t at = bytes.U32(cmap.offset + 4 + 8 * i + 4);
    // Eight bytes reach the end of the furthest length field read below, the 32-bit one at +4.
    // `at` counts from the start of cmap, not of the file.
    if (at + 8 > cmap.length) return TooShort(Tag("cmap"));
    const uint32_t format = bytes.U16(cmap.offset + at);
    // Formats 8 and up give a 32-bit length, after a reserved field except in format 14.
    const uint64_t length = format == 14  ? bytes.U32(cmap.offset + at + 2)
                            : format >= 8 ? bytes.U32(cmap.offset + at + 4)
                                          : bytes.U16(cmap.offset + at + 2);
    if (at + length > cmap.length) return TooShort(Tag("cmap"));
  }
  return "";
}

// The horizontal metrics hold numberOfHMetrics long entries (at least one) and a side bearing
// for every glyph after them.
std::string CheckMetrics(const Bytes& bytes, const Table& hhea, const Table& hmtx,
                         uint64_t glyphs) {
  const uint64_t longMetrics = bytes.U16(hhea.offset + 34);
  if (longMetrics == 0) return "table hhea has no horizontal metrics";
  // The comparison keeps the unsigned subtraction from wrapping when there are more long entries
  // than glyphs. With 100 glyphs and 90 long entries, hmtx needs 4 * 90 + 2 * 10 = 380 bytes.
  const uint64_t bearings = glyphs > longMetrics ? glyphs - longMetrics : 0;
  if (hmtx.length < 4 * longMetrics + 2 * bearings) return TooShort(Tag("hmtx"));
  return "";
}

// Every glyph's place in glyf, as loca gives it, lies inside glyf.
std::string CheckOutlines(const Bytes& bytes, const Table& head, const Table& loca,
                          const Table& glyf, uint64_t glyphs) {
  const bool longOffsets = bytes.U16(head.offset + 50) != 0;
  const uint64_t entry = longOffsets ? 4 : 2;
  if (loca.length < (glyphs + 1) * entry) return TooShort(Tag("loca"));
  // loca has one entry more than there are glyphs, marking the end of the last one, so the loop
  // includes `glyphs` itself.
  for (uint64_t g = 0; g <= glyphs; ++g) {
    const uint64_t at = loca.offset + g * entry;
    // Short entries store half the offset: 300 means byte 600. An offset equal to glyf's length
    // passes, as an empty glyph at the end has it.
    const uint64_t offset = longOffsets ? bytes.U32(at) : 2 * uint64_t(bytes.U16(at));
    if (offset > glyf.length) {
      return "glyph " + std::to_string(g) + " lies past the end of table glyf";
    }
  }
  return "";
}

// Kerning pairs of the first subtable, as the parser reads them.
std::string CheckKerning(const Bytes& bytes, const Table& kern) {
  if (kern.length < 4 || bytes.U16(kern.offset + 2) < 1) return "";
  if (kern.length < kKernHeader) return TooShort(Tag("kern"));
  const uint64_t pairs = bytes.U16(kern.offset + 10);
  // Pairs take 6 bytes each, so 100 of them need 18 + 600 = 618 bytes.
  if (kern.length < kKernHeader + 6 * pairs) return TooShort(Tag("kern"));
  return "";
}

}  // namespace

std::string FontTables::Problem(const std::vector<unsigned char>& font) {
  const Bytes bytes{font};
  uint64_t start = 0;
  std::map<uint32_t, Table> tables;
  if (std::string problem = FindFont(bytes, start); !problem.empty()) return problem;
  if (std::string problem = ReadDirectory(bytes, start, tables); !problem.empty()) return problem;

  // This must come before the lookups below, since operator[] would quietly add an empty table for
  // a missing tag.
  for (const uint32_t tag : {Tag("cmap"), Tag("head"), Tag("hhea"), Tag("hmtx"), Tag("maxp")}) {
    if (tables.count(tag) == 0) return "no " + Name(tag) + " table";
  }
  const Table& head = tables[Tag("head")];
  const Table& hhea = tables[Tag("hhea")];
  const Table& maxp = tables[Tag("maxp")];
  // The fixed fields read from these three tables, here and in the checks below, lie within these
  // lengths.
  if (head.length < kHeadLength) return TooShort(Tag("head"));
  if (hhea.length < kHheaLength) return TooShort(Tag("hhea"));
  if (maxp.length < kMaxpLength) return TooShort(Tag("maxp"));
  const uint64_t glyphs = bytes.U16(maxp.offset + 4);

  if (std::string problem = CheckCmap(bytes, tables[Tag("cmap")]); !problem.empty()) {
    return problem;
  }
  if (std::string problem = CheckMetrics(bytes, hhea, tables[Tag("hmtx")], glyphs);
      !problem.empty()) {
    return problem;
  }
  if (tables.count(Tag("glyf")) != 0) {
    if (tables.count(Tag("loca")) == 0) return "no loca table for its glyf table";
    if (std::string problem =
            CheckOutlines(bytes, head, tables[Tag("loca")], tables[Tag("glyf")], glyphs);
        !problem.empty()) {
      return problem;
    }
  } else if (tables.count(Tag("CFF ")) == 0) {
    return "no glyf or CFF table";
  }
  if (tables.count(Tag("kern")) != 0) return CheckKerning(bytes, tables[Tag("kern")]);
  return "";
}

}  // namespace engine
