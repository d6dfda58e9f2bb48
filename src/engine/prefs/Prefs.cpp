#include "engine/prefs/Prefs.h"

#include <SDL.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <system_error>
#include <variant>

#include "engine/log/Log.h"
#include "engine/prefs/WebStorage.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
constexpr const char* kFileName = "save.db";
constexpr const char* kAppName = "Lanefall";
constexpr const char* kDataKey = "_data";  // the record whose vanishing betrays a foreign journal
constexpr int kBusyTimeoutMs = 2000;
constexpr size_t kHeaderSize = 100;  // an SQLite file's header

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
  return fs::path(file.string() + suffix);
}

// Moves `file` to file.foreign-TIME (a free name), keeping it for whoever wants to look at it.
fs::path SetAside(const fs::path& file) {
  const std::string base = file.string() + ".foreign-" + Prefs::TimeStamp();
  fs::path target = base;
  std::error_code error;
  for (int n = 2; fs::exists(target, error); ++n) target = base + "-" + std::to_string(n);
  fs::rename(file, target, error);
  return error ? fs::path() : target;
}

bool IsValidUtf8(const unsigned char* bytes, size_t size) {
  size_t i = 0;
  while (i < size) {
    const unsigned char lead = bytes[i];
    size_t extra = 0;
    uint32_t point = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      point = lead & 0x07;
    } else {
      return false;
    }
    if (extra >= size - i) return false;  // cut short
    for (size_t k = 1; k <= extra; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) return false;
      point = (point << 6) | (bytes[i + k] & 0x3F);
    }
    static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (point < kSmallest[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

std::string HexLiteral(const unsigned char* bytes, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "X'";
  for (size_t i = 0; i < size; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0xF];
  }
  return text + "'";
}

// Whether the main file on its own, without its journal, holds the record. Read from a copy in
// memory, so nothing touches the file or its journal.
bool MainFileHoldsRecord(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.size() <= kHeaderSize) return false;
  bytes[18] = bytes[19] = 1;  // read as a rollback-journal file: the copy has no journal
  sqlite3* db = nullptr;
  bool holds = false;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
      sqlite3_deserialize(db, "main", reinterpret_cast<unsigned char*>(bytes.data()),
                          static_cast<sqlite3_int64>(bytes.size()),
                          static_cast<sqlite3_int64>(bytes.size()),
                          SQLITE_DESERIALIZE_READONLY) == SQLITE_OK) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM kv WHERE key = ?1", -1, &select, nullptr) ==
        SQLITE_OK) {
      sqlite3_bind_text(select, 1, kDataKey, -1, SQLITE_STATIC);
      holds = sqlite3_step(select) == SQLITE_ROW;
    }
    sqlite3_finalize(select);
  }
  sqlite3_close(db);
  return holds;
}

}  // namespace

std::string Prefs::TimeStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

const char* Prefs::Describe(Problem problem) {
  switch (problem) {
    case Problem::ReadOnly:
      return "the folder or the file is read-only";
    case Problem::DiskFull:
      return "the disk is full";
    case Problem::Damaged:
      return "the file is damaged";
    case Problem::Busy:
      return "another program holds the file";
    case Problem::Unavailable:
      return "the save cannot be reached";
  }
  return "";
}

struct Prefs::Impl {
  // A value of a kind the store does not write (REAL, a BLOB that is no text), as shown.
  struct OtherKind {
    std::string shown;
  };
  using Value = std::variant<int64_t, std::string, OtherKind>;

  // What the file holds before anything is written to it.
  struct Contents {
    bool hasKv = false;
    bool hasRecord = false;
    bool hasOtherTables = false;
  };

  sqlite3* db = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* remove = nullptr;
  std::map<std::string, Value, std::less<>> values;  // every key, read at open
  std::set<std::string, std::less<>> unsaved;        // changed in memory, not yet in the file
  bool opened = false;                               // Open was called: writes are meant for a file
  bool readOnly = false;               // the values came from a file that refuses writes
  std::optional<Problem> openProblem;  // why the file could not be opened for writing
  std::set<Problem> logged, handedOut;
  std::vector<Problem> newProblems;
  std::string detail;                   // the reason behind the last failure, for the log
  std::optional<Problem> knownProblem;  // set where the failure says nothing of its kind

