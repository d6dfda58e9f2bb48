/*
 * Turns one reading of a template into a flat list of steps and replays that list to create
 * instances. The recording methods append steps in the order the builder calls them, with counts
 * and indices that Build later relies on, while Build keeps the objects it makes in a list so that
 * a step's node number finds its object. Fields are copied from standalone components or read
 * again through RebindContext, whose deferred references are matched by position to the nodes
 * noted in bindings_.
 */
#include "engine/resources/TemplatePrototype.h"

#include <functional>

#include "engine/resources/ResourceStore.h"
#include "engine/resources/TemplateBuilder.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// What a field read again during a build asks for: the objects it names are bound once the
// whole tree exists, resources and templates come from the store as in any reading.
class RebindContext : public LoadContext {
 public:
  RebindContext(ResourceStore& store, const std::string& file, std::vector<std::string>& errors)
      : store_(store), file_(file), errors_(errors) {}

  void Error(const std::string& message) override { errors_.push_back(file_ + ": " + message); }
  // The path is dropped because the recording already resolved it; what matters is the order,
  // since the nth callback stored here gets the nth node of bindings_.
  void DeferRef(const std::string&, std::function<bool(SceneObject&)> bind) override {
    binds.push_back(std::move(bind));
  }
  Prefab LoadPrefab(const std::string& path) override { return store_.LoadTemplate(path); }
  std::shared_ptr<void> LoadResource(std::type_index type, const std::string& path) override {
    return store_.LoadResource(type, path);
  }

  std::vector<std::function<bool(SceneObject&)>> binds;  // in the order asked

 private:
  ResourceStore& store_;
  const std::string& file_;
  std::vector<std::string>& errors_;
};

}  // namespace

void TemplatePrototype::ApplyPose(Transform& transform, Pose key, const glm::vec3& value) {
  switch (key) {
    case Pose::Position:
      transform.SetLocalPosition(value);
      break;
    case Pose::Rotation:
      transform.SetLocalEulerAngles(value);
      break;
    case Pose::Scale:
      transform.SetLocalScale(value);
      break;
  }
}

std::unique_ptr<TemplatePrototype> TemplatePrototype::Record(
    ResourceStore& store, std::shared_ptr<const Json> description, const std::string& file) {
  auto prototype = std::make_unique<TemplatePrototype>();
  prototype->store_ = &store;
  prototype->file_ = file;
  TemplateBuilder reader(store, TemplateBuilder::Mode::Record, file, prototype.get());
  reader.Run(*description, nullptr);
  // Build takes objects.front() as the root, so a prototype without objects is refused too.
  if (!reader.errors().empty() || prototype->objects_ == 0) return nullptr;
  // Recorded steps point into this Json, so it must live as long as the prototype.
  prototype->Keep(std::move(description));
  return prototype;
}

SceneObject* TemplatePrototype::Build(SceneObject* parent, std::vector<std::string>& errors) const {
  Scene& scene = Scene::Current();
  std::vector<SceneObject*> objects;
  objects.reserve(static_cast<size_t>(objects_));
  Component* component = nullptr;  // the one added last, and the copy its fields come from
  const Component* read = nullptr;
  // The caller's list may already hold messages, so failure is judged by its growth, not by it
  // being non-empty.
  const size_t errorsBefore = errors.size();
  RebindContext context(*store_, file_, errors);
  context.binds.reserve(bindings_.size());
  for (const Step& step : steps_) {
    // A CreateObject step's node is the parent, -1 for the root, so it can't serve as an index
    // here.
    SceneObject* object =
        step.kind != Step::Kind::CreateObject ? objects[static_cast<size_t>(step.node)] : nullptr;
    switch (step.kind) {
      case Step::Kind::CreateObject:
        if (step.node < 0) {
          objects.push_back(scene.CreateObject(step.text, parent));
          scene.BeginBuild(objects.back());
        } else {
          objects.push_back(scene.CreateObject(step.text, objects[static_cast<size_t>(step.node)]));
        }
        // Recording tallied these: a root with two components and three children gets Reserve(2,
        // 3).
        objects.back()->Reserve(static_cast<size_t>(step.number), static_cast<size_t>(step.count));
        break;
      case Step::Kind::SetName:
        object->SetName(step.text);
        break;
      case Step::Kind::SetTag:
        object->SetTag(step.text);
        break;
      case Step::Kind::SetLayer:
        object->SetLayer(step.number);
        break;
      case Step::Kind::SetActive:
        object->SetActive(step.flag);
        break;
      case Step::Kind::SetKeepAcrossScenes:
        object->keepAcrossScenes = step.flag;
        break;
      case Step::Kind::SetPose:
        ApplyPose(object->transform(), static_cast<Pose>(step.number), step.vector);
        break;
      case Step::Kind::AddComponent:
        // Both pointers stay set for the field and enabled steps that follow, which carry no
        // component of their own.
        component = object->AddComponent(step.type->create());
        read = components_[static_cast<size_t>(step.number)].get();
        break;
      case Step::Kind::CopyField:
        step.field->copy(*read, *component);
        break;
      case Step::Kind::ReadField:
        step.field->read(*component, *step.value, context);
        break;
      case Step::Kind::SetEnabled:
        component->SetEnabled(step.flag);
        break;
    }
  }
  SceneObject* root = objects.front();
  // References bind once the whole tree exists, in the order the fields asked for them.
  for (size_t i = 0; i < context.binds.size(); ++i) {
    // With bindings_ {2, 0}, the first callback gets objects[2] and the second the root. A
    // callback beyond the recorded ones has no target and counts as a failure.
    if (i >= bindings_.size() || !context.binds[i](*objects[static_cast<size_t>(bindings_[i])])) {
      errors.push_back(file_ + ": a reference of the template no longer binds");
    }
  }
  if (errors.size() != errorsBefore) {
    // As for a reading that failed: the half-made tree goes without running a callback.
    scene.Destroy(root);
    scene.EndBuild(root);
    return nullptr;
  }
  scene.EndBuild(root);
  return root;
}

