// Prefs: the durable key-value store of integers and texts, on SQLite.
//
// One file, save.db, in the user's data folder (or --save-dir), table
// kv(key TEXT PRIMARY KEY, value): an integer is stored as INTEGER and a text as TEXT. The file
// runs in WAL mode with synchronous=FULL and every write commits at once, so Flush has nothing
// left to do.
//
// Opening checks what it finds before anything is written:
//   - a kv table without its primary key (an older or foreign writer) is rebuilt with the key,
//     keeping the newest row of each key;
//   - a journal (save.db-wal) that makes the record of the main file vanish belongs to another
//     database: it is set aside as save.db-wal.foreign-TIME and the main file is read alone;
//   - a database that is not ours (tables, but no kv) is set aside as save.db.foreign-TIME and
//     a new file is started;
//   - a file that cannot be opened for writing (read-only folder or file) is opened read-only:
//     its values are played with, and every write is refused and reported.
//
// A save that cannot be opened or written is a Problem: logged once per kind with the path and
// the reason, and handed once per kind to the game (TakeNewProblems) so the player can be told.
// The game runs on in memory. What could not be written is written with the next write that
// goes through, in the same transaction, so nothing made while the disk was full is lost once
// there is room.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Prefs {
 public:
  // Why the save cannot keep what the game writes.
  enum class Problem {
    ReadOnly,     // the folder or the file refuses writes
    DiskFull,     // no room left on the device
    Damaged,      // the file is not a sound database
    Busy,         // another program holds the file
    Unavailable,  // no data folder, or it cannot be made or opened
  };
  static const char* Describe(Problem problem);  // a few words for the log

  static Prefs& Get();

  // The present time as it stands in the names of what the save keeps aside:
  // "20261224T213000Z" (UTC), so that names sort by age.
  static std::string TimeStamp();

  // The user's data folder for the game (created when missing); empty when the platform has
  // none, in which case the game runs on in memory.
  static std::filesystem::path DefaultFolder();

  // Opens (or creates) dir/save.db and reads what it holds. Returns false after one error line
  // when it cannot write there; the values of a file that can still be read are loaded all the
  // same (IsReadOnly), otherwise the store starts empty in memory. Opening again closes the
  // first file.
  bool Open(const std::filesystem::path& dir);
  void Close();         // drops the connection, the values read from it and the problems reported
  bool IsOpen() const;  // a file is open, for writing or only for reading
  bool IsReadOnly() const;  // the file is open only for reading
  const std::filesystem::path& path() const { return path_; }

  bool HasKey(const std::string& key) const;
  int64_t GetInt(const std::string& key, int64_t fallback = 0) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  std::optional<int64_t> FindInt(const std::string& key) const;  // none when missing or a text
  // A text, or a BLOB that holds valid UTF-8; none when missing or of another kind.
  std::optional<std::string> FindString(const std::string& key) const;
  // A value that is neither an integer nor a text (a REAL, a BLOB that is no UTF-8 text) in a
  // readable form ("1.5", "X'0001ff'"); none for the two kinds the store writes or a missing key.
  std::optional<std::string> FindOtherKind(const std::string& key) const;
  std::vector<std::string> KeysStartingWith(const std::string& prefix) const;  // sorted

  // Writes commit at once; false when the file refused the write, in which case the value is
  // kept in memory and written with the next write that goes through. Without any file (the
  // store was never opened) writes stay in memory and return true.
  bool SetInt(const std::string& key, int64_t value);
  bool SetString(const std::string& key, const std::string& value);
  bool DeleteKey(const std::string& key);
  void Flush() {}

  // The problems met since the last call, each kind handed out once per opening.
  std::vector<Problem> TakeNewProblems();

  // The open database connection, for other tables of the save (analytics). Null in memory and
  // while the file is open only for reading.
  void* RawDatabase() const;

 private:
  Prefs();
  bool WriteThrough(const std::string& key);  // the key as it stands in memory, to the file
  std::filesystem::path path_;
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine
