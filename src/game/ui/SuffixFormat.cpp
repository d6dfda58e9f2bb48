#include "game/ui/SuffixFormat.h"

#include <cstdlib>

namespace game {

std::string SuffixFormat::FormatWithSuffix(int32_t num) {
  negative = num < 0;
  // Widened first: the magnitude of the smallest 32-bit value has no 32-bit form.
  const int64_t magnitude = std::llabs(static_cast<int64_t>(num));
  return FormatNumberWithSuffix(std::to_string(magnitude));
}

std::string SuffixFormat::FormatNumberWithSuffix(const std::string& num) {
  const std::string sign = negative ? "-" : "";
  const size_t n = num.size();
  if (n < 4) return sign + num;

  const size_t a = n - 1;
  const size_t leading = a % 3 + 1;
  std::string text = num.substr(0, leading) + "." + num.substr(leading, 2);
  // The point stops the zeros from eating the leading group: 100.00 becomes 100, not 1.
  while (text.back() == '0') text.pop_back();
  while (text.back() == '.') text.pop_back();
  return sign + text + GetSuffixForNumber(static_cast<int>(a / 3));
}

std::string SuffixFormat::GetSuffixForNumber(int suffixID) {
  if (suffixList.empty()) suffixList = CreateFirstSuffix();
  if (suffixID > static_cast<int>(suffixList.size()) - 1) {
    IncreaseSuffixList(suffixList, suffixID);
  }
  if (suffixID < static_cast<int>(suffixList.size())) return suffixList[suffixID];
  return "e" + std::to_string(3 * static_cast<int64_t>(suffixID));  // past zz
}

std::vector<std::string> SuffixFormat::CreateFirstSuffix() {
  return {"", "K", "M", "B", "T"};
}

void SuffixFormat::IncreaseSuffixList(std::vector<std::string>& suffixesList, int suffixIndex) {
  while (static_cast<int>(suffixesList.size()) - 1 < suffixIndex &&
         generationCount <= kLetterCount) {
    if (generationCount == 0) {
      // K already means thousands, so the lower-case k is left out.
      for (char letter = 'a'; letter <= 'z'; ++letter) {
        if (letter != 'k') suffixesList.emplace_back(1, letter);
      }
    } else {
      const char first = static_cast<char>('a' + generationCount - 1);
      for (char letter = 'a'; letter <= 'z'; ++letter) {
        suffixesList.push_back(std::string{first, letter});
      }
    }
    ++generationCount;
  }
}

}  // namespace game