  ~Impl() { CloseDatabase(); }

  void CloseDatabase() {
    sqlite3_finalize(put);
    sqlite3_finalize(remove);
    sqlite3_close(db);
    put = remove = nullptr;
    db = nullptr;
  }

  void Reset() {
    CloseDatabase();
    values.clear();
    unsaved.clear();
    opened = readOnly = false;
    openProblem.reset();
    logged.clear();
    handedOut.clear();
    newProblems.clear();
  }

  std::string LastError() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  bool Execute(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == 0; }

  // --- Why a file refused: the kind of problem the player is told about. ---

  Problem Classify(const fs::path& dir) const {
    if (knownProblem) return *knownProblem;
    const int code = db ? sqlite3_extended_errcode(db) & 0xFF : SQLITE_CANTOPEN;
    const int system = db ? sqlite3_system_errno(db) : 0;
    if (system == ENOSPC || system == EDQUOT || code == SQLITE_FULL) return Problem::DiskFull;
    if (system == EROFS || system == EACCES || system == EPERM || code == SQLITE_READONLY) {
      return Problem::ReadOnly;
    }
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) return Problem::Damaged;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) return Problem::Busy;
    if (code == SQLITE_CANTOPEN && !dir.empty() && ::access(dir.c_str(), W_OK) != 0) {
      return Problem::ReadOnly;
    }
    return Problem::Unavailable;
  }

  // Logs the first problem of each kind with the path and the reason, and queues it for the
  // game's notice.
  void Report(Problem problem, const std::string& what, const fs::path& path,
              const std::string& reason, const std::string& consequence) {
    if (!logged.insert(problem).second) return;
    Log::Error("save: " + what + " " + path.string() + ": " + Describe(problem) + " (" + reason +
               "); " + consequence);
    if (handedOut.insert(problem).second) newProblems.push_back(problem);
  }

  // --- Opening. ---

  bool OpenConnection(const fs::path& file, int flags) {
    CloseDatabase();
    if (sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
      return false;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return true;
  }

  // Reads which tables the file has and whether the record is there; false when it cannot.
  bool Inspect(Contents& contents) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &select,
                           nullptr) != SQLITE_OK) {
      return false;
    }
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
      const std::string table = name ? name : "";
      if (table == "kv") {
        contents.hasKv = true;
      } else if (table.rfind("sqlite_", 0) != 0) {
        contents.hasOtherTables = true;
      }
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return false;
    if (!contents.hasKv) return true;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM kv WHERE key = ?1", -1, &select, nullptr) !=
        SQLITE_OK) {
      return false;
    }
    sqlite3_bind_text(select, 1, kDataKey, -1, SQLITE_STATIC);
    rc = sqlite3_step(select);
    contents.hasRecord = rc == SQLITE_ROW;
    sqlite3_finalize(select);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
  }

  // True when kv has `key` as its one primary key column.
  bool KeyIsPrimary() {
    sqlite3_stmt* info = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(kv)", -1, &info, nullptr) != SQLITE_OK) {
      return false;
    }
    bool keyIsPrimary = false, otherPrimary = false;
    while (sqlite3_step(info) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
      const bool primary = sqlite3_column_int(info, 5) != 0;
      if (name && std::string(name) == "key") {
        keyIsPrimary = primary;
      } else if (primary) {
        otherPrimary = true;
      }
    }
    sqlite3_finalize(info);
    return keyIsPrimary && !otherPrimary;
  }

  // A table made by another writer without the key would gain a row on every save: it is
  // rebuilt with the key, keeping each key's newest row.
  bool EnsurePrimaryKey(const fs::path& file) {
    if (KeyIsPrimary()) return true;
    const bool rebuilt =
        Execute("BEGIN IMMEDIATE") &&
        Execute("CREATE TABLE kv_rebuilt(key TEXT PRIMARY KEY, value)") &&
        Execute(
            "INSERT INTO kv_rebuilt(key, value) SELECT key, value FROM kv WHERE rowid IN "
            "(SELECT max(rowid) FROM kv WHERE key IS NOT NULL GROUP BY key)") &&
        Execute("DROP TABLE kv") && Execute("ALTER TABLE kv_rebuilt RENAME TO kv") &&
        Execute("COMMIT");
    if (!rebuilt) {
      detail = LastError();
      Execute("ROLLBACK");
      return false;
    }
    Log::Warning("save: the table of " + file.string() +
                 " had no key on its names; rebuilt with one, keeping each key's newest value");
    return true;
  }

  bool Prepare() {
    return sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1, &put,
                              nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db, "DELETE FROM kv WHERE key = ?1", -1, &remove, nullptr) ==
               SQLITE_OK;
  }

  // Opens the file for writing once it has checked what is there. A journal that hides the main
  // file's record, or a database that is not ours, is set aside first. Every row is read, into
  // `values` when `readValues`, otherwise only to be sure the file is sound before it is written.
  bool OpenWritable(const fs::path& file, bool readValues) {
    const bool mainHoldsRecord = fs::exists(WithSuffix(file, "-wal")) && MainFileHoldsRecord(file);
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (!OpenConnection(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) return false;
      if (sqlite3_db_readonly(db, "main") == 1) {
        detail = "the file is read-only";
        knownProblem = Problem::ReadOnly;
        return false;
      }
      // Until the checks pass, closing must not copy a foreign journal into the file.
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      Contents contents;
      if (!Inspect(contents)) return false;
      if (mainHoldsRecord && !contents.hasRecord && attempt == 0) {
        CloseDatabase();
        SetAsideJournal(file);
        continue;
      }
      if (!contents.hasKv && contents.hasOtherTables && attempt == 0) {
        CloseDatabase();
        SetAsideDatabase(file);
        continue;
      }
      break;
    }
    if (!Execute("PRAGMA journal_mode=WAL") || !Execute("PRAGMA synchronous=FULL") ||
        !Execute("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value)") ||
        !EnsurePrimaryKey(file) || !Prepare()) {
      return false;
    }
    std::map<std::string, Value, std::less<>> scratch;
    if (!ReadAll(readValues ? values : scratch)) return false;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    readOnly = false;
    WebStorage::WatchCommits(db);
    return true;
  }

  void SetAsideJournal(const fs::path& file) {
    const fs::path kept = SetAside(WithSuffix(file, "-wal"));
    std::error_code ignored;
    fs::remove(WithSuffix(file, "-shm"), ignored);  // the index of that journal
    Log::Warning("save: the journal of " + file.string() +
                 " belongs to another database and hid the player record; it is kept as " +
                 kept.string() + " and the file is read without it");
  }

  void SetAsideDatabase(const fs::path& file) {
    const fs::path kept = SetAside(file);
    std::error_code ignored;
    for (const char* side : {"-wal", "-shm"}) {
      fs::rename(WithSuffix(file, side), WithSuffix(kept, side), ignored);
    }
    Log::Warning("save: " + file.string() + " is another program's database; it is kept as " +
                 kept.string() + " and a new save is started");
  }

  // A file that refuses writes is still read, so the player keeps their progress on screen.
  bool OpenReadOnly(const fs::path& file) {
    if (!fs::exists(file)) return false;
    if (OpenConnection(file, SQLITE_OPEN_READONLY) && ReadAll(values)) return true;
    // A journal-mode file needs its index beside it; without one, read the file as it stands.
    const std::string uri = "file:" + EscapeForUri(file.string()) + "?immutable=1";
    return OpenConnection(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI) && ReadAll(values);
  }

  static std::string EscapeForUri(const std::string& path) {
    std::string uri;
    for (const unsigned char c : path) {
      if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
        uri += static_cast<char>(c);
      } else {
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", c);
        uri += escaped;
      }
    }
    return uri;
  }

  // Reads every row into `into`; false when the table cannot be read to its end.
  bool ReadAll(std::map<std::string, Value, std::less<>>& into) {
    into.clear();
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &select, nullptr) != SQLITE_OK) {
      return false;
    }
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
      if (text == nullptr) continue;
      const std::string key(text, static_cast<size_t>(sqlite3_column_bytes(select, 0)));
      into[key] = ReadValue(select, 1);
    }
    sqlite3_finalize(select);
    return rc == SQLITE_DONE;
  }

  // A BLOB of UTF-8 text (written by another tool) reads as a text; a REAL or any other BLOB
  // is kept as what it is, for the game to report.
  static Value ReadValue(sqlite3_stmt* select, int column) {
    const auto size = static_cast<size_t>(sqlite3_column_bytes(select, column));
    switch (sqlite3_column_type(select, column)) {
      case SQLITE_INTEGER:
        return static_cast<int64_t>(sqlite3_column_int64(select, column));
      case SQLITE_TEXT: {
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(select, column));
        return value ? std::string(value, size) : std::string();
      }
      case SQLITE_BLOB: {
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(select, column));
        if (bytes == nullptr) return std::string();
        if (IsValidUtf8(bytes, size))
          return std::string(reinterpret_cast<const char*>(bytes), size);
        return OtherKind{HexLiteral(bytes, size)};
      }
      case SQLITE_FLOAT: {
        const auto* shown = reinterpret_cast<const char*>(sqlite3_column_text(select, column));
        return OtherKind{shown ? shown : ""};
      }
      default:
        return OtherKind{"NULL"};
    }
  }

  // --- Writing. ---

  // Writes one key's value as it stands in memory (or its absence).
  bool WriteKey(const std::string& key) {
    auto it = values.find(key);
    sqlite3_stmt* statement = remove;
    if (it != values.end()) {
      if (std::holds_alternative<OtherKind>(it->second)) return true;  // left as the file has it
      statement = put;
      if (const auto* number = std::get_if<int64_t>(&it->second)) {
        sqlite3_bind_int64(put, 2, *number);
      } else {
        const std::string& text = std::get<std::string>(it->second);
        sqlite3_bind_text(put, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      }
    }
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
  }

  // Every key not yet in the file, in one transaction (one statement when it is just one key).
  bool WriteUnsaved() {
    if (unsaved.size() == 1) return WriteKey(*unsaved.begin());
    if (!Execute("BEGIN IMMEDIATE")) return false;
    for (const std::string& key : unsaved) {
      if (!WriteKey(key)) {
        Execute("ROLLBACK");
        return false;
      }
    }
    if (Execute("COMMIT")) return true;
    Execute("ROLLBACK");
    return false;
  }
};

