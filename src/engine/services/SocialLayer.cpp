/*
 * Keeps a lasting count of app activations and passes initialisation and visibility changes on to
 * the game. Both the completion of Init and the platform's changes are posted to ServiceQueue, so
 * the game's callbacks run from its delivery step. Activations that cannot be written stay in a
 * counter, which the next successful write adds to the stored total.
 */
#include "engine/services/SocialLayer.h"

#include <sqlite3.h>

#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/ServiceQueue.h"

namespace engine {
namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS social(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
// The first write creates the row and later ones add to it: a stored 7 with ?1 = 2 becomes 9.
constexpr const char* kAddActivations =
    "INSERT INTO social(key, value) VALUES('activations', ?1) "
    "ON CONFLICT(key) DO UPDATE SET value = value + excluded.value";
constexpr const char* kSelectActivations = "SELECT value FROM social WHERE key = 'activations'";

sqlite3* SaveDatabase() {
  return static_cast<sqlite3*>(Prefs::Get().RawDatabase());
}

bool EnsureTable(sqlite3* db) {
  if (sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  Log::Error(std::string("Social layer: cannot create its table: ") + sqlite3_errmsg(db));
  return false;
}

// Adds `count` activations to the stored total; false when the database refused.
bool AddStoredActivations(sqlite3* db, int64_t count) {
  sqlite3_stmt* stmt = nullptr;
  bool ok = sqlite3_prepare_v2(db, kAddActivations, -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_bind_int64(stmt, 1, count) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_DONE;
  sqlite3_finalize(stmt);
  if (!ok)
    Log::Error(std::string("Social layer: cannot count the activation: ") + sqlite3_errmsg(db));
  return ok;
}

int64_t StoredActivations(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  int64_t count = 0;
  if (sqlite3_prepare_v2(db, kSelectActivations, -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    count = sqlite3_column_int64(stmt, 0);
  }
  sqlite3_finalize(stmt);
  return count;
}

}  // namespace

SocialLayer& SocialLayer::Get() {
  static SocialLayer layer;
  return layer;
}

SocialLayer::SocialLayer() {
  // Finishes constructing the queue before this object, so its reset listener is registered
  // earlier and it is destroyed later.
  ServiceQueue::Get();
  Engine::Get().AddResetListener([this] { Reset(); });
}

void SocialLayer::Reset() {
  initialized_ = false;
  // Numbering can restart because the queue drops its deliveries on the same engine reset; a
  // completion left over with number 1 would otherwise match the next Init.
  initRequests_ = 0;
  onInitComplete_ = nullptr;
  onVisibilityChanged_ = nullptr;
  unsavedActivations_ = 0;
  platformListener_ = 0;  // the platform forgets its listeners too
}

void SocialLayer::Init(InitCallback onInitComplete, VisibilityCallback onVisibilityChanged) {
  onInitComplete_ = std::move(onInitComplete);
  onVisibilityChanged_ = std::move(onVisibilityChanged);
  // A repeated Init keeps the one listener, which is enough because NotifyVisibility looks up the
  // current callback at delivery.
  if (platformListener_ == 0) {
    // Heard by the game after every other listener of the platform has reacted: a screen that
    // stops the game when it is hidden has done so by then.
    platformListener_ = Platform::OnVisibilityChanged([this](bool shown) {
      ServiceQueue::Get().Post([this, shown] { NotifyVisibility(shown); });
    });
  }
  // Two calls before a delivery get 1 and 2; the first completion then finds 2 and returns, and
  // only the second one answers.
  const int request = ++initRequests_;
  ServiceQueue::Get().Post([this, request] {
    if (request != initRequests_) return;  // replaced by a later Init, which answers instead
    initialized_ = true;
    Log::Info("Social layer: initialised");
    if (onInitComplete_) {
      const InitCallback callback = onInitComplete_;  // it may call Init again
      callback();
    }
  });
}

void SocialLayer::ActivateApp() {
  // Counted before the write, so the whole backlog goes in one statement: three activations held
  // back plus this one add 4.
  ++unsavedActivations_;
  sqlite3* db = SaveDatabase();
  if (db != nullptr && EnsureTable(db) && AddStoredActivations(db, unsavedActivations_)) {
    unsavedActivations_ = 0;
  }
  Log::Info("Social layer: app activated");
}

int64_t SocialLayer::ActivationCount() const {
  sqlite3* db = SaveDatabase();
  const int64_t stored = db != nullptr && EnsureTable(db) ? StoredActivations(db) : 0;
  // The counter is zeroed only after a successful write, so no activation appears in both parts of
  // the sum.
  return stored + unsavedActivations_;
}

void SocialLayer::NotifyVisibility(bool isGameShown) {
  if (onVisibilityChanged_) {
    // Called through a copy because the callback may call Init, which would replace the function
    // while it is running.
    const VisibilityCallback callback = onVisibilityChanged_;
    callback(isGameShown);
  }
}

}  // namespace engine
