#include "engine/resources/ResourceStore.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/resources/TemplateBuilder.h"
#include "engine/resources/TemplatePrototype.h"

#ifndef LANEFALL_ASSETS_DIR
#define LANEFALL_ASSETS_DIR "assets"
#endif

namespace engine {
namespace fs = std::filesystem;

namespace {
constexpr const char* kTemplateExtension = ".json";
}  // namespace

struct ResourceStore::State {
  struct TemplateEntry {
    std::shared_ptr<const Json> data;
    bool valid = false;
  };
  std::map<std::string, TemplateEntry> templates;
  // Checked templates as built once, by path; null where a recording failed. One is only used
  // for the very description it was recorded from, and all go whenever a template or resource
  // they copied from may be read again. A template is recorded at its second instance: one used
  // once (a stage) is only read, as it always was.
  struct PrototypeEntry {
    std::shared_ptr<const Json> data;
    bool recorded = false;
    std::unique_ptr<TemplatePrototype> prototype;
  };
  std::map<std::string, PrototypeEntry> prototypes;
  // Templates being checked right now, by path (a field may name its own template).
  std::map<std::string, std::shared_ptr<const Json>> loading;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> resources;
  std::vector<std::shared_ptr<AsyncLoad>> pending;
  // The loads a fixed step works through; it keeps its room, as does `pending`, for the next
  // step (a battle starts a load at every hit).
  std::vector<std::shared_ptr<AsyncLoad>> stepping;
  std::vector<std::string> contentErrors;
};

ResourceStore& ResourceStore::Get() {
  static ResourceStore store;
  return store;
}

ResourceStore::ResourceStore() : root_(LANEFALL_ASSETS_DIR), state_(std::make_shared<State>()) {
  Engine& engine = Engine::Get();
  engine.Attach(FrameSystem::AsyncLoads, [this] { StepAsyncLoads(); });
  engine.AddResetListener([this] {
    state_->pending.clear();
    state_->contentErrors.clear();
  });
}

void ResourceStore::SetRoot(const fs::path& root) {
  root_ = root;
  ClearCache();
}

bool ResourceStore::IsSafePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\\') != std::string::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

std::optional<fs::path> ResourceStore::Resolve(const std::string& path,
                                               const std::string& extension) const {
  if (!IsSafePath(path)) {
    Log::Warning("resource path \"" + path +
                 "\" refused: paths are relative to assets/, use \"/\" and have no \"..\"");
    return std::nullopt;
  }
  fs::path file = root_ / (path + extension);
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return std::nullopt;
  if (!LeadsInsideRoot(file)) {
    Log::Warning("resource \"" + path + "\" refused: a link leads it out of the content folder " +
                 root_.string());
    return std::nullopt;
  }
  return file;
}

bool ResourceStore::LeadsInsideRoot(const fs::path& file) const {
  std::error_code error;
  const fs::path real = fs::canonical(file, error);
  if (error) return false;
  const fs::path realRoot = fs::canonical(root_, error);
  if (error) return false;
  // Every part of the root's real path starts the file's.
  auto part = real.begin();
  for (const fs::path& rootPart : realRoot) {
    if (part == real.end() || *part != rootPart) return false;
    ++part;
  }
  return part != real.end();
}

std::optional<std::string> ResourceStore::ReadText(const std::string& path,
                                                   const std::string& extension) {
  const std::optional<fs::path> file = Resolve(path, extension);
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void ResourceStore::ForgetTemplate(const std::string& path) {
  state_->templates.erase(path);
  state_->prototypes.clear();  // a prototype of another template may hold it nested
}

Prefab ResourceStore::LoadTemplate(const std::string& path) {
  State& state = *state_;
  if (auto it = state.templates.find(path); it != state.templates.end()) {
    return Prefab{path, it->second.valid ? it->second.data : nullptr};
  }
  const std::optional<std::string> text = ReadText(path, kTemplateExtension);
  if (!text) {
    if (IsSafePath(path)) Log::Warning("missing template \"" + path + "\"");
    return Prefab{path, nullptr};
  }
  const std::string file = path + kTemplateExtension;
  std::shared_ptr<const Json> data;
  try {
    data = std::make_shared<const Json>(Json::parse(*text));
  } catch (const Json::exception& error) {  // malformed, or a number out of range (1e999)
    ReportContentErrors({file + ": not valid JSON: " + error.what()});
    state.templates[path] = {nullptr, false};
    return Prefab{path, nullptr};
  }

  state.loading[path] = data;
  const bool valid = CheckTemplate(*data, file);
  state.loading.erase(path);
  state.templates[path] = {data, valid};
  return Prefab{path, valid ? data : nullptr};
}

bool ResourceStore::CheckTemplate(const Json& description, const std::string& file) {
  TemplateBuilder check(*this, TemplateBuilder::Mode::Check, file);
  check.Run(description, nullptr);
  ReportContentErrors(check.errors());
  return check.errors().empty();
}

SceneObject* ResourceStore::Instantiate(const Prefab& prefab, SceneObject* parent) {
  if (!prefab.IsValid()) return nullptr;
  const bool checked = IsChecked(prefab);
  if (const TemplatePrototype* prototype = checked ? PrototypeOf(prefab) : nullptr) {
    std::vector<std::string> errors;
    SceneObject* root = prototype->Build(parent, errors);
    ReportContentErrors(errors);
    return root;
  }
  const std::string file = TemplateFile(prefab);
  if (!checked && !CheckTemplate(*prefab.data, file)) return nullptr;
  TemplateBuilder build(*this, TemplateBuilder::Mode::Create, file);
  SceneObject* root = build.Run(*prefab.data, parent);
  ReportContentErrors(build.errors());
  return root;
}

std::string ResourceStore::TemplateFile(const Prefab& prefab) {
  return prefab.path + kTemplateExtension;
}

const TemplatePrototype* ResourceStore::PrototypeOf(const Prefab& prefab) {
  State::PrototypeEntry& entry = state_->prototypes[prefab.path];
  if (entry.data != prefab.data) {  // the first instance of this description
    entry = {prefab.data, false, nullptr};
    return nullptr;
  }
  if (!entry.recorded) {
    entry.prototype = TemplatePrototype::Record(*this, prefab.data, TemplateFile(prefab));
    entry.recorded = true;
  }
  return entry.prototype.get();
}

SceneObject* ResourceStore::Instantiate(const std::string& path, SceneObject* parent) {
  return Instantiate(LoadTemplate(path), parent);
}

SceneObject* ResourceStore::Build(const Json& description, const std::string& file,
                                  SceneObject* parent) {
  if (!CheckTemplate(description, file)) return nullptr;
  TemplateBuilder build(*this, TemplateBuilder::Mode::Create, file);
  SceneObject* root = build.Run(description, parent);
  ReportContentErrors(build.errors());
  return root;
}

std::shared_ptr<void> ResourceStore::LoadResource(std::type_index type, const std::string& path) {
  State& state = *state_;
  const auto key = std::make_pair(type, path);
  if (auto it = state.resources.find(key); it != state.resources.end()) return it->second;
  auto loader = loaders_.find(type);
  if (loader == loaders_.end()) {
    Log::Warning("no loader for the resource \"" + path + "\"");
    return nullptr;
  }
  if (!IsSafePath(path)) {
    Resolve(path, "");  // for its warning
    return nullptr;
  }
  std::shared_ptr<void> resource = loader->second(path);
  // Only what was found is kept: a missing file may be added by a tool during the run.
  if (resource) state.resources[key] = resource;
  return resource;
}

std::shared_ptr<AsyncLoad> ResourceStore::LoadTemplateAsync(const std::string& path) {
  auto load = std::make_shared<AsyncLoad>();
  AsyncLoad* raw = load.get();
  // The path lives in the load, so that the work fits in the function without an allocation
  // of its own (a battle loads an effect at every hit).
  raw->path = path;
  load->complete = [this, raw] { raw->prefab = LoadTemplate(raw->path); };
  state_->pending.push_back(load);
  return load;
}

std::shared_ptr<AsyncLoad> ResourceStore::LoadResourceAsync(std::type_index type,
                                                            const std::string& path) {
  auto load = std::make_shared<AsyncLoad>();
  AsyncLoad* raw = load.get();
  load->complete = [this, raw, type, path] { raw->asset = LoadResource(type, path); };
  state_->pending.push_back(load);
  return load;
}

void ResourceStore::StepAsyncLoads() {
  // Loads started by a completion wait for the next step.
  std::vector<std::shared_ptr<AsyncLoad>>& due = state_->stepping;
  due.swap(state_->pending);
  for (const std::shared_ptr<AsyncLoad>& load : due) {
    if (load->stepsLeft > 1) {
      // Each step covers an equal share of what is left.
      load->progress += (1.0f - load->progress) / static_cast<float>(load->stepsLeft);
      --load->stepsLeft;
      state_->pending.push_back(load);
      continue;
    }
    load->stepsLeft = 0;
    if (load->complete) load->complete();
    load->complete = nullptr;
    load->progress = 1.0f;
    load->isDone = true;
  }
  due.clear();
}

std::vector<std::string> ResourceStore::ListTemplates() const {
  std::vector<std::string> paths;
  std::error_code error;
  if (!fs::is_directory(root_, error)) return paths;
  for (auto it = fs::recursive_directory_iterator(root_, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file(error) || it->path().extension() != kTemplateExtension ||
        !LeadsInsideRoot(it->path())) {
      continue;
    }
    std::string relative = it->path().lexically_relative(root_).generic_string();
    relative.resize(relative.size() - std::string(kTemplateExtension).size());
    paths.push_back(relative);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::vector<std::string> ResourceStore::TakeContentErrors() {
  std::vector<std::string> errors;
  errors.swap(state_->contentErrors);
  return errors;
}

void ResourceStore::ClearCache() {
  state_->prototypes.clear();
  state_->templates.clear();
  state_->resources.clear();
}

Prefab ResourceStore::FindLoading(const std::string& path) const {
  auto it = state_->loading.find(path);
  return it == state_->loading.end() ? Prefab{path, nullptr} : Prefab{path, it->second};
}

bool ResourceStore::IsChecked(const Prefab& prefab) const {
  auto it = state_->templates.find(prefab.path);
  return it != state_->templates.end() && it->second.valid && it->second.data == prefab.data;
}

void ResourceStore::ReportContentErrors(const std::vector<std::string>& errors) {
  for (const std::string& error : errors) {
    Log::Error(error);
    state_->contentErrors.push_back(error);
  }
}

}  // namespace engine
