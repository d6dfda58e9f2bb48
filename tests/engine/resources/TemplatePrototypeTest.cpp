// Instances built from a template's prototype (the store's Instantiate) against the same
// template read field by field (the store's Build of its description): the same tree, keys,
// poses to the bit, components in the same order with the same values, references to the
// corresponding objects; each instance its own copy; a template read again when it changed.
#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <sstream>

#include "ResourceFixture.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace resources_test {
namespace {

using engine::SceneObject;

// Where `object` sits below `root` ("" for the root, "-" for nothing, "outside" elsewhere).
std::string PathBelow(const SceneObject* object, const SceneObject& root) {
  if (object == nullptr) return "-";
  std::string path;
  for (const SceneObject* o = object; o != &root; o = o->parent()) {
    if (o == nullptr) return "outside";
    path = "/" + o->name() + path;
  }
  return path.empty() ? "." : path;
}

template <class T>
std::string PathBelow(const engine::Ref<T>& ref, const SceneObject& root) {
  if constexpr (std::is_same_v<T, SceneObject>) {
    return PathBelow(ref.get(), root);
  } else {
    return ref ? PathBelow(&ref->object(), root) + "#" : "-";
  }
}

void Bits(std::ostringstream& out, const float* values, int count) {
  for (int i = 0; i < count; ++i) out << std::hex << std::bit_cast<uint32_t>(values[i]) << ' ';
  out << std::dec;
}

void DescribeTower(std::ostringstream& out, const TestTower& t, const SceneObject& root) {
  out << static_cast<int>(t.lane) << ' ' << t.health << ' ' << t.speed << ' ' << t.armed << ' '
      << t.label << ' ';
  Bits(out, &t.offset.x, 3);
  Bits(out, &t.tint.r, 4);
  for (int w : t.waves) out << w << ',';
  Bits(out, t.weights.data(), 3);
  out << PathBelow(t.spawnPos, root) << ' ' << PathBelow(t.enemy, root) << ' ';
  for (const auto& n : t.neighbours) out << PathBelow(n, root) << ',';
  out << PathBelow(t.guardHead, root) << ' ' << PathBelow(t.guardMarker, root) << ' '
      << t.character.path << ' ' << t.character.data.get() << ' ' << t.clip.get() << ' '
      << t.createCalls << t.refsSetAtCreate;
}

// Everything a reading sets, object by object in creation order.
void Describe(std::ostringstream& out, const SceneObject& object, const SceneObject& root) {
  const engine::Transform& t = object.transform();
  out << PathBelow(&object, root) << " id+" << object.InstanceId() - root.InstanceId() << ' '
      << object.tag() << ' ' << object.layer() << ' ' << object.activeSelf() << ' '
      << object.keepAcrossScenes << " pose ";
  Bits(out, &t.localPosition().x, 3);
  Bits(out, &t.localRotation().x, 4);
  Bits(out, &t.localScale().x, 3);
  out << '\n';
  for (const engine::Component* c : object.GetComponents<engine::Component>()) {
    out << "  " << engine::ComponentRegistry::Get().NameOf(*c) << ' ' << c->enabled() << ' ';
    if (const auto* tower = dynamic_cast<const TestTower*>(c)) DescribeTower(out, *tower, root);
    if (const auto* marker = dynamic_cast<const TestMarker*>(c)) out << marker->value;
    out << '\n';
  }
  for (const SceneObject* child : object.children()) Describe(out, *child, root);
}

std::string Describe(const SceneObject* root) {
  if (root == nullptr) return "null";
  std::ostringstream out;
  Describe(out, *root, *root);
  return out.str();
}

class TemplatePrototypeTest : public ResourceFixture {
 protected:
  // The template read afresh, as every instance was built before prototypes.
  SceneObject* Read(const std::string& path) {
    const engine::Prefab prefab = store().LoadTemplate(path);
    return prefab.IsValid() ? store().Build(*prefab.data, path + ".json", nullptr) : nullptr;
  }
};

TEST_F(TemplatePrototypeTest, AnInstanceIsTheTemplateAsReadFieldByField) {
  UseScratchRoot();
  WriteFile("Clips/Hit.txt", "hit");
  WriteFile("Prefabs/Unit.json", R"({
    "name": "Unit", "tag": "Unit", "layer": 3, "keepAcrossScenes": true,
    "transform": { "position": [0, 0.1, 0], "rotation": [9, -6, -8], "scale": [2, 2, 2] },
    "components": [ { "type": "TestMarker", "value": 7, "enabled": false } ],
    "children": [ { "name": "Body", "children": [ { "name": "Head" } ] } ] })");
  WriteFile("Prefabs/Tower.json", R"({
    "name": "Tower", "tag": "Tower", "transform": { "rotation": [0, 33.3, 0.1] },
    "components": [
      { "type": "TestMarker", "value": 1 },
      { "type": "TestTower", "lane": "LEFT", "health": 500, "speed": 1.5, "armed": true,
        "label": "left", "offset": [1, 2, 3], "tint": "#FF8000", "waves": [1, 2, 3],
        "weights": [0.5, 0.25], "spawnPos": { "ref": "Spot" }, "enemy": { "ref": "/Enemy" },
        "neighbours": [ { "ref": "/" }, { "ref": "Enemy" } ],
        "guardHead": { "ref": "Guard/Body/Head" }, "guardMarker": { "ref": "/Guard" },
        "character": { "template": "Prefabs/Unit" }, "clip": { "clip": "Clips/Hit" } } ],
    "children": [
      { "name": "Spot", "transform": { "position": [0, 0, 0.4] } },
      { "name": "Enemy", "active": false,
        "components": [ { "type": "TestTower", "lane": "RIGHT", "enemy": { "ref": "/" } } ] },
      { "template": "Prefabs/Unit", "name": "Guard", "active": false,
        "transform": { "position": [0.5, 0, 0] } },
      { "template": "Prefabs/Unit" } ] })");

  const std::string read = Describe(Read("Prefabs/Tower"));
  ASSERT_NE(read, "null");
  EXPECT_NE(read.find("/Guard/Body/Head"), std::string::npos);  // the refs were resolved
  // The first instance is read, the second records the prototype, the next only replay it.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Describe(store().Instantiate("Prefabs/Tower")), read);
  EXPECT_TRUE(store().TakeContentErrors().empty());
}

