#include "engine/prefs/WebStorage.h"

#include <sqlite3.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

namespace {

// SQLite calls this just before a commit completes; the page writes the folder out after the
// game's current frame (the commit is done by then), once however many commits came first.
int OnCommit(void*) {
  EM_ASM({ Module.lanefallStorage.persistSoon(); });
  return 0;  // 0: let the commit go ahead
}

}  // namespace

std::filesystem::path WebStorage::Folder() {
  const int kept = EM_ASM_INT({ return Module.lanefallStorage.kept ? 1 : 0; });
  return kept != 0 ? std::filesystem::path("/save") : std::filesystem::path();
}

void WebStorage::WatchCommits(sqlite3* db) {
  sqlite3_commit_hook(db, OnCommit, nullptr);
}

#else

std::filesystem::path WebStorage::Folder() {
  return {};
}

void WebStorage::WatchCommits(sqlite3*) {}

#endif

}  // namespace engine
