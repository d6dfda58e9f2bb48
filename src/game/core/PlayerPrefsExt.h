// PlayerPrefsExt: bools and doubles over the key-value store (engine::Prefs).
//
// A bool is stored as the integer 1 (true) or 0 (false) and reads as true exactly when the
// stored integer is 1. A double is stored as its shortest decimal text that parses back to the
// same value ("0.1", "1e+300"); an empty text reads as 0.
#pragma once

#include <string>

namespace game {

class PlayerPrefsExt {
 public:
  PlayerPrefsExt() = delete;

  static void SetBool(const std::string& name, bool booleanValue);
  static bool GetBool(const std::string& name);                     // false when missing
  static bool GetBool(const std::string& name, bool defaultValue);  // defaultValue when missing

  static void SetDouble(const std::string& key, double value);
  static double GetDouble(const std::string& key,
                          double defaultValue);  // defaultValue when missing
  static double GetDouble(const std::string& key) { return GetDouble(key, 0.0); }

 private:
  static std::string DoubleToText(double value);
  // The empty text reads as 0; a text that is no number reads as `fallback`.
  static double TextToDouble(const std::string& text, double fallback);
};

}  // namespace game
