// Components, an enumeration and a resource type that the resource store tests read from their
// fixture templates (tests/engine/resources/assets/).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Color.h"
#include "engine/resources/Prefab.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace resources_test {

enum class TestLane { LEFT, MID, RIGHT };

// A resource kind with a loader: "Clips/Hit" loads when Clips/Hit.txt exists.
struct TestClip {
  std::string path;
};
void RegisterTestClipLoader();

class TestMarker : public engine::Component {
 public:
  int value = 0;
};

class TestTower : public engine::Component {
 public:
  TestLane lane = TestLane::MID;
  int health = 0;
  float speed = 0.0f;
  bool armed = false;
  std::string label;
  glm::vec3 offset{0.0f};
  engine::Color tint{0.0f};
  std::vector<int> waves;
  std::array<float, 3> weights{};
  engine::Ref<engine::SceneObject> spawnPos;
  engine::Ref<TestTower> enemy;
  std::vector<engine::Ref<TestTower>> neighbours;
  engine::Ref<engine::SceneObject> guardHead;
  engine::Ref<TestMarker> guardMarker;
  engine::Prefab character;
  std::shared_ptr<TestClip> clip;

  // What the callbacks saw.
  int createCalls = 0;
  bool refsSetAtCreate = false;
  void OnCreate() override {
    ++createCalls;
    refsSetAtCreate = static_cast<bool>(spawnPos);
  }
};

}  // namespace resources_test