// The reference holds only until the next Add, as growing steps_ may move the steps.
TemplatePrototype::Step& TemplatePrototype::Add(Step::Kind kind, int node) {
  Step& step = steps_.emplace_back();
  step.kind = kind;
  step.node = node;
  return step;
}

void TemplatePrototype::CreateObject(const std::string& name, int parent) {
  Add(Step::Kind::CreateObject, parent).text = name;
  creations_.push_back(steps_.size() - 1);
  // creations_ turns an object number into its step: creating object 2 under object 0 raises count
  // in steps_[creations_[0]].
  if (parent >= 0) ++steps_[creations_[static_cast<size_t>(parent)]].count;
  ++objects_;
}

void TemplatePrototype::SetName(int node, const std::string& name) {
  Add(Step::Kind::SetName, node).text = name;
}

void TemplatePrototype::SetTag(int node, const std::string& tag) {
  Add(Step::Kind::SetTag, node).text = tag;
}

void TemplatePrototype::SetLayer(int node, int layer) {
  Add(Step::Kind::SetLayer, node).number = layer;
}

void TemplatePrototype::SetActive(int node, bool active) {
  Add(Step::Kind::SetActive, node).flag = active;
}

void TemplatePrototype::SetKeepAcrossScenes(int node, bool keep) {
  Add(Step::Kind::SetKeepAcrossScenes, node).flag = keep;
}

void TemplatePrototype::SetPose(int node, Pose key, const glm::vec3& value) {
  Step& step = Add(Step::Kind::SetPose, node);
  step.number = static_cast<int>(key);
  step.vector = value;
}

void TemplatePrototype::AddComponent(int node, const ComponentType& type,
                                     std::unique_ptr<Component> read) {
  // This number is the object's component tally on its CreateObject step; the one set below is the
  // component's index, taken before the push so that it matches its slot in components_.
  ++steps_[creations_[static_cast<size_t>(node)]].number;
  Step& step = Add(Step::Kind::AddComponent, node);
  step.number = static_cast<int>(components_.size());
  step.type = &type;
  componentNode_ = node;
  components_.push_back(std::move(read));
}

void TemplatePrototype::ReadField(const FieldInfo& field, const Json& value, bool namesObjects) {
  // A field that names objects can't be copied, since its callback must bind to the new tree's
  // object; one without a copy function is read again too.
  const bool copied = !namesObjects && field.copy;
  Step& step = Add(copied ? Step::Kind::CopyField : Step::Kind::ReadField, componentNode_);
  step.field = &field;
  step.value = &value;
}

void TemplatePrototype::SetEnabled(bool enabled) {
  Add(Step::Kind::SetEnabled, componentNode_).flag = enabled;
}

void TemplatePrototype::BindTo(int node) {
  bindings_.push_back(node);
}

void TemplatePrototype::Keep(std::shared_ptr<const Json> description) {
  descriptions_.push_back(std::move(description));
}

}  // namespace engine
