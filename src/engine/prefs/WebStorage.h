// WebStorage: the save's folder in the browser build, kept in the browser's persistent storage.
//
// The page mounts the folder /save on IndexedDB and reads it back before the game starts. The
// SQLite file in it lives in memory while the game runs; after every committed transaction the
// folder is written through to IndexedDB (one IndexedDB transaction, so a tab closed meanwhile
// keeps either the previous save or the new one, never a mix). A browser that refuses storage
// (a private window) leaves no folder: the game then plays on in memory and the page says that
// progress will not be kept. Elsewhere there is no such folder and nothing to write through.
#pragma once

#include <filesystem>

struct sqlite3;

namespace engine {

class WebStorage {
 public:
  // The folder to open the save in: "/save" in a browser that keeps it, else empty.
  static std::filesystem::path Folder();
  // Writes the folder through to the browser's storage after each commit on `db`.
  static void WatchCommits(sqlite3* db);
};

}  // namespace engine
