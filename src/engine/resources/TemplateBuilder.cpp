/*
 * Walks a template's JSON tree and turns it into nodes, each standing for one object, while
 * gathering content errors as text instead of stopping at the first. Run drives it: ReadObject
 * recurses through keys, components and children, and references to other objects are put aside
 * and resolved once every node exists. The same walk serves checking, where components are made
 * but no scene object is, building in the current scene, and recording into a TemplatePrototype.
 * Enter and holder_ must be set before a field is read, because Error and the Defer methods take
 * their place from them.
 */
#include "engine/resources/TemplateBuilder.h"

#include <algorithm>

#include "engine/resources/ResourceStore.h"
#include "engine/resources/TemplatePrototype.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// The error text in ReadObjectKeys spells this range out as 0 to 31, so the two change together.
constexpr int kLayerCount = 32;
constexpr const char* kDefaultName = "Object";

// Empty parts are dropped: "Body//Gun/" gives "Body" and "Gun", while "" and "/" give no parts at
// all, which ResolveRef takes as the object it starts from.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The value of an object's key, or null: one search where asking and then reading takes two
// (every object and component of every instance asks a few of these).
const Json* Member(const Json& j, const char* key) {
  // A find on a value that is no object yields end(), so this gives null there too. The pointer
  // leads into `j` and lives no longer than it.
  const auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

}  // namespace

TemplateBuilder::TemplateBuilder(ResourceStore& store, Mode mode, std::string file,
                                 TemplatePrototype* record)
    : store_(store), mode_(mode), file_(std::move(file)), record_(record) {}

// Returns an object only in Create mode; in the other uses the result is null even on success, and
// the caller looks at the errors.
SceneObject* TemplateBuilder::Run(const Json& description, SceneObject* parent) {
  if (!description.is_object()) {
    errors_.push_back(file_ + ": expected an object at the top");
    return nullptr;
  }
  createParent_ = parent;
  // A scope root of -1 means "not known yet": the first object read fills it in, and its whole
  // subtree inherits it.
  const int root = ReadObject(description, -1, Scope{file_, -1, true});
  // Has to follow the complete walk, since a reference may name an object that stands later in the
  // JSON.
  ResolveRefs();
  if (mode_ != Mode::Create || root < 0) return nullptr;

  SceneObject* object = nodes_[root].object;
  if (!errors_.empty()) {
    // Only reachable when the content changed between the check and the build: the half-made
    // tree goes away at the end of the frame without having run a single callback.
    Scene::Current().Destroy(object);
    // Closes the BeginBuild made in NewNode on the failing path as well. Destroy goes first, while
    // the build is still open, so that closing it starts no callbacks on the half-made tree.
    Scene::Current().EndBuild(object);
    return nullptr;
  }
  Scene::Current().EndBuild(object);
  return object;
}

// Nodes are named by their index in nodes_, because a reference or pointer to one would dangle
// when the vector grows. A root has depth 1, its children 2, and so on.
int TemplateBuilder::NewNode(const std::string& name, int parent) {
  Node node;
  node.name = name;
  node.parent = parent;
  node.depth = parent < 0 ? 1 : nodes_[parent].depth + 1;
  if (mode_ == Mode::Create) {
    Scene& scene = Scene::Current();
    if (parent < 0) {
      node.object = scene.CreateObject(name, createParent_);
      // Opened for the root alone: one build spans the whole tree, and Run ends it.
      scene.BeginBuild(node.object);
    } else {
      node.object = scene.CreateObject(name, nodes_[parent].object);
    }
  }
  // Called once for each node, in the order of nodes_, so that the index passed to later calls
  // such as SetTag means the same object in the record.
  if (record_) record_->CreateObject(name, parent);
  const int index = static_cast<int>(nodes_.size());
  nodes_.push_back(std::move(node));
  if (parent >= 0) nodes_[parent].children.push_back(index);
  return index;
}

