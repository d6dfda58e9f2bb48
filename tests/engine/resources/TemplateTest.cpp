// Templates read into live objects: every field kind, references (relative, from the root,
// into a nested template), nested templates with overrides, template fields, and where the
// new tree goes.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "ResourceFixture.h"
#include "engine/scene/Scene.h"

namespace resources_test {
namespace {

using engine::SceneObject;

// Instantiates the sample templates and checks the live objects that result: field values,
// resolved references, nested templates, poses and creation callbacks. The tests set no scratch
// root, so they depend on the content the fixture provides, and the expected numbers must change
// together with those sample files. Most go through the store's Instantiate, by path or by prefab;
// the last two pass in JSON parsed in code. Vectors are compared by this helper, which allows a
// difference of 1e-4 on each axis to absorb rounding in the transform maths.
bool Near(const glm::vec3& a, const glm::vec3& b) {
  return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

class TemplateTest : public ResourceFixture {};

TEST_F(TemplateTest, ReadsEveryFieldKind) {
  SceneObject* tower = store().Instantiate("Prefabs/Tower");
  ASSERT_NE(tower, nullptr);
  // Checked before the fields, so that a mistake in the sample content shows up as such and not
  // only as a wrong value further down.
  EXPECT_TRUE(store().TakeContentErrors().empty());
  auto* t = tower->GetComponent<TestTower>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->lane, TestLane::LEFT);
  EXPECT_EQ(t->health, 500);
  EXPECT_FLOAT_EQ(t->speed, 1.5f);
  EXPECT_TRUE(t->armed);
  EXPECT_EQ(t->label, "left");
  EXPECT_TRUE(Near(t->offset, {1, 2, 3}));
  EXPECT_FLOAT_EQ(t->tint.r, 1.0f);
  // 128 / 255 is about 0.50196, so the tight tolerance tells a colour byte divided by 255 from a
  // plain 0.5.
  EXPECT_NEAR(t->tint.g, 128.0f / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(t->tint.a, 1.0f);
  EXPECT_EQ(t->waves, (std::vector<int>{1, 2, 3}));
  // Exact comparison works here because 0.5, 0.25 and 0 have exact float representations.
  EXPECT_EQ(t->weights, (std::array<float, 3>{0.5f, 0.25f, 0.0f}));  // the rest stays default
  ASSERT_NE(t->clip, nullptr);
  EXPECT_EQ(t->clip->path, "Clips/Hit");
  // A template field keeps the path and the loaded template, not an instance; objects appear only
  // when it is instantiated.
  EXPECT_EQ(t->character.path, "Prefabs/Unit");
  EXPECT_TRUE(t->character.IsValid());
}

// References are compared by address with what Find returns, so an object of the same name
// elsewhere would not pass.
TEST_F(TemplateTest, ResolvesReferencesFromTheHolderAndFromTheRoot) {
  SceneObject* tower = store().Instantiate("Prefabs/Tower");
  ASSERT_NE(tower, nullptr);
  auto* t = tower->GetComponent<TestTower>();
  SceneObject* enemy = tower->Find("Enemy");
  ASSERT_NE(enemy, nullptr);
  // Enemy is inactive in this template, yet its component can still be found and be the target of
  // a reference.
  auto* enemyTower = enemy->GetComponent<TestTower>();

  EXPECT_EQ(t->spawnPos.get(), tower->Find("SpawnPos"));
  EXPECT_EQ(t->enemy.get(), enemyTower);
  ASSERT_EQ(t->neighbours.size(), 2u);
  EXPECT_EQ(t->neighbours[0].get(), t);  // "/" is the root itself
  EXPECT_EQ(t->neighbours[1].get(), enemyTower);
  EXPECT_EQ(enemyTower->enemy.get(), t);  // "/" from a child is still the template's root
  EXPECT_EQ(enemyTower->lane, TestLane::RIGHT);
}

// The two references differ in kind: guardHead points at an object two levels inside the nested
// template, while guardMarker points at a component on that template's root.
TEST_F(TemplateTest, ReferencesReachIntoANestedTemplate) {
  SceneObject* tower = store().Instantiate("Prefabs/Tower");
  ASSERT_NE(tower, nullptr);
  auto* t = tower->GetComponent<TestTower>();
  SceneObject* guard = tower->Find("Guard");
  ASSERT_NE(guard, nullptr);
  EXPECT_EQ(t->guardHead.get(), guard->Find("Body/Head"));
  EXPECT_EQ(t->guardMarker.get(), guard->GetComponent<TestMarker>());
}

// Only the position comes from the override. Tag, layer, scale and component values come from the
// nested template, so overriding one part of a transform must not reset the others.
TEST_F(TemplateTest, ANestedTemplateTakesItsOverridesAndKeepsTheRest) {
  SceneObject* tower = store().Instantiate("Prefabs/Tower");
  ASSERT_NE(tower, nullptr);
  SceneObject* guard = tower->Find("Guard");
  ASSERT_NE(guard, nullptr);
  EXPECT_EQ(guard->tag(), "Unit");
  EXPECT_EQ(guard->layer(), 3);
  EXPECT_TRUE(Near(guard->transform().localPosition(), {0.5f, 0, 0}));
  EXPECT_TRUE(Near(guard->transform().localScale(), {2, 2, 2}));  // not overridden
  EXPECT_EQ(guard->GetComponent<TestMarker>()->value, 7);
  EXPECT_NE(guard->Find("Body/Head"), nullptr);
}

// Three levels take part: the field, the tower nested in it and the tower's own children.
// References written in the tower resolve against the tower, and the field's Watcher can still
// reach inside it.
TEST_F(TemplateTest, NestedTemplatesAndTheirReferencesWorkInsideAnotherTemplate) {
  SceneObject* field = store().Instantiate("Scenes/Field");
  ASSERT_NE(field, nullptr);
  SceneObject* mid = field->Find("TowerMid");
  ASSERT_NE(mid, nullptr);
  auto* midTower = mid->GetComponent<TestTower>();
  // Inside the nested tower, "/" is the tower, not the field.
  EXPECT_EQ(midTower->enemy.get(), mid->Find("Enemy")->GetComponent<TestTower>());
  EXPECT_EQ(midTower->spawnPos.get(), mid->Find("SpawnPos"));
  auto* watcher = field->Find("Watcher")->GetComponent<TestTower>();
  EXPECT_EQ(watcher->enemy.get(), mid->Find("Enemy")->GetComponent<TestTower>());
}

TEST_F(TemplateTest, KeepsNamesTagsActiveFlagsAndSiblingOrder) {
  SceneObject* tower = store().Instantiate("Prefabs/Tower");
  ASSERT_NE(tower, nullptr);
  // The name comes from the template's content, not from its path, which ends in "Tower".
  EXPECT_EQ(tower->name(), "TowerLeft");
  EXPECT_EQ(tower->tag(), "Tower");
  // ASSERT, because the next lines index the children. Guard is a nested template and still keeps
  // its place after the plain children.
  ASSERT_EQ(tower->ChildCount(), 3);
  EXPECT_EQ(tower->Child(0)->name(), "SpawnPos");
  EXPECT_EQ(tower->Child(1)->name(), "Enemy");
  EXPECT_EQ(tower->Child(2)->name(), "Guard");
  EXPECT_FALSE(tower->Find("Enemy")->activeSelf());
}

// refsSetAtCreate records what the component saw during its creation callback, so it is true only
// if references were bound before any callback ran on it.
TEST_F(TemplateTest, CreationCallbacksRunOnceTheWholeTreeIsBound) {
  SceneObject* tower = store().Instantiate("Prefabs/Tower");
  ASSERT_NE(tower, nullptr);
  auto* t = tower->GetComponent<TestTower>();
  EXPECT_EQ(t->createCalls, 1);
  EXPECT_TRUE(t->refsSetAtCreate);
  // The inactive child waits for its first activation.
  auto* enemy = tower->Find("Enemy")->GetComponent<TestTower>();
  // Instantiate leaves the inactive child at zero calls, and the first activation brings it to
  // exactly one.
  EXPECT_EQ(enemy->createCalls, 0);
  tower->Find("Enemy")->SetActive(true);
  EXPECT_EQ(enemy->createCalls, 1);
}

TEST_F(TemplateTest, AtTheRootTheTemplatePoseIsTheWorldPose) {
  SceneObject* tower = store().Instantiate("Prefabs/Tower");
  ASSERT_NE(tower, nullptr);
  EXPECT_EQ(tower->parent(), nullptr);
  EXPECT_TRUE(Near(tower->transform().position(), {-1.1f, 0, -3.3f}));
  EXPECT_TRUE(Near(tower->transform().eulerAngles(), {0, 90, 0}));
}

// The parent's transform applies on top of the template's. The local height 0.1 times the parent's
// scale 3 gives 0.3, the turn about y leaves that axis alone, and the parent's x of 10 is added,
// hence (10, 0.3, 0). The scales multiply: 2 * 3 = 6.
TEST_F(TemplateTest, UnderAParentTheTemplateKeepsItsLocalPose) {
  SceneObject* parent = scene().CreateObject("Holder");
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalEulerAngles({0, 90, 0});
  parent->transform().SetLocalScale({3, 3, 3});
  SceneObject* unit = store().Instantiate("Prefabs/Unit", parent);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->parent(), parent);
  EXPECT_EQ(parent->Child(0), unit);
  EXPECT_TRUE(Near(unit->transform().localPosition(), {0, 0.1f, 0}));
  EXPECT_TRUE(Near(unit->transform().localScale(), {2, 2, 2}));
  EXPECT_TRUE(Near(unit->transform().position(), {10, 0.3f, 0}));
  EXPECT_TRUE(Near(unit->transform().lossyScale(), {6, 6, 6}));
}

// The tower itself is active, but its parent holds it back. The references must survive the wait,
// since they are checked as the callback saw them when the parent was switched on.
TEST_F(TemplateTest, UnderAnInactiveParentNothingIsCreatedUntilItIsActive) {
  SceneObject* parent = scene().CreateObject("Holder");
  parent->SetActive(false);
  SceneObject* tower = store().Instantiate("Prefabs/Tower", parent);
  ASSERT_NE(tower, nullptr);
  auto* t = tower->GetComponent<TestTower>();
  EXPECT_EQ(t->createCalls, 0);
  parent->SetActive(true);
  EXPECT_EQ(t->createCalls, 1);
  EXPECT_TRUE(t->refsSetAtCreate);
}

// Allowed because a template field builds nothing by itself. Nesting a template in its own
// children would never end, and is a content error.
TEST_F(TemplateTest, ATemplateFieldMayNameItsOwnTemplate) {
  const engine::Prefab spawner = store().LoadTemplate("Prefabs/Spawner");
  ASSERT_TRUE(spawner.IsValid());
  SceneObject* first = store().Instantiate(spawner);
  ASSERT_NE(first, nullptr);
  // A reference into the first instance's component, so that instance has to stay alive while it
  // is used.
  const engine::Prefab& inner = first->GetComponent<TestTower>()->character;
  ASSERT_TRUE(inner.IsValid());
  SceneObject* second = store().Instantiate(inner);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->name(), "Spawner");
  EXPECT_TRUE(store().TakeContentErrors().empty());
}

TEST_F(TemplateTest, LoadingTwiceGivesTheSameTemplateAndEachInstanceIsNew) {
  const engine::Prefab a = store().LoadTemplate("Prefabs/Unit");
  const engine::Prefab b = store().LoadTemplate("Prefabs/Unit");
  // Compares the shared pointers, not the text: the second load returns the description already
  // held.
  EXPECT_EQ(a.data, b.data);
  SceneObject* one = store().Instantiate(a);
  SceneObject* two = store().Instantiate(b);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_NE(one, two);
  EXPECT_NE(one->InstanceId(), two->InstanceId());
}

TEST_F(TemplateTest, BuildsADescriptionMadeInCode) {
  const engine::Json description = engine::Json::parse(R"({
    "name": "Made",
    "components": [ { "type": "TestTower", "spawnPos": { "ref": "Spot" } } ],
    "children": [ { "name": "Spot" } ] })");
  // The second argument stands where a file name would in error lines, and the null parent puts
  // the tree at the scene's root.
  SceneObject* made = store().Build(description, "code", nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetComponent<TestTower>()->spawnPos.get(), made->Find("Spot"));
}

// The prefab is put together by hand and never passes through LoadTemplate, so Instantiate has to
// find the unknown component type itself before it creates any object.
TEST_F(TemplateTest, AnUncheckedPrefabIsCheckedBeforeItIsBuilt) {
  engine::Prefab handMade;
  handMade.path = "Prefabs/HandMade";
  handMade.data = std::make_shared<const engine::Json>(
      engine::Json::parse(R"({ "name": "Bad", "components": [ { "type": "NoSuchType" } ] })"));
  EXPECT_EQ(store().Instantiate(handMade), nullptr);
  EXPECT_EQ(scene().LiveObjectCount(), 0);
  const auto errors = store().TakeContentErrors();
  ASSERT_EQ(errors.size(), 1u);
  // The file name in the message is the prefab's path with ".json" added, even though the
  // description was parsed from a string.
  EXPECT_EQ(errors[0],
            "Prefabs/HandMade.json: Bad.components[0]: unknown component type \"NoSuchType\"");
}

}  // namespace
}  // namespace resources_test
