// SaveFile: a look into a save.db from outside the game, straight through SQLite.
//
//   SaveFile save(dir / "save.db");
//   if (!save.ok()) ...                  // save.error() says why
//   save.IntegrityCheck();               // "ok" for a sound file
//   std::optional<StoredValue> data = save.Read("_data");
//   save.WriteText("_data", "garbage");  // to plant a bad record
//
// It opens the file for reading and writing, as the game does, so a journal left by a killed
// game is rolled into it here just as the game's next start would do.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace robustness {

// One value of the kv table: its SQLite type name ("text", "integer", "real", "blob", "null")
// and its bytes as SQLite gives them for a text.
struct StoredValue {
  std::string type;
  std::string text;
};

class SaveFile {
 public:
  explicit SaveFile(const std::filesystem::path& file);
  ~SaveFile();
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  std::string IntegrityCheck();  // SQLite's own verdict on every page
  std::optional<StoredValue> Read(const std::string& key);
  // The keys that start with `prefix`, sorted; "cannot list" in error() when the table is gone.
  std::vector<std::string> Keys(const std::string& prefix);
  bool Execute(const std::string& sql);  // any statement, for a planted schema
  bool WriteText(const std::string& key, const std::string& text);
  bool WriteInt(const std::string& key, int64_t value);
  bool WriteReal(const std::string& key, double value);
  bool WriteBlob(const std::string& key, const std::string& bytes);

 private:
  bool Fail(const std::string& what);
  sqlite3* db_ = nullptr;
  std::string error_;
};

}  // namespace robustness