// Gives the node's index, or -1 when no node was made, in which case an error has been added.
// `scope` is a copy on purpose: the root set here reaches the children but not the caller.
int TemplateBuilder::ReadObject(const Json& j, int parent, Scope scope) {
  std::string name = kDefaultName;
  if (const Json* given = Member(j, "name"); given != nullptr && given->is_string()) {
    name = given->get<std::string>();
  }
  // A tree this deep is no game content, and walking it further would exhaust the stack.
  if (parent >= 0 && nodes_[parent].depth >= kMaxDepth) {
    // The refused object has no node, so its place is put together from the parent's path. Depth
    // runs on through nested templates, since they share nodes_; a parent at kMaxDepth is itself
    // still accepted.
    ErrorAt(scope, PathOf(parent, scope.root) + "/" + name,
            "objects nested more than " + std::to_string(kMaxDepth) + " deep");
    return -1;
  }
  // Decided before NewNode, because the nested template's root becomes this object itself rather
  // than a child of it.
  if (Member(j, "template") != nullptr) return ReadNested(j, parent, scope);
  const int node = NewNode(name, parent);
  if (scope.root < 0) scope.root = node;
  ReadObjectKeys(j, node, scope);
  if (const Json* components = Member(j, "components")) ReadComponents(*components, node, scope);
  if (const Json* children = Member(j, "children")) ReadChildren(*children, node, scope);
  return node;
}

// Values are checked in every mode, but applied only where there is an object or a record to take
// them. A name of the wrong type is reported here; ReadObject has by then fallen back to the
// default name.
void TemplateBuilder::ReadObjectKeys(const Json& j, int node, const Scope& scope) {
  SceneObject* object = nodes_[node].object;
  for (const auto& [key, value] : j.items()) {
    if (key == "components" || key == "children") continue;
    const std::string& field = key;  // a lambda may not capture a structured binding here
    const auto location = [&] { return PathOf(node, scope.root) + "." + field; };
    if (key == "name") {
      if (!value.is_string()) ErrorAt(scope, location(), "expected a text");
    } else if (key == "tag") {
      if (!value.is_string()) {
        ErrorAt(scope, location(), "expected a text");
      } else if (object) {
        object->SetTag(value.get<std::string>());
      } else if (record_) {
        record_->SetTag(node, value.get<std::string>());
      }
    } else if (key == "layer") {
      // The type test must come first, as get<int> throws on a text. 31 passes; 32, -1 and 3.0 are
      // refused, the last because JSON reads it as a floating-point number.
      if (!value.is_number_integer() || value.get<int>() < 0 || value.get<int>() >= kLayerCount) {
        ErrorAt(scope, location(), "expected a whole number from 0 to 31");
      } else if (object) {
        object->SetLayer(value.get<int>());
      } else if (record_) {
        record_->SetLayer(node, value.get<int>());
      }
    } else if (key == "active" || key == "keepAcrossScenes") {
      if (!value.is_boolean()) {
        ErrorAt(scope, location(), "expected true or false");
      } else if (object && key == "active") {
        object->SetActive(value.get<bool>());
      } else if (object) {
        object->keepAcrossScenes = value.get<bool>();
      } else if (record_ && key == "active") {
        record_->SetActive(node, value.get<bool>());
      } else if (record_) {
        record_->SetKeepAcrossScenes(node, value.get<bool>());
      }
    } else if (key == "transform") {
      ReadTransform(value, node, scope);
    } else {
      // An error rather than a skip, so that a misspelt key shows up when the template is loaded.
      ErrorAt(scope, location(), "unknown key");
    }
  }
}

// Writes only the parts that are given. Beside "template" this makes it an override: a lone
// "position" leaves the nested template's rotation and scale as they were.
void TemplateBuilder::ReadTransform(const Json& j, int node, const Scope& scope) {
  if (!j.is_object()) {
    return ErrorAt(scope, PathOf(node, scope.root) + ".transform",
                   "expected {\"position\", \"rotation\", \"scale\"}");
  }
  SceneObject* object = nodes_[node].object;
  for (const auto& [key, value] : j.items()) {
    if (key != "position" && key != "rotation" && key != "scale") {
      ErrorAt(scope, LocationOf({node, nullptr, &key}, scope.root), "unknown key");
      continue;
    }
    // Gives the codec's messages their place, and so must precede Read.
    Enter(scope, {node, nullptr, &key});
    glm::vec3 v(0.0f);
    if (!FieldCodec<glm::vec3>::Read(value, v, *this)) continue;
    using Pose = TemplatePrototype::Pose;
    const Pose pose = key == "position"   ? Pose::Position
                      : key == "rotation" ? Pose::Rotation
                                          : Pose::Scale;
    if (record_) record_->SetPose(node, pose, v);
    if (object != nullptr) TemplatePrototype::ApplyPose(object->transform(), pose, v);
  }
}

