/*
 * Checks the render components as data and as members of a scene, without looking at pixels.
 * Templates written as JSON go through ResourceStore::Build, and the tests then read the component
 * fields or ask the store for its content errors. Other tests add components directly, to check
 * the matrix that places a shape and the registry's list of renderers as objects are switched off,
 * on and destroyed.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/WorldText.h"
#include "engine/resources/ResourceStore.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class RenderComponentsTest : public testing_support::EngineFixture {
 protected:
  // Uses EXPECT because the ASSERT macros of gtest need a function that returns void. The root is
  // returned even after an error was reported, so callers test it for null themselves.
  SceneObject* Build(const Json& description) {
    SceneObject* root = ResourceStore::Get().Build(description, "test", nullptr);
    EXPECT_TRUE(ResourceStore::Get().TakeContentErrors().empty());
    return root;
  }
};

TEST_F(RenderComponentsTest, ComponentsLoadFromTemplates) {
  const Json description = {
      {"name", "Gate"},
      {"components",
       {{{"type", "MeshRenderer"},
         {"mesh", "roundedBox"},
         {"color", "#4FE3FF"},
         {"lit", false},
         {"alpha", 0.5},
         {"shadow", true},
         {"shadowSize", 0.8},
         {"size", {0.7, 0.6, 0.06}},
         {"offset", {0, 0.3, 0}}},
        {{"type", "WorldText"}, {"text", "x2"}, {"size", 0.4}, {"color", "#FFFFFF"}},
        {{"type", "Camera"}, {"fieldOfView", 40}, {"skyTop", Json::array({0.2, 0.5, 1.0})}},
        {{"type", "DirectionalLight"}, {"intensity", 0.9}, {"shadowStrength", 0.2}}}}};
  // Fields that are not compared below, such as skyTop and shadowSize, are still covered in part,
  // as Build expects the store to report no content errors.
  SceneObject* gate = Build(description);
  ASSERT_NE(gate, nullptr);
  const auto* mesh = gate->GetComponent<MeshRenderer>();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->mesh, MeshShape::RoundedBox);
  EXPECT_EQ(mesh->color, Rgb(0x4FE3FF));
  EXPECT_FALSE(mesh->lit);
  EXPECT_FLOAT_EQ(mesh->alpha, 0.5f);
  EXPECT_TRUE(mesh->shadow);
  EXPECT_EQ(mesh->size, glm::vec3(0.7f, 0.6f, 0.06f));
  EXPECT_EQ(gate->GetComponent<WorldText>()->text, "x2");
  EXPECT_FLOAT_EQ(gate->GetComponent<Camera>()->fieldOfView, 40.0f);
  EXPECT_FLOAT_EQ(gate->GetComponent<DirectionalLight>()->intensity, 0.9f);
}

TEST_F(RenderComponentsTest, AnUnknownShapeIsAContentError) {
  const Json description = {{"name", "Bad"},
                            {"components", {{{"type", "MeshRenderer"}, {"mesh", "teapot"}}}}};
  // Goes to the store directly, since the fixture's Build would fail on the very error this test
  // wants.
  ResourceStore::Get().Build(description, "test", nullptr);
  EXPECT_FALSE(ResourceStore::Get().TakeContentErrors().empty());
}

TEST_F(RenderComponentsTest, SizeAndOffsetPlaceTheShapeInLocalSpace) {
  SceneObject* o = scene().CreateObject("Unit");
  o->transform().SetPosition({1, 0, 2});
  o->transform().SetLocalScale({2, 2, 2});
  auto* r = o->AddComponent<MeshRenderer>();
  r->size = {0.5f, 1.0f, 0.5f};
  r->offset = {0, 0.5f, 0};
  const glm::mat4 m = r->ShapeToWorld();
  EXPECT_EQ(glm::vec3(m[3]), glm::vec3(1, 1, 2));  // offset scaled by the object
  // Each matrix column is one axis of the shape in world units: 2 × 0.5 = 1 along x and 2 × 1 = 2
  // along y. The offset above works alike: 2 × 0.5 raises the centre to y = 1.
  EXPECT_FLOAT_EQ(glm::length(glm::vec3(m[0])), 1.0f);
  EXPECT_FLOAT_EQ(glm::length(glm::vec3(m[1])), 2.0f);
}

TEST_F(RenderComponentsTest, OnlyEnabledRenderersOnActiveObjectsAreListed) {
  // Held by reference, so the checks below see the one list grow and shrink without fetching it
  // again.
  auto& list = RenderRegistry::Get().List<MeshRenderer>();
  SceneObject* parent = scene().CreateObject("Parent");
  SceneObject* child = scene().CreateObject("Child", parent);
  auto* r = child->AddComponent<MeshRenderer>();
  EXPECT_EQ(list.size(), 1u);
  // Only the parent is switched off; the child's renderer must leave the list because of its
  // ancestor.
  parent->SetActive(false);
  EXPECT_TRUE(list.empty());
  parent->SetActive(true);
  r->SetEnabled(false);
  EXPECT_TRUE(list.empty());
  r->SetEnabled(true);
  EXPECT_EQ(list.size(), 1u);
  Destroy(parent);
  // The list is checked only after a frame has run, so nothing is claimed about it straight after
  // Destroy.
  Frames(1);
  EXPECT_TRUE(list.empty());
}

}  // namespace
