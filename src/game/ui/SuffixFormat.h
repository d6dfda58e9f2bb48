// SuffixFormat: short texts for large amounts on the screens, 1500 as 1.5K.
//
//   SuffixFormat::FormatWithSuffix(1234567);  // "1.23M"
//
// Below 1000 a number is written whole. From four digits on it keeps the leading group of one
// to three digits and at most two more, cut and never rounded, drops trailing zeros and adds
// the magnitude: K, M, B, T for 10^3 to 10^12, then the single letters a to z without k, then
// aa to zz. The suffix list is built on first use and only grows; beyond zz the suffix is the
// power of ten itself ("e2118"). Balances and prices are shown plainly, not through this.
//
// The shared state is unguarded: every caller runs on the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class SuffixFormat {
 public:
  SuffixFormat() = delete;

  // The only operation the screens call. The smallest 32-bit value keeps its true magnitude.
  static std::string FormatWithSuffix(int32_t num);
  // A text of decimal digits without sign, signed by the sign of the last FormatWithSuffix.
  static std::string FormatNumberWithSuffix(const std::string& num);
  // The suffix for 1000 to the power suffixID, growing the list first when needed.
  static std::string GetSuffixForNumber(int suffixID);
  static std::vector<std::string> CreateFirstSuffix();  // "", K, M, B, T
  // Appends generated batches until the list has an entry at suffixIndex (or the last batch,
  // the one of z, is in).
  static void IncreaseSuffixList(std::vector<std::string>& suffixesList, int suffixIndex);

  static inline std::vector<std::string> suffixList;  // index i: 1000^i
  static inline int32_t generationCount = 0;          // generated batches so far
  static inline bool negative = false;                // sign of the number being formatted

  static constexpr int kLetterCount = 26;
};

}  // namespace game
