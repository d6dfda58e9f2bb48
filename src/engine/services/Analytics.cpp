/*
 * Each logged event is stamped, written to the log, handed to the recorder and put at the back of
 * an in-memory queue, which is then drained into an SQLite table. The queue is the only route to
 * that table: an event leaves its front after its insert has succeeded, so a closed database or a
 * refused write keeps the order for the next attempt. Reading back prints the rows of the table
 * first and then what the queue still holds.
 */
#include "engine/services/Analytics.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"

namespace engine {
namespace {

using OrderedJson = nlohmann::ordered_json;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS analytics("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, time TEXT NOT NULL, name TEXT NOT NULL, "
    "params TEXT NOT NULL)";
constexpr const char* kInsert = "INSERT INTO analytics(time, name, params) VALUES(?1, ?2, ?3)";
constexpr const char* kSelect = "SELECT id, time, name, params FROM analytics ORDER BY id";
// Every row older than the newest ?1.
constexpr const char* kTrim =
    "DELETE FROM analytics WHERE id <= "
    "(SELECT id FROM analytics ORDER BY id DESC LIMIT 1 OFFSET ?1)";

// The pointer is not kept between calls: each user asks again and tests for null, so events start
// reaching the table once the database is open.
sqlite3* SaveDatabase() {
  return static_cast<sqlite3*>(Prefs::Get().RawDatabase());
}

int64_t WallClockMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Text that is not valid UTF-8 is kept in the table as given and shown with U+FFFD.
std::string Dump(const OrderedJson& json) {
  return json.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

// One statement that is finalised however it ends.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    // When preparing fails SQLite leaves stmt_ null, and finalising null does nothing, so the
    // destructor needs no check.
    ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return ok_; }
  sqlite3_stmt* get() const { return stmt_; }
  void BindText(int index, const std::string& text) {
    // The first failure sticks: later binds are skipped and ok() stays false, so callers test once
    // after the last bind. SQLITE_TRANSIENT makes SQLite copy the text at once, which a temporary
    // such as the result of ParamsJson needs, because it is gone before the statement is stepped.
    ok_ = ok_ && sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT) == SQLITE_OK;
  }
  std::string ColumnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // A NULL column gives a null pointer, which must not reach std::string. The length comes from
    // SQLite and not from a terminator, so text with a NUL inside is returned whole.
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : "";
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  bool ok_ = false;
};

bool EnsureTable(sqlite3* db) {
  char* error = nullptr;
  if (sqlite3_exec(db, kCreateTable, nullptr, nullptr, &error) == SQLITE_OK) return true;
  Log::Error(std::string("Analytics: cannot create the analytics table: ") +
             (error ? error : "unknown error"));
  sqlite3_free(error);
  return false;
}

// Keeps the newest Analytics::kStoredEvents rows.
void TrimTable(sqlite3* db) {
  Statement trim(db, kTrim);
  if (trim.ok()) {
    // The offset skips the rows to keep, and the next id is the newest one to delete. With ids 1
    // to 5003 and an offset of 5000, ids 5003 down to 4 are skipped, 3 is selected and rows 1 to 3
    // go. With 5000 rows or fewer the subquery gives NULL and no row matches.
    sqlite3_bind_int64(trim.get(), 1, static_cast<sqlite3_int64>(Analytics::kStoredEvents));
  }
  if (!trim.ok() || sqlite3_step(trim.get()) != SQLITE_DONE) {
    Log::Error(std::string("Analytics: cannot drop the oldest events: ") + sqlite3_errmsg(db));
  }
}

OrderedJson ParamsObject(const AnalyticsParameters& params) {
  OrderedJson object = OrderedJson::object();
  // A repeated name keeps its first position but takes the last value: a=1, b=2, a=3 becomes
  // {"a":"3","b":"2"}.
  for (const AnalyticsParameter& p : params) object[p.name] = p.value;
  return object;
}

void PrintLine(std::ostream& out, int64_t id, const std::string& time, const std::string& name,
               const OrderedJson& params) {
  OrderedJson line;
  line["id"] = id;
  line["time"] = time;
  line["name"] = name;
  line["params"] = params;
  out << Dump(line) << '\n';
}

}  // namespace

Analytics& Analytics::Get() {
  static Analytics analytics;
  return analytics;
}

Analytics::Analytics() : clock_(WallClockMilliseconds) {
  Engine::Get().AddResetListener([this] { Reset(); });
}