Prefs& Prefs::Get() {
  static Prefs prefs;
  return prefs;
}

Prefs::Prefs() : impl_(std::make_shared<Impl>()) {}

fs::path Prefs::DefaultFolder() {
#ifdef __EMSCRIPTEN__
  return WebStorage::Folder();
#endif
  char* folder = SDL_GetPrefPath("", kAppName);
  if (folder == nullptr) return {};
  fs::path path(folder);
  SDL_free(folder);
  return path;
}

bool Prefs::Open(const fs::path& dir) {
  Close();
  Impl& impl = *impl_;
  impl.opened = true;
  path_ = dir / kFileName;
  const std::string inMemory = "progress is kept in memory for this run";
  if (dir.empty()) {
    impl.Report(Problem::Unavailable, "no data folder for", path_, "none on this device", inMemory);
    return false;
  }
  std::error_code error;
  fs::create_directories(dir, error);
  if (error) {
    impl.Report(Problem::Unavailable, "cannot open", path_, error.message(), inMemory);
    return false;
  }
  impl.detail.clear();
  impl.knownProblem.reset();
  if (impl.OpenWritable(path_, /*readValues=*/true)) return true;
  const Problem problem = impl.Classify(dir);
  impl.openProblem = problem;
  const std::string reason = impl.detail.empty() ? impl.LastError() : impl.detail;
  impl.CloseDatabase();
  if (impl.OpenReadOnly(path_)) {
    impl.CloseDatabase();  // everything is read; writes try the file afresh
    impl.readOnly = true;
    impl.Report(problem, "cannot write", path_, reason,
                "the progress it holds is played with, and changes are kept in memory");
    return false;
  }
  impl.CloseDatabase();
  impl.values.clear();
  impl.Report(problem, "cannot open", path_, reason, inMemory);
  return false;
}

