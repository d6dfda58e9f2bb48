#include "engine/prefs/Prefs.h"

#include <SDL.h>
#include <sqlite3.h>

#include <map>
#include <system_error>
#include <variant>

#include "engine/log/Log.h"
#include "engine/prefs/WebStorage.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
constexpr const char* kFileName = "save.db";
constexpr const char* kAppName = "Lanefall";
constexpr int kBusyTimeoutMs = 2000;
}  // namespace

struct Prefs::Impl {
  using Value = std::variant<int64_t, std::string>;

  sqlite3* db = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* remove = nullptr;
  std::map<std::string, Value, std::less<>> values;  // every key, read at open
  bool writeErrorReported = false;

  ~Impl() { CloseDatabase(); }

  void CloseDatabase() {
    sqlite3_finalize(put);
    sqlite3_finalize(remove);
    sqlite3_close(db);
    put = remove = nullptr;
    db = nullptr;
  }

  std::string LastError() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  bool Execute(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == 0; }

  bool SetUp() {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (!Execute("PRAGMA journal_mode=WAL") || !Execute("PRAGMA synchronous=FULL") ||
        !Execute("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value)")) {
      return false;
    }
    return sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1, &put,
                              nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db, "DELETE FROM kv WHERE key = ?1", -1, &remove, nullptr) ==
               SQLITE_OK &&
           ReadAll();
  }

  // Integers and texts only: a value of another kind (written by some other tool) is left
  // alone in the file and reads as missing.
  bool ReadAll() {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &select, nullptr) != SQLITE_OK) {
      return false;
    }
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
      if (text == nullptr) continue;
      const std::string key(text, static_cast<size_t>(sqlite3_column_bytes(select, 0)));
      switch (sqlite3_column_type(select, 1)) {
        case SQLITE_INTEGER:
          values[key] = static_cast<int64_t>(sqlite3_column_int64(select, 1));
          break;
        case SQLITE_TEXT: {
          const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
          const auto size = static_cast<size_t>(sqlite3_column_bytes(select, 1));
          values[key] = value ? std::string(value, size) : std::string();
          break;
        }
        default:
          break;
      }
    }
    sqlite3_finalize(select);
    return rc == SQLITE_DONE;
  }

  // Runs a prepared write (one autocommit transaction) and resets it for the next use.
  bool Step(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
  }

  bool WriteFailed(const fs::path& path) {
    if (!writeErrorReported) {
      writeErrorReported = true;
      Log::Error("save: cannot write " + path.string() + " (" + LastError() +
                 "); changes are kept in memory for this run");
    }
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
  path_ = dir / kFileName;
  std::error_code error;
  if (dir.empty()) {
    Log::Error("save: no data folder for the game; progress is kept in memory for this run");
    return false;
  }
  fs::create_directories(dir, error);
  Impl& impl = *impl_;
  if (!error) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path_.string().c_str(), &impl.db, flags, nullptr) == SQLITE_OK &&
        impl.SetUp()) {
      WebStorage::WatchCommits(impl.db);
      return true;
    }
  }
  const std::string reason = error ? error.message() : impl.LastError();
  Log::Error("save: cannot open " + path_.string() + " (" + reason +
             "); progress is kept in memory for this run");
  impl.CloseDatabase();
  impl.values.clear();
  return false;
}

void Prefs::Close() {
  impl_->CloseDatabase();
  impl_->values.clear();
  impl_->writeErrorReported = false;
}

bool Prefs::IsOpen() const {
  return impl_->db != nullptr;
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

bool Prefs::SetInt(const std::string& key, int64_t value) {
  Impl& impl = *impl_;
  impl.values[key] = value;
  if (impl.db == nullptr) return true;
  sqlite3_bind_text(impl.put, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int64(impl.put, 2, value);
  return impl.Step(impl.put) || impl.WriteFailed(path_);
}

bool Prefs::SetString(const std::string& key, const std::string& value) {
  Impl& impl = *impl_;
  impl.values[key] = value;
  if (impl.db == nullptr) return true;
  sqlite3_bind_text(impl.put, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_text(impl.put, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  return impl.Step(impl.put) || impl.WriteFailed(path_);
}

void Prefs::DeleteKey(const std::string& key) {
  Impl& impl = *impl_;
  impl.values.erase(key);
  if (impl.db == nullptr) return;
  sqlite3_bind_text(impl.remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (!impl.Step(impl.remove)) impl.WriteFailed(path_);
}

void* Prefs::RawDatabase() const {
  return impl_->db;
}

}  // namespace engine