void TemplateBuilder::ReadComponents(const Json& j, int node, const Scope& scope) {
  if (!j.is_array()) {
    return ErrorAt(scope, PathOf(node, scope.root) + ".components", "expected an array");
  }
  for (size_t i = 0; i < j.size(); ++i) ReadComponent(j[i], i, node, scope);
}

// Makes a real component even when only checking, since the field readers need one to write to and
// reference checks ask the components themselves.
void TemplateBuilder::ReadComponent(const Json& j, size_t index, int node, const Scope& scope) {
  const auto entry = [&] {
    return PathOf(node, scope.root) + ".components[" + std::to_string(index) + "]";
  };
  const Json* typeValue = j.is_object() ? Member(j, "type") : nullptr;
  if (typeValue == nullptr || !typeValue->is_string()) {
    return ErrorAt(scope, entry(), "expected {\"type\": name, fields...}");
  }
  // A reference, not a copy: the FieldPlace below keeps its address, which stays good as long as
  // `j` does.
  const std::string& typeName = typeValue->get_ref<const std::string&>();
  const ComponentType* type = ComponentRegistry::Get().Find(typeName);
  if (type == nullptr) {
    return ErrorAt(scope, entry(), "unknown component type \"" + typeName + "\"");
  }

  std::unique_ptr<Component> created = type->create();
  Component* component = created.get();
  if (mode_ == Mode::Create) {
    nodes_[node].object->AddComponent(std::move(created));
  } else if (record_) {
    record_->AddComponent(node, *type, std::move(created));
  } else {
    // Keeps the component alive without an object to own it; the node's raw pointer to it is used
    // again in ResolveRef.
    standalone_.push_back(std::move(created));
  }
  nodes_[node].components.push_back(component);
  // The component is already listed on its node, so references from the outer template can find it
  // although its fields are left unread.
  if (!scope.readFields) return;

  for (const auto& [key, value] : j.items()) {
    if (key == "type") continue;
    const FieldPlace place{node, &typeName, &key};
    const FieldInfo* field = type->FindField(key);
    // A field that the type itself calls "enabled" wins over the built-in switch.
    if (field == nullptr && key == "enabled") {
      if (!value.is_boolean()) {
        ErrorAt(scope, LocationOf(place, scope.root), "expected true or false");
      } else if (mode_ == Mode::Create) {
        component->SetEnabled(value.get<bool>());
      } else if (record_) {
        record_->SetEnabled(value.get<bool>());
      }
      continue;
    }
    if (field == nullptr) {
      ErrorAt(scope, LocationOf(place, scope.root), "unknown field");
      continue;
    }
    Enter(scope, place);
    holder_ = node;
    // A read that defers a reference makes refs_ longer, say from 3 to 4, which is how the record
    // learns that this field depends on another object.
    const size_t refsBefore = refs_.size();
    field->read(*component, value, *this);
    if (record_) record_->ReadField(*field, value, refs_.size() != refsBefore);
  }
}

void TemplateBuilder::ReadChildren(const Json& j, int node, const Scope& scope) {
  if (!j.is_array()) {
    return ErrorAt(scope, PathOf(node, scope.root) + ".children", "expected an array");
  }
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_object()) {
      ErrorAt(scope, PathOf(node, scope.root) + ".children[" + std::to_string(i) + "]",
              "expected an object");
      // The remaining children are still read, so one run reports the faults of them all.
      continue;
    }
    ReadObject(j[i], node, scope);
  }
}

