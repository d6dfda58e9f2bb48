// Prefs: the durable key-value store of integers and texts, on SQLite.
//
// One file, save.db, in the user's data folder (or --save-dir), table
// kv(key TEXT PRIMARY KEY, value): an integer is stored as INTEGER and a text as TEXT. The file
// runs in WAL mode with synchronous=FULL and every write commits at once, so Flush has nothing
// left to do. A store that cannot be opened is reported once with its path; the game then runs
// on in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class Prefs {
 public:
  static Prefs& Get();

  // The user's data folder for the game (created when missing); empty when the platform has
  // none, in which case the game runs on in memory.
  static std::filesystem::path DefaultFolder();

  // Opens (or creates) dir/save.db and reads what it holds. Returns false after one error line
  // when it cannot; the store then starts empty in memory. Opening again closes the first file.
  bool Open(const std::filesystem::path& dir);
  void Close();  // drops the connection and the values read from it
  bool IsOpen() const;
  const std::filesystem::path& path() const { return path_; }

  bool HasKey(const std::string& key) const;
  int64_t GetInt(const std::string& key, int64_t fallback = 0) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  std::optional<int64_t> FindInt(const std::string& key) const;  // none when missing or a text
  std::optional<std::string> FindString(const std::string& key) const;
  // Writes commit at once; false when the file refused the write, in which case the value is
  // still kept in memory for this run. The first refused write of a session logs one error line
  // with the path. Without an open file (never opened, or it could not be) writes stay in memory
  // and return true.
  bool SetInt(const std::string& key, int64_t value);
  bool SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  void Flush() {}

  // The open database connection, for other tables of the save (analytics). Null in memory.
  void* RawDatabase() const;

 private:
  Prefs();
  std::filesystem::path path_;
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine
