/*
 * Reads and changes rows of the `kv` table in an SQLite file over one connection, which the
 * constructor opens and the destructor closes. Each method prepares its own statement and
 * finalizes it before returning; the typed writers share Put and differ only in how they bind the
 * value. Failures that reach Fail leave a message in `error_`, where the first one stays.
 */
#include "game/robustness/SaveFile.h"

#include <sqlite3.h>

#include <functional>

namespace robustness {

namespace {

// Runs `sql` with one key bound to ?1; `bind` binds the value to ?2.
bool Put(sqlite3* db, const std::string& key, const std::function<int(sqlite3_stmt*)>& bind) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1, &statement,
                         nullptr) != SQLITE_OK) {
    return false;
  }
  sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  // A failed bind skips the step, so no row is written with an unbound value. An INSERT returns no
  // rows, so success is SQLITE_DONE, not SQLITE_ROW.
  const bool done = bind(statement) == SQLITE_OK && sqlite3_step(statement) == SQLITE_DONE;
  sqlite3_finalize(statement);
  return done;
}

}  // namespace

SaveFile::SaveFile(const std::filesystem::path& file) {
  // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new empty database.
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    Fail("cannot open " + file.string());
  }
}

SaveFile::~SaveFile() {
  // SQLite can hand back a handle even when opening failed, so it is closed in that case too;
  // closing null does nothing.
  sqlite3_close(db_);
}

bool SaveFile::Fail(const std::string& what) {
  // `db_` is null only when SQLite could not allocate the handle, so there is no connection to ask
  // for a message. Returning false lets callers write `work || Fail(...)`.
  if (error_.empty()) error_ = what + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
  return false;
}

std::string SaveFile::IntegrityCheck() {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK) {
    return sqlite3_errmsg(db_);
  }
  std::string verdict;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    if (!verdict.empty()) verdict += "; ";
    verdict += text ? text : "";
  }
  // No row at all means the check itself failed; the message is fetched before finalizing.
  if (verdict.empty()) verdict = sqlite3_errmsg(db_);
  sqlite3_finalize(statement);
  return verdict;
}

std::optional<StoredValue> SaveFile::Read(const std::string& key) {
  sqlite3_stmt* statement = nullptr;
  // typeof runs inside the query, so it names the stored type although the value is then fetched
  // as text: an integer 7 gives "integer" and "7". A missing key gives nullopt without an error.
  if (sqlite3_prepare_v2(db_, "SELECT typeof(value), value FROM kv WHERE key = ?1", -1, &statement,
                         nullptr) != SQLITE_OK) {
    Fail("cannot read " + key);
    return std::nullopt;
  }
  sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  std::optional<StoredValue> value;
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    value = StoredValue{
        type ? type : "",
        bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement, 1)))
              : std::string()};
  } else if (rc != SQLITE_DONE) {
    Fail("cannot read " + key);
  }
  sqlite3_finalize(statement);
  return value;
}

std::vector<std::string> SaveFile::Keys(const std::string& prefix) {
  std::vector<std::string> keys;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_,
                         "SELECT key FROM kv WHERE substr(key, 1, length(?1)) = ?1 ORDER BY key",
                         -1, &statement, nullptr) != SQLITE_OK) {
    Fail("cannot list the keys");
    return keys;
  }
  sqlite3_bind_text(statement, 1, prefix.data(), static_cast<int>(prefix.size()), SQLITE_TRANSIENT);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    keys.emplace_back(key ? key : "");
  }
  sqlite3_finalize(statement);
  return keys;
}

bool SaveFile::Execute(const std::string& sql) {
  // Several statements separated by semicolons may be passed; the first error stops the rest.
  // Result rows are dropped.
  return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK ||
         Fail("cannot run " + sql);
}

bool SaveFile::WriteText(const std::string& key, const std::string& text) {
  return Put(db_, key,
             [&](sqlite3_stmt* s) {
               return sqlite3_bind_text(s, 2, text.data(), static_cast<int>(text.size()),
                                        SQLITE_TRANSIENT);
             }) ||
         Fail("cannot write " + key);
}

bool SaveFile::WriteInt(const std::string& key, int64_t value) {
  return Put(db_, key, [&](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 2, value); }) ||
         Fail("cannot write " + key);
}

bool SaveFile::WriteReal(const std::string& key, double value) {
  return Put(db_, key, [&](sqlite3_stmt* s) { return sqlite3_bind_double(s, 2, value); }) ||
         Fail("cannot write " + key);
}

bool SaveFile::WriteBlob(const std::string& key, const std::string& bytes) {
  // Bound as a blob, the bytes are stored unchanged and Read reports the type "blob", even if they
  // would pass as text.
  return Put(db_, key,
             [&](sqlite3_stmt* s) {
               return sqlite3_bind_blob(s, 2, bytes.data(), static_cast<int>(bytes.size()),
                                        SQLITE_TRANSIENT);
             }) ||
         Fail("cannot write " + key);
}

}  // namespace robustness
