// TemplateBuilder: reads one template's object tree, either to check it or to create it.
//
// A check makes no scene object: it creates each component on its own, reads every field into
// it and resolves every reference against a table of the tree's names, so that a template is
// known to be sound before anything of it enters the scene. A build walks the same way and
// creates the objects under a parent, between Scene::BeginBuild and EndBuild, binding the
// references once the whole tree exists. Both share every rule, so a template that checks clean
// builds clean. A recording (Record mode) reads like a check, nested templates' fields included,
// and writes down each step a build takes into a TemplatePrototype, which later instances are
// built from without reading.
//
// Object keys: "name", "tag", "layer" (0..31), "active", "keepAcrossScenes", "transform"
// {"position", "rotation" (Euler degrees), "scale"}, "components" [{"type": T, fields...,
// "enabled"}], "children" [...]. A child {"template": path, "name", "transform", "active"}
// places another template there with those overrides. Errors read
// "<file>: <object path>/<Type>.<field>: <what is wrong>", the object path being relative to
// the template's root (the root itself is written as its name). A tree deeper than kMaxDepth
// objects (nested templates included) is an error at the first object too deep, and nothing
// below it is read.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/resources/ComponentRegistry.h"

namespace engine {

class ResourceStore;
class SceneObject;
class TemplatePrototype;

class TemplateBuilder : public LoadContext {
 public:
  enum class Mode { Check, Create, Record };
  static constexpr int kMaxDepth = 64;  // objects from the root down, the root being 1

  // Record mode writes into `record`.
  TemplateBuilder(ResourceStore& store, Mode mode, std::string file,
                  TemplatePrototype* record = nullptr);

  // Walks `description`. Create mode returns the new root (under `parent`, or at the scene's
  // root), with its callbacks run; Check and Record modes return null. Errors are in errors().
  SceneObject* Run(const Json& description, SceneObject* parent);
  const std::vector<std::string>& errors() const { return errors_; }

  // LoadContext, for the field codecs.
  void Error(const std::string& message) override;
  void DeferRef(const std::string& path, std::function<bool(SceneObject&)> bind) override;
  void DeferComponentRef(const std::string& path, std::function<bool(SceneObject&)> bind,
                         std::function<bool(const Component&)> accepts,
                         std::type_index type) override;
  Prefab LoadPrefab(const std::string& path) override;
  std::shared_ptr<void> LoadResource(std::type_index type, const std::string& path) override;

 private:
  // One object of the tree, in both modes.
  struct Node {
    std::string name;
    int parent = -1;
    int depth = 1;  // the root's is 1
    std::vector<int> children;
    std::vector<Component*> components;
    SceneObject* object = nullptr;  // Create mode only
  };
  // Where an object's description comes from: its file, the root of its template (for "/"
  // references and error paths) and whether its fields are read (a nested template that was
  // checked on its own needs only its names and component types for a check).
  struct Scope {
    std::string file;
    int root = -1;
    bool readFields = true;
  };
  struct PendingRef {
    int holder;
    Scope scope;
    std::string location;
    std::string path;
    std::function<bool(SceneObject&)> bind;
    std::function<bool(const Component&)> accepts;  // null: any object will do
    std::type_index type = typeid(void);
  };

  int ReadObject(const Json& j, int parent, Scope scope);
  int ReadNested(const Json& j, int parent, const Scope& scope);
  int NewNode(const std::string& name, int parent);
  void ReadObjectKeys(const Json& j, int node, const Scope& scope);
  void ReadTransform(const Json& j, int node, const Scope& scope);
  void ReadComponents(const Json& j, int node, const Scope& scope);
  void ReadComponent(const Json& j, size_t index, int node, const Scope& scope);
  void ReadChildren(const Json& j, int node, const Scope& scope);
  void ResolveRefs();
  void ResolveRef(const PendingRef& ref);
  int FindChild(int node, const std::string& name) const;

  std::string PathOf(int node, int root) const;
  void ErrorAt(const Scope& scope, const std::string& location, const std::string& message);
  // Where field errors point: a field of a component of `node` (`type` its type's name) or,
  // with no type, of the node's transform. The text is made only when an error needs it:
  // building one for every field read would cost each instance of a template dearly.
  struct FieldPlace {
    int node = -1;
    const std::string* type = nullptr;
    const std::string* key = nullptr;
  };
  void Enter(const Scope& scope, FieldPlace place);
  std::string LocationOf(const FieldPlace& place, int root) const;

  ResourceStore& store_;
  Mode mode_;
  std::string file_;
  SceneObject* createParent_ = nullptr;
  std::vector<Node> nodes_;
  std::vector<std::unique_ptr<Component>> standalone_;  // Check mode: the components read
  TemplatePrototype* record_ = nullptr;                 // Record mode: where the steps go
  std::vector<PendingRef> refs_;
  std::vector<std::string> errors_;
  // The field being read, for LoadContext::Error and DeferRef.
  const Scope* current_ = nullptr;
  FieldPlace place_;
  int holder_ = -1;
};

}  // namespace engine
