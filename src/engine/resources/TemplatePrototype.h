// TemplatePrototype: a template read once and kept as the steps that build it, so that each
// further instance copies what was read instead of reading the description again.
//
// The store records one the second time a checked template is instantiated (TemplateBuilder in
// Record mode; a template used once is only read): every object it creates, every key it sets on an
// object or its transform, and every component with the fields read into a standalone copy of it. A
// build replays those steps in the order the reading took them, so the instance is the one a
// reading would have made: the same objects, components and field values, children in the same
// order, every component entering the scene (and so each system) at the same point. A field is
// copied from the standalone component; a field that names objects of the tree ({"ref": ...}) is
// read again from its description instead, and bound, once the whole tree exists, to the object the
// recording found.
//
//   auto prototype = TemplatePrototype::Record(store, prefab.data, "Prefabs/Char/Char.json");
//   SceneObject* unit = prototype->Build(parent, errors);
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/ComponentRegistry.h"

namespace engine {

class ResourceStore;
class SceneObject;
class Transform;

class TemplatePrototype {
 public:
  // Reads `description` (its file named `file` in errors) into a prototype. Null when the reading
  // finds an error: the template is then built by reading it each time.
  static std::unique_ptr<TemplatePrototype> Record(ResourceStore& store,
                                                   std::shared_ptr<const Json> description,
                                                   const std::string& file);

  // Creates the tree under `parent` (or at the scene's root), its callbacks run at the end as for
  // a template read. Null, with `errors` filled, when a reference no longer binds.
  SceneObject* Build(SceneObject* parent, std::vector<std::string>& errors) const;

  // The recording, called by the reading in the order it does each thing. Objects are numbered
  // in the order they are created, the root being 0.
  void CreateObject(const std::string& name, int parent);  // parent -1: the root
  void SetName(int node, const std::string& name);
  void SetTag(int node, const std::string& tag);
  void SetLayer(int node, int layer);
  void SetActive(int node, bool active);
  void SetKeepAcrossScenes(int node, bool keep);
  enum class Pose { Position, Rotation, Scale };  // a transform key; rotation in Euler degrees
  void SetPose(int node, Pose key, const glm::vec3& value);
  // What a transform key of a template sets, for a reading and a build alike.
  static void ApplyPose(Transform& transform, Pose key, const glm::vec3& value);
  void AddComponent(int node, const ComponentType& type, std::unique_ptr<Component> read);
  // A field of the component added last, read from `value`; `namesObjects` when its reading
  // asked for objects of the tree to be bound.
  void ReadField(const FieldInfo& field, const Json& value, bool namesObjects);
  void SetEnabled(bool enabled);  // the component added last
  void BindTo(int node);          // the next reference asked for, in the order asked
  void Keep(std::shared_ptr<const Json> description);  // a nested template's, read again

 private:
  struct Step {
    enum class Kind {
      CreateObject,
      SetName,
      SetTag,
      SetLayer,
      SetActive,
      SetKeepAcrossScenes,
      SetPose,
      AddComponent,
      CopyField,
      ReadField,
      SetEnabled,
    };
    Kind kind = Kind::CreateObject;
    int node = -1;   // the object the step acts on (CreateObject: the parent)
    int number = 0;  // layer; pose key; component index; CreateObject: its components
    int count = 0;   // CreateObject: its children
    bool flag = false;
    glm::vec3 vector{0.0f};
    std::string text;  // name, tag
    const ComponentType* type = nullptr;
    const FieldInfo* field = nullptr;
    const Json* value = nullptr;
  };

  Step& Add(Step::Kind kind, int node);

  ResourceStore* store_ = nullptr;
  std::string file_;  // for errors
  std::vector<Step> steps_;
  std::vector<std::unique_ptr<Component>> components_;     // standalone, with their fields read
  std::vector<int> bindings_;                              // the object each reference names
  std::vector<std::shared_ptr<const Json>> descriptions_;  // what ReadField steps point into
  int objects_ = 0;
  std::vector<size_t> creations_;  // each object's CreateObject step, while recording
  int componentNode_ = 0;          // the object of the component added last
};

}  // namespace engine