TEST_F(TemplatePrototypeTest, EachInstanceHasItsOwnValues) {
  ASSERT_NE(store().Instantiate("Prefabs/Tower"), nullptr);  // read; the next ones are copies
  SceneObject* first = store().Instantiate("Prefabs/Tower");
  ASSERT_NE(first, nullptr);
  const std::string before = Describe(first);
  auto* tower = first->GetComponent<TestTower>();
  tower->waves.push_back(99);
  tower->label = "changed";
  tower->spawnPos = nullptr;
  SceneObject* second = store().Instantiate("Prefabs/Tower");
  // The same as the first was when new, apart from where it stands among the objects.
  EXPECT_EQ(Describe(second), before);
  EXPECT_EQ(second->GetComponent<TestTower>()->spawnPos.get(), second->Find("SpawnPos"));
}

TEST_F(TemplatePrototypeTest, ANestedTemplateForgottenAndChangedIsReadAgain) {
  UseScratchRoot();
  WriteFile("Prefabs/Inner.json", R"({ "name": "Inner", "components": [
    { "type": "TestMarker", "value": 1 } ] })");
  WriteFile("Prefabs/Outer.json", R"({ "name": "Outer", "children": [
    { "template": "Prefabs/Inner" } ] })");
  store().Instantiate("Prefabs/Outer");
  SceneObject* before = store().Instantiate("Prefabs/Outer");  // from the prototype
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->Find("Inner")->GetComponent<TestMarker>()->value, 1);

  // Changed on disk behind the store's back, then forgotten as a stage is.
  std::ofstream(scratch_ / "Prefabs/Inner.json")
      << R"({ "name": "Inner", "components": [ { "type": "TestMarker", "value": 2 } ] })";
  store().ForgetTemplate("Prefabs/Inner");
  store().Instantiate("Prefabs/Outer");
  SceneObject* after = store().Instantiate("Prefabs/Outer");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->Find("Inner")->GetComponent<TestMarker>()->value, 2);
  EXPECT_EQ(Describe(after), Describe(Read("Prefabs/Outer")));
}

}  // namespace
}  // namespace resources_test