// Reads the other template under the same parent but with a scope of its own: its errors name its
// own file, and its "/..." references start at its own root, not at the outer one.
int TemplateBuilder::ReadNested(const Json& j, int parent, const Scope& scope) {
  // Indexing a const Json with a missing key is undefined, hence contains() first. "template"
  // needs no such test, as ReadObject has found it already.
  const bool named = j.contains("name") && j["name"].is_string();
  const std::string shownName = named                       ? j["name"].get<std::string>()
                                : j["template"].is_string() ? j["template"].get<std::string>()
                                                            : kDefaultName;
  const std::string at = parent >= 0 ? PathOf(parent, scope.root) + "/" + shownName : shownName;
  if (!j["template"].is_string()) {
    ErrorAt(scope, at + ".template", "expected a template path");
    return -1;
  }
  const std::string path = j["template"].get<std::string>();
  for (const auto& [key, value] : j.items()) {
    if (key != "template" && key != "name" && key != "transform" && key != "active") {
      ErrorAt(scope, at + "." + key,
              "not allowed beside \"template\" (only name, transform, active)");
    }
  }
  // Must come before LoadTemplate. A template under check is not in the cache yet, so if A holds B
  // and B holds A, loading A again would read and check it without end.
  if (store_.FindLoading(path).IsValid()) {
    ErrorAt(scope, at, "template \"" + path + "\" would contain itself");
    return -1;
  }
  const Prefab prefab = store_.LoadTemplate(path);
  if (!prefab.IsValid()) {
    // Tells a faulty file from an absent one. IsSafePath goes first because Resolve logs a warning
    // for a refused path, and LoadTemplate has caused that warning once.
    const bool exists = ResourceStore::IsSafePath(path) && store_.Resolve(path, ".json");
    ErrorAt(scope, at,
            exists ? "template \"" + path + "\" has content errors"
                   : "missing template \"" + path + "\"");
    return -1;
  }

  // A template checked on its own needs only its names and types here; a build reads it all.
  const int node =
      ReadObject(*prefab.data, parent, Scope{path + ".json", -1, mode_ != Mode::Check});
  // ReadField was handed values that lie inside this JSON, so the record is given the shared
  // pointer to it.
  if (record_) record_->Keep(prefab.data);
  if (node < 0) return -1;
  SceneObject* object = nodes_[node].object;
  if (named) {
    // The node is renamed along with the object, because references are matched against node
    // names: the outer template finds this instance by its given name.
    nodes_[node].name = j["name"].get<std::string>();
    if (object) object->SetName(nodes_[node].name);
    if (record_) record_->SetName(node, nodes_[node].name);
  } else if (j.contains("name")) {
    ErrorAt(scope, at + ".name", "expected a text");
  }
  // Applied after the nested tree is read, so that these values override the template's own.
  if (j.contains("transform")) ReadTransform(j["transform"], node, scope);
  if (j.contains("active")) {
    if (!j["active"].is_boolean()) {
      ErrorAt(scope, at + ".active", "expected true or false");
    } else if (object) {
      object->SetActive(j["active"].get<bool>());
    } else if (record_) {
      record_->SetActive(node, j["active"].get<bool>());
    }
  }
  return node;
}

// Looks at direct children only; among equal names the first created wins.
int TemplateBuilder::FindChild(int node, const std::string& name) const {
  for (int child : nodes_[node].children) {
    if (nodes_[child].name == name) return child;
  }
  return -1;
}

void TemplateBuilder::ResolveRefs() {
  for (const PendingRef& ref : refs_) ResolveRef(ref);
  refs_.clear();
}

// "Gun" is sought from the object holding the field, "/Body/Gun" from the template's root through
// Body to Gun. An empty path means the holder itself and "/" the root.
void TemplateBuilder::ResolveRef(const PendingRef& ref) {
  int node = ref.holder;
  std::string rest = ref.path;
  if (!rest.empty() && rest[0] == '/') {
    node = ref.scope.root;
    rest.erase(0, 1);
  }
  for (const std::string& part : SplitPath(rest)) {
    if (part == "..") {
      return ErrorAt(ref.scope, ref.location,
                     "\"..\" is not allowed in \"" + ref.path +
                         "\" (name objects from the template's root with \"/...\")");
    }
    node = FindChild(node, part);
    if (node < 0) return ErrorAt(ref.scope, ref.location, "no object \"" + ref.path + "\"");
  }
  bool found = true;
  if (record_) record_->BindTo(node);
  // In a build, bind both sets the reference and tells whether the object had what was needed.
  // Otherwise `accepts` puts that question to the node's components; without it, any object that
  // was found will do.
  if (mode_ == Mode::Create) {
    found = ref.bind(*nodes_[node].object);
  } else if (ref.accepts) {
    const auto& components = nodes_[node].components;
    found = std::any_of(components.begin(), components.end(),
                        [&](const Component* c) { return ref.accepts(*c); });
  }
  if (!found) {
    std::string typeName = ComponentRegistry::Get().NameOfType(ref.type);
    if (typeName.empty()) typeName = "the needed";
    ErrorAt(ref.scope, ref.location,
            "object \"" + ref.path + "\" has no " + typeName + " component");
  }
}