void Prefs::Close() {
  impl_->Reset();
}

bool Prefs::IsOpen() const {
  return impl_->db != nullptr || impl_->readOnly;
}

bool Prefs::IsReadOnly() const {
  return impl_->readOnly;
}

bool Prefs::HasKey(const std::string& key) const {
  return impl_->values.count(key) != 0;
}

std::optional<int64_t> Prefs::FindInt(const std::string& key) const {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return std::nullopt;
  if (const auto* value = std::get_if<int64_t>(&it->second)) return *value;
  return std::nullopt;
}

std::optional<std::string> Prefs::FindString(const std::string& key) const {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return std::nullopt;
  if (const auto* value = std::get_if<std::string>(&it->second)) return *value;
  return std::nullopt;
}

int64_t Prefs::GetInt(const std::string& key, int64_t fallback) const {
  return FindInt(key).value_or(fallback);
}

std::string Prefs::GetString(const std::string& key, const std::string& fallback) const {
  return FindString(key).value_or(fallback);
}

std::optional<std::string> Prefs::FindOtherKind(const std::string& key) const {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return std::nullopt;
  if (const auto* value = std::get_if<Impl::OtherKind>(&it->second)) return value->shown;
  return std::nullopt;
}

std::vector<std::string> Prefs::KeysStartingWith(const std::string& prefix) const {
  std::vector<std::string> keys;
  for (auto it = impl_->values.lower_bound(prefix);
       it != impl_->values.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    keys.push_back(it->first);
  }
  return keys;
}

