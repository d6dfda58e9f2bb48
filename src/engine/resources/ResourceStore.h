// ResourceStore: the game's content, rooted at assets/.
//
// Paths are relative to assets/, use "/", and are resolved only inside it: an absolute path, a
// ".." segment or a backslash is refused as missing, with a warning, and so is a file that a
// symbolic link leads out of the folder (links that stay inside it are followed). Templates are
// "<path>.json" object trees (see DESIGN.md); loading one validates every component type,
// field and reference in it, and a template with a content error loads as invalid after an error
// line naming the file and the field. Other resource types (sprites, audio clips, animation
// clips) come through loaders that their modules register. Everything loaded stays cached.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Prefab.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class TemplatePrototype;

// A load that completes on a later fixed step (like reading from a slow phone storage).
class AsyncLoad {
 public:
  bool isDone = false;
  float progress = 0.0f;           // 0..1
  Prefab prefab;                   // for template loads
  std::shared_ptr<void> asset;     // for other resources; null when missing
  int stepsLeft = 1;               // fixed steps until done (internal)
  std::function<void()> complete;  // does the work when due (internal)
  std::string path;                // what it loads (internal)
};

class ResourceStore {
 public:
  static ResourceStore& Get();

  void SetRoot(const std::filesystem::path& root);  // default: the build's assets/ folder
  const std::filesystem::path& root() const { return root_; }

  // The file for `path` + `extension` inside the root, or nothing when refused or missing.
  std::optional<std::filesystem::path> Resolve(const std::string& path,
                                               const std::string& extension) const;
  static bool IsSafePath(const std::string& path);
  std::optional<std::string> ReadText(const std::string& path, const std::string& extension);

  // Templates.
  Prefab LoadTemplate(const std::string& path);  // invalid when missing or malformed
  // Drops the kept copy of a template used once in a while (a stage): the next load reads the
  // file again. Prefabs already handed out stay valid.
  void ForgetTemplate(const std::string& path);
  // Creates the template's tree under `parent` (or at the root), keeping its local pose; its
  // components' OnCreate and OnEnable run once the whole tree is built. Null when invalid.
  SceneObject* Instantiate(const Prefab& prefab, SceneObject* parent = nullptr);
  SceneObject* Instantiate(const std::string& path, SceneObject* parent = nullptr);
  // Fills `object` from a JSON object description as a template would (used by Instantiate).
  SceneObject* Build(const Json& description, const std::string& file, SceneObject* parent);

  // Other resources, through the loader registered for the type.
  template <class R>
  void RegisterLoader(std::function<std::shared_ptr<R>(const std::string& path)> loader) {
    loaders_[typeid(R)] = [loader](const std::string& p) {
      return std::static_pointer_cast<void>(loader(p));
    };
  }
  template <class R>
  std::shared_ptr<R> Load(const std::string& path) {
    return std::static_pointer_cast<R>(LoadResource(typeid(R), path));
  }
  std::shared_ptr<void> LoadResource(std::type_index type, const std::string& path);

  // Asynchronous loads: done on the next fixed step at the earliest.
  std::shared_ptr<AsyncLoad> LoadTemplateAsync(const std::string& path);
  template <class R>
  std::shared_ptr<AsyncLoad> LoadAsync(const std::string& path) {
    return LoadResourceAsync(typeid(R), path);
  }
  std::shared_ptr<AsyncLoad> LoadResourceAsync(std::type_index type, const std::string& path);

  // Every template path under the root ("Prefabs/UI/Menu"), for the content test.
  std::vector<std::string> ListTemplates() const;
  // Content errors logged since the last call (the content test reads them).
  std::vector<std::string> TakeContentErrors();

  void ClearCache();

 private:
  friend class TemplateBuilder;
  ResourceStore();
  // A template being checked right now (a field may name the template that holds it), or an
  // invalid Prefab.
  Prefab FindLoading(const std::string& path) const;
  bool IsChecked(const Prefab& prefab) const;  // loaded by this store and free of errors
  // The file, its links followed, is still inside the root (whose own links are followed too).
  bool LeadsInsideRoot(const std::filesystem::path& file) const;
  bool CheckTemplate(const Json& description, const std::string& file);
  // The checked template as built once (TemplatePrototype.h), recorded when it is instantiated a
  // second time; null before that and when it cannot be recorded.
  const TemplatePrototype* PrototypeOf(const Prefab& prefab);
  // The template's file name, for its reading and its messages (made only when they need it).
  static std::string TemplateFile(const Prefab& prefab);
  void ReportContentErrors(const std::vector<std::string>& errors);
  void StepAsyncLoads();  // on each fixed step
  std::filesystem::path root_;
  // Implementation state lives in ResourceStore.cpp.
  struct State;
  std::shared_ptr<State> state_;
  std::map<std::type_index, std::function<std::shared_ptr<void>(const std::string&)>> loaders_;
};

}  // namespace engine