// Drops the events still waiting for the table; rows already stored are left alone.
void Analytics::Reset() {
  recorded_.Reset();
  unstored_.clear();
  clock_ = WallClockMilliseconds;
}

void Analytics::SetClock(Clock clock) {
  // An empty function would throw when LogEvent calls it, so it selects the wall clock instead.
  clock_ = clock ? std::move(clock) : Clock(WallClockMilliseconds);
}

void Analytics::LogEvent(const std::string& name) {
  LogEvent(name, AnalyticsParameters{});
}

void Analytics::LogEvent(const std::string& name, const std::string& parameterName,
                         const std::string& parameterValue) {
  LogEvent(name, AnalyticsParameters{{parameterName, parameterValue}});
}

void Analytics::LogEvent(const std::string& name, const AnalyticsParameters& params) {
  // The clock is read here and not when the row is written, so an event that waits for the
  // database keeps the time at which it was logged.
  AnalyticsEvent event{name, params, FormatTime(clock_())};
  Log::Info("Analytics: " + name + " " + ParamsJson(params));
  // Must come before the move into the queue below, which leaves the event's strings and
  // parameters unspecified.
  recorded_.Add(event);
  if (unstored_.size() == kStoredEvents) unstored_.pop_front();  // the table keeps no more
  unstored_.push_back(std::move(event));
  StoreUnsaved();
}

void Analytics::StoreUnsaved() {
  sqlite3* db = SaveDatabase();
  if (db == nullptr || unstored_.empty() || !EnsureTable(db)) return;
  for (; !unstored_.empty(); unstored_.pop_front()) {
    const AnalyticsEvent& event = unstored_.front();
    // Prepared afresh for each event and finalised at the end of the pass, before the loop header
    // pops the event that the reference points to.
    Statement insert(db, kInsert);
    insert.BindText(1, event.time);
    insert.BindText(2, event.name);
    insert.BindText(3, ParamsJson(event.params));
    if (!insert.ok() || sqlite3_step(insert.get()) != SQLITE_DONE) {
      Log::Error(std::string("Analytics: cannot store the event \"") + event.name +
                 "\": " + sqlite3_errmsg(db));
      return;  // kept in memory; tried again with the next event
    }
  }
  // Row ids only grow, so a table with fewer ids than the window has nothing to drop.
  if (sqlite3_last_insert_rowid(db) > static_cast<sqlite3_int64>(kStoredEvents)) TrimTable(db);
}

int Analytics::PrintStored(std::ostream& out) {
  const Analytics& self = Get();
  int printed = 0;
  // Carries the numbering from the table to the waiting events: after a last row of 42 the first
  // of them prints as 43, and with no rows it prints as 1. These numbers are for display and are
  // not stored.
  int64_t lastId = 0;
  sqlite3* db = SaveDatabase();
  // Creating the table first lets a new database be read as zero rows, where the select would
  // otherwise fail to prepare.
  if (db != nullptr && EnsureTable(db)) {
    Statement select(db, kSelect);
    while (select.ok() && sqlite3_step(select.get()) == SQLITE_ROW) {
      lastId = sqlite3_column_int64(select.get(), 0);
      // With exceptions off, malformed JSON gives a discarded value; the row is then still printed
      // and counted, with {} as its parameters.
      const OrderedJson params =
          OrderedJson::parse(select.ColumnText(3), nullptr, /*allow_exceptions=*/false);
      PrintLine(out, lastId, select.ColumnText(1), select.ColumnText(2),
                params.is_discarded() ? OrderedJson::object() : params);
      ++printed;
    }
  }
  // What this run has not stored (no database, or a refused write) follows, numbered on.
  for (const AnalyticsEvent& event : self.unstored_) {
    PrintLine(out, ++lastId, event.time, event.name, ParamsObject(event.params));
    ++printed;
  }
  return printed;
}

std::string Analytics::ParamsJson(const AnalyticsParameters& params) {
  return Dump(ParamsObject(params));
}

std::string Analytics::FormatTime(int64_t utcMilliseconds) {
  // Splits the value into whole seconds and a remainder: 1714564800123 gives 1714564800 and 123,
  // printed as 2024-05-01T12:00:00.123Z. The remainder is padded to three digits, so 7 ms reads
  // .007.
  const std::time_t seconds = static_cast<std::time_t>(utcMilliseconds / 1000);
  const int millis = static_cast<int>(utcMilliseconds % 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  char withMillis[40];
  std::snprintf(withMillis, sizeof withMillis, "%s.%03dZ", text, millis);
  return withMillis;
}

}  // namespace engine