bool Prefs::SetInt(const std::string& key, int64_t value) {
  impl_->values[key] = value;
  return WriteThrough(key);
}

bool Prefs::SetString(const std::string& key, const std::string& value) {
  impl_->values[key] = value;
  return WriteThrough(key);
}

bool Prefs::DeleteKey(const std::string& key) {
  impl_->values.erase(key);
  return WriteThrough(key);
}

bool Prefs::WriteThrough(const std::string& key) {
  Impl& impl = *impl_;
  if (!impl.opened) return true;  // a store in memory only, by choice
  impl.unsaved.insert(key);
  if (impl.db == nullptr) {
    // The file refused at the start (read-only, unreachable): try it again for this write. A
    // damaged file is never written over: it may still be saved by hand.
    const fs::path dir = path_.parent_path();
    std::error_code error;
    if (impl.openProblem == Problem::Damaged || dir.empty() || !fs::is_directory(dir, error) ||
        !impl.OpenWritable(path_, /*readValues=*/false)) {
      impl.CloseDatabase();
      return false;
    }
    impl.readOnly = false;
    impl.openProblem.reset();
    Log::Info("save: " + path_.string() + " can be written again");
  }
  if (impl.WriteUnsaved()) {
    impl.unsaved.clear();
    return true;
  }
  impl.knownProblem.reset();
  impl.Report(impl.Classify(path_.parent_path()), "cannot write", path_, impl.LastError(),
              "changes are kept in memory and written with the next save that goes through");
  return false;
}

std::vector<Prefs::Problem> Prefs::TakeNewProblems() {
  std::vector<Problem> problems;
  problems.swap(impl_->newProblems);
  return problems;
}

void* Prefs::RawDatabase() const {
  return impl_->db;
}

}  // namespace engine