// Leaves the root's name out, except for the root itself: under a root "Unit", its grandchild
// gives "Body/Gun", while the root gives "Unit". A node of -1 gives an empty text.
std::string TemplateBuilder::PathOf(int node, int root) const {
  if (node == root || node < 0) return node < 0 ? std::string() : nodes_[node].name;
  std::vector<const std::string*> names;
  for (int n = node; n >= 0 && n != root; n = nodes_[n].parent) names.push_back(&nodes_[n].name);
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += **it;
  }
  return path;
}

void TemplateBuilder::ErrorAt(const Scope& scope, const std::string& location,
                              const std::string& message) {
  errors_.push_back(scope.file + ": " + location + ": " + message);
}

// Keeps addresses, not copies: the scope and the key must outlive the reading of the field, and
// what is needed later has to be copied, as DeferRef does.
void TemplateBuilder::Enter(const Scope& scope, FieldPlace place) {
  current_ = &scope;
  place_ = place;
}

// Without a component type the place is a transform part: "Body.transform.position", as against
// "Body/Mover.speed" for a component's field.
std::string TemplateBuilder::LocationOf(const FieldPlace& place, int root) const {
  const std::string of = place.type != nullptr ? "/" + *place.type : ".transform";
  return PathOf(place.node, root) + of + "." + *place.key;
}

void TemplateBuilder::Error(const std::string& message) {
  if (current_ == nullptr) return ErrorAt(Scope{file_}, file_, message);
  ErrorAt(*current_, LocationOf(place_, current_->root), message);
}

// The scope and the location text are copied now, since current_ and place_ will have moved on to
// other fields by the time ResolveRefs runs. With no `accepts`, a check asks only that the object
// exists.
void TemplateBuilder::DeferRef(const std::string& path, std::function<bool(SceneObject&)> bind) {
  refs_.push_back({holder_, *current_, LocationOf(place_, current_->root), path, std::move(bind),
                   nullptr, typeid(void)});
}

// `accepts` lets a check test for the component without binding anything; `type` serves to name it
// in the error.
void TemplateBuilder::DeferComponentRef(const std::string& path,
                                        std::function<bool(SceneObject&)> bind,
                                        std::function<bool(const Component&)> accepts,
                                        std::type_index type) {
  refs_.push_back({holder_, *current_, LocationOf(place_, current_->root), path, std::move(bind),
                   std::move(accepts), type});
}

Prefab TemplateBuilder::LoadPrefab(const std::string& path) {
  // A field may name the template being checked (a spawner of its own kind): the check of that
  // template decides whether it is sound.
  if (Prefab loading = store_.FindLoading(path); loading.IsValid()) return loading;
  // May run a whole check of the other template in a builder of its own, so this builder's current
  // place is undisturbed when Error is called below.
  Prefab prefab = store_.LoadTemplate(path);
  if (!prefab.IsValid()) {
    const bool exists = ResourceStore::IsSafePath(path) && store_.Resolve(path, ".json");
    Error(exists ? "template \"" + path + "\" has content errors"
                 : "missing template \"" + path + "\"");
  }
  return prefab;
}

// Adds no error of its own: a null from the store goes back to the caller as it is.
std::shared_ptr<void> TemplateBuilder::LoadResource(std::type_index type, const std::string& path) {
  return store_.LoadResource(type, path);
}

}  // namespace engine
