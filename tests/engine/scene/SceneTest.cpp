#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Check.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> journal;

class Recorder : public Component {
 public:
  explicit Recorder(std::string name = "r") : name_(std::move(name)) {}
  void OnCreate() override { journal.push_back(name_ + ":create"); }
  void OnEnable() override { journal.push_back(name_ + ":enable"); }
  void OnFirstFrame() override { journal.push_back(name_ + ":first"); }
  void OnFrame() override { journal.push_back(name_ + ":frame"); }
  void OnDisable() override { journal.push_back(name_ + ":disable"); }
  void OnDestroy() override { journal.push_back(name_ + ":destroy"); }

 private:
  std::string name_;
};

class Other : public Component {};

// Switches another tree on or off as it is itself switched on or off.
class Switcher : public Component {
 public:
  SceneObject* target = nullptr;
  void OnEnable() override {
    if (target) target->SetActive(true);
  }
  void OnDisable() override {
    if (target) target->SetActive(false);
  }
};

class SceneTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    journal.clear();
  }
};

TEST_F(SceneTest, CallbacksRunInFrameOrder) {
  SceneObject* o = CreateObject("o");
  o->AddComponent<Recorder>("a");
  EXPECT_EQ(journal, (std::vector<std::string>{"a:create", "a:enable"}));
  Frames(2);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"a:create", "a:enable", "a:first", "a:frame", "a:frame"}));
}

TEST_F(SceneTest, CreateWaitsForFirstActivation) {
  SceneObject* o = CreateObject("o");
  o->SetActive(false);
  o->AddComponent<Recorder>("a");
  EXPECT_TRUE(journal.empty());
  Frames(1);
  EXPECT_TRUE(journal.empty());
  o->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:create", "a:enable"}));
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:create", "a:enable", "a:disable", "a:enable"}));
}

TEST_F(SceneTest, DeactivatingParentDisablesChildrenButNotInactiveOnes) {
  SceneObject* parent = CreateObject("p");
  SceneObject* child = CreateObject("c", parent);
  SceneObject* hidden = CreateObject("h", parent);
  child->AddComponent<Recorder>("c");
  hidden->SetActive(false);
  hidden->AddComponent<Recorder>("h");
  journal.clear();
  parent->SetActive(false);
  EXPECT_EQ(journal, (std::vector<std::string>{"c:disable"}));
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_TRUE(child->activeSelf());
}

TEST_F(SceneTest, ASwitchInsideASwitchFinishesBothTrees) {
  SceneObject* outer = CreateObject("outer");
  SceneObject* first = CreateObject("first", outer);
  SceneObject* last = CreateObject("last", outer);
  SceneObject* inner = CreateObject("inner");
  SceneObject* innerChild = CreateObject("innerChild", inner);
  inner->AddComponent<Recorder>("i");
  innerChild->AddComponent<Recorder>("ic");
  first->AddComponent<Switcher>()->target = inner;
  last->AddComponent<Recorder>("l");
  journal.clear();
  outer->SetActive(false);
  outer->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"i:disable", "ic:disable", "l:disable", "i:enable",
                                               "ic:enable", "l:enable"}));
}

TEST_F(SceneTest, DestroyRemovesAtEndOfFrameAndRefsReadNull) {
  SceneObject* parent = CreateObject("p");
  SceneObject* child = CreateObject("c", parent);
  Recorder* rec = child->AddComponent<Recorder>("c");
  Ref<SceneObject> parentRef(parent);
  Ref<Recorder> recRef(rec);
  Frames(1);
  journal.clear();
  Destroy(parent);
  EXPECT_TRUE(parentRef);  // still present until the end of the frame
  EXPECT_TRUE(parent->IsDestroyed());
  Frames(1);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(recRef);
  EXPECT_EQ(journal, (std::vector<std::string>{"c:frame", "c:disable", "c:destroy"}));
  EXPECT_EQ(scene().LiveObjectCount(), 0);
}

// Many siblings going in one frame, a child before its parent, and a later removal that looks
// back at one already gone.
class Watcher : public Component {
 public:
  Ref<SceneObject> watched;
  void OnDestroy() override { journal.push_back(watched ? "still there" : "gone"); }
};

TEST_F(SceneTest, ManyRemovalsInOneFrameKeepSiblingOrder) {
  SceneObject* stage = CreateObject("stage");
  std::vector<SceneObject*> units;
  for (int i = 0; i < 10; ++i) units.push_back(CreateObject("u" + std::to_string(i), stage));
  SceneObject* inner = CreateObject("inner", units[4]);
  units[7]->AddComponent<Watcher>()->watched = Ref<SceneObject>(units[2]);
  Frames(1);
  journal.clear();
  for (int i : {2, 7, 5}) Destroy(units[i]);
  Destroy(inner);
  Destroy(units[4]);  // the parent of inner, in the same frame
  Frames(1);
  std::vector<std::string> left;
  for (SceneObject* c : stage->children()) left.push_back(c->name());
  EXPECT_EQ(left, (std::vector<std::string>{"u0", "u1", "u3", "u6", "u8", "u9"}));
  EXPECT_EQ(journal, (std::vector<std::string>{"gone"}));
  EXPECT_EQ(scene().LiveObjectCount(), 7);
}

TEST_F(SceneTest, StaleRefStaysNullWhenSlotIsReused) {
  Ref<SceneObject> old(CreateObject("a"));
  Destroy(old.get());
  Frames(1);
  SceneObject* fresh = CreateObject("b");
  EXPECT_FALSE(old);
  EXPECT_TRUE(Ref<SceneObject>(fresh));
  EXPECT_NE(fresh->InstanceId(), 0);
#if LANEFALL_CHECKS
  // Going through it is a mistake, caught where it happens; so is an empty one.
  EXPECT_DEATH((void)old->name(), "target is gone");
  EXPECT_DEATH((void)*Ref<SceneObject>(), "target is gone");
#endif
}

TEST_F(SceneTest, ComponentSearchIsDepthFirstOverActiveObjects) {
  SceneObject* root = CreateObject("root");
  SceneObject* a = CreateObject("a", root);
  SceneObject* a1 = CreateObject("a1", a);
  SceneObject* b = CreateObject("b", root);
  Other* inA1 = a1->AddComponent<Other>();
  Other* inB = b->AddComponent<Other>();
  EXPECT_EQ(root->GetComponentInChildren<Other>(), inA1);
  EXPECT_EQ(root->GetComponentsInChildren<Other>(), (std::vector<Other*>{inA1, inB}));
  a->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Other>(), inB);
  EXPECT_EQ(root->GetComponentsInChildren<Other>(true), (std::vector<Other*>{inA1, inB}));
  EXPECT_EQ(scene().FindObjectOfType<Other>(), inB);
}

TEST_F(SceneTest, SiblingOrderAndFind) {
  SceneObject* root = CreateObject("Canvas");
  SceneObject* a = CreateObject("A", root);
  SceneObject* b = CreateObject("B", root);
  CreateObject("Deep", b);
  a->SetAsLastSibling();
  EXPECT_EQ(root->Child(0), b);
  EXPECT_EQ(root->Child(1), a);
  EXPECT_EQ(a->SiblingIndex(), 1);
  EXPECT_EQ(scene().FindObject("Canvas/B/Deep"), b->Child(0));
  EXPECT_EQ(scene().FindObject("/Canvas/B/Deep"), b->Child(0));
  EXPECT_EQ(scene().FindObject("Canvas/Missing"), nullptr);
}

TEST_F(SceneTest, ObjectsCreatedDuringFrameJoinNextFrame) {
  class Spawner : public Component {
   public:
    void OnFrame() override {
      if (!spawned) CreateObject("x")->AddComponent<Recorder>("x");
      spawned = true;
    }
    bool spawned = false;
  };
  CreateObject("s")->AddComponent<Spawner>();
  Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"x:create", "x:enable"}));
  Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"x:create", "x:enable", "x:first", "x:frame"}));
}

TEST_F(SceneTest, WorldPoseFollowsParent) {
  SceneObject* parent = CreateObject("p");
  SceneObject* child = CreateObject("c", parent);
  parent->transform().SetLocalPosition({1, 0, 0});
  parent->transform().SetLocalEulerAngles({0, 90, 0});
  child->transform().SetLocalPosition({0, 0, 1});
  const glm::vec3 p = child->transform().position();
  EXPECT_NEAR(p.x, 2.0f, 1e-5f);
  EXPECT_NEAR(p.z, 0.0f, 1e-5f);
  child->SetParent(nullptr, true);
  EXPECT_NEAR(child->transform().localPosition().x, 2.0f, 1e-5f);
}

TEST_F(SceneTest, AMovedOrTurnedParentMovesItsChildrenOnceTheirPoseWasRead) {
  SceneObject* parent = CreateObject("p");
  SceneObject* child = CreateObject("c", parent);
  SceneObject* grandchild = CreateObject("g", child);
  child->transform().SetLocalPosition({0, 0, 1});
  grandchild->transform().SetLocalPosition({0, 0, 1});
  // Read first, so that every cached pose is clean before each change.
  EXPECT_NEAR(grandchild->transform().position().z, 2.0f, 1e-5f);
  const glm::quat start = grandchild->transform().rotation();
  EXPECT_NEAR(glm::angle(start), 0.0f, 1e-5f);
  parent->transform().SetLocalPosition({3, 0, 0});
  EXPECT_NEAR(grandchild->transform().position().x, 3.0f, 1e-5f);
  parent->transform().SetLocalEulerAngles({0, 90, 0});
  // Only the rotation is read before the next change: the matrices stay stale meanwhile.
  EXPECT_NEAR(glm::degrees(glm::angle(grandchild->transform().rotation())), 90.0f, 1e-3f);
  child->transform().SetLocalEulerAngles({0, 90, 0});
  EXPECT_NEAR(glm::degrees(glm::angle(grandchild->transform().rotation())), 180.0f, 1e-3f);
  const glm::vec3 p = grandchild->transform().position();
  EXPECT_NEAR(p.x, 4.0f, 1e-4f);  // one unit along the turned child, then one more turned again
  EXPECT_NEAR(p.z, -1.0f, 1e-4f);
  // A new parent's pose reaches the child too.
  SceneObject* other = CreateObject("o");
  other->transform().SetLocalPosition({0, 5, 0});
  child->SetParent(other);
  EXPECT_NEAR(grandchild->transform().position().y, 5.0f, 1e-5f);
}

// A move marks the children once; while they stay unread the next moves skip them. Whatever
// is read in between, every child and grandchild then follows the latest move.
TEST_F(SceneTest, ChildrenLeftUnreadBetweenMovesStillFollowTheLastOne) {
  SceneObject* parent = CreateObject("p");
  SceneObject* a = CreateObject("a", parent);
  SceneObject* b = CreateObject("b", parent);
  SceneObject* grandchild = CreateObject("g", b);
  auto x = [](SceneObject* o) { return o->transform().position().x; };
  for (float step = 1.0f; step <= 3.0f; step += 1.0f) {
    parent->transform().SetLocalPosition({step, 0, 0});  // a, b and g not read
  }
  EXPECT_NEAR(x(a), 3.0f, 1e-5f);  // a read again: the next move must reach it
  parent->transform().SetLocalPosition({4, 0, 0});
  EXPECT_NEAR(x(a), 4.0f, 1e-5f);
  EXPECT_NEAR(x(grandchild), 4.0f, 1e-5f);  // read through b, which is fresh again too
  parent->transform().SetLocalPosition({5, 0, 0});
  parent->transform().SetLocalPosition({6, 0, 0});
  EXPECT_NEAR(x(b), 6.0f, 1e-5f);
  EXPECT_NEAR(x(grandchild), 6.0f, 1e-5f);
  // A child that joins a parent whose children are all stale is reached by its moves too.
  SceneObject* late = CreateObject("late");
  EXPECT_NEAR(x(late), 0.0f, 1e-5f);
  late->SetParent(parent, false);
  parent->transform().SetLocalPosition({7, 0, 0});
  EXPECT_NEAR(x(late), 7.0f, 1e-5f);
}

TEST_F(SceneTest, EulerAnglesRoundTrip) {
  for (glm::vec3 e : {glm::vec3(50, 0, 0), glm::vec3(10, 200, 30), glm::vec3(0, 90, 0)}) {
    const glm::vec3 back = Transform::QuatToEuler(Transform::EulerToQuat(e));
    const glm::quat a = Transform::EulerToQuat(e), b = Transform::EulerToQuat(back);
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
  }
}

// The written-out turn is yaw * pitch * roll as three single-axis turns multiplied, value for
// value (a zero's sign aside), with turns missing on some axes too.
TEST_F(SceneTest, EulerTurnIsTheProductOfItsThreeAxisTurns) {
  const glm::vec3 cases[] = {{0, 0, 0},     {9, -6, -8},      {13, 0, 0},
                             {0, 360, 0},   {0, 0, 30},       {-90, 45, 0},
                             {0, 200, -75}, {370, -181, 725}, {1e-3f, 0, 1e-3f}};
  for (const glm::vec3& e : cases) {
    const glm::vec3 r = glm::radians(e);
    const glm::quat expected = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                               glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                               glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    const glm::quat q = Transform::EulerToQuat(e);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(q[i], expected[i]) << e.x << "," << e.y << "," << e.z << " component " << i;
    }
  }
}

// A unit's behaviour with its own per-step callbacks keeps them while the parts of the same
// unit that have none drop out of the call lists; a part removed meanwhile is not called.
class Stepper : public Component {
 public:
  explicit Stepper(std::string name) : name_(std::move(name)) {}
  void OnFixedStep() override { journal.push_back(name_ + ":step"); }
  void OnFrame() override { journal.push_back(name_ + ":frame"); }

 private:
  std::string name_;
};

TEST_F(SceneTest, OnlyComponentsWithTheirOwnCallbacksAreCalledEachFrame) {
  SceneObject* o = CreateObject("o");
  o->AddComponent<Other>();
  Stepper* a = o->AddComponent<Stepper>("a");
  o->AddComponent<Other>();
  o->AddComponent<Stepper>("b");
  Frames(3);
  Destroy(a);
  Frames(1);
  SceneObject* late = CreateObject("late");
  late->AddComponent<Stepper>("c");
  journal.clear();
  Frames(3);  // 0.05 s: two or three fixed steps
  auto count = [](const char* entry) { return std::count(journal.begin(), journal.end(), entry); };
  EXPECT_EQ(count("a:frame") + count("a:step"), 0);
  EXPECT_EQ(count("b:frame"), 3);
  EXPECT_EQ(count("c:frame"), 3);
  EXPECT_GE(count("b:step"), 2);
  EXPECT_EQ(count("c:step"), count("b:step"));
}

TEST_F(SceneTest, PositionAndRotationSetTogetherUnderAMovingParent) {
  SceneObject* parent = CreateObject("p");
  SceneObject* child = CreateObject("c", parent);
  SceneObject* sibling = CreateObject("s", parent);
  parent->transform().SetLocalScale({2, 2, 2});
  struct Case {
    glm::vec3 at;
    float yaw;
  };
  // The parent's cached inverses must follow its moves and its turns, also while a second
  // child is placed from the same ones.
  for (const Case& c :
       {Case{{1, 0, 0}, 90}, Case{{-3, 1, 2}, 90}, Case{{-3, 1, 2}, -40}, Case{{0, 0, 0}, 0}}) {
    parent->transform().SetLocalPosition(c.at);
    parent->transform().SetLocalEulerAngles({0, c.yaw, 0});
    const glm::quat facing = Transform::EulerToQuat({0, 30, 0});
    for (SceneObject* o : {child, sibling}) {
      o->transform().SetPositionAndRotation({0.5f, 0, 4}, facing);
      const glm::vec3 p = o->transform().position();
      EXPECT_NEAR(glm::distance(p, glm::vec3(0.5f, 0, 4)), 0.0f, 1e-5f) << c.yaw;
      EXPECT_NEAR(std::abs(glm::dot(o->transform().rotation(), facing)), 1.0f, 1e-5f) << c.yaw;
    }
    sibling->transform().SetRotation(facing);
    EXPECT_NEAR(std::abs(glm::dot(sibling->transform().rotation(), facing)), 1.0f, 1e-5f);
  }
}

// Setting both at once leaves the pose, and what the children read, exactly as the position
// set first and the rotation after it.
TEST_F(SceneTest, LocalPositionAndRotationSetTogetherAsOneAfterTheOther) {
  SceneObject* apart = CreateObject("apart");
  SceneObject* together = CreateObject("together");
  SceneObject* apartChild = CreateObject("c", apart);
  SceneObject* togetherChild = CreateObject("c", together);
  for (SceneObject* child : {apartChild, togetherChild}) {
    child->transform().SetLocalPosition({0, 0, 1});
  }
  const glm::quat turn = Transform::EulerToQuat({9, -6, -8});
  struct Case {
    glm::vec3 position;
    glm::quat rotation;  // not always of unit length: both normalise it
  };
  // New values, then the same position with a new rotation, a new position with the same
  // rotation, and both the same as held.
  for (const Case& c :
       {Case{{0, 0.03f, 0}, turn * 2.0f}, Case{{0, 0.03f, 0}, glm::quat(1, 0, 0, 0)},
        Case{{1, 2, 3}, glm::quat(1, 0, 0, 0)}, Case{{1, 2, 3}, glm::quat(1, 0, 0, 0)}}) {
    apart->transform().SetLocalPosition(c.position);
    apart->transform().SetLocalRotation(c.rotation);
    together->transform().SetLocalPositionAndRotation(c.position, c.rotation);
    EXPECT_EQ(together->transform().localPosition(), apart->transform().localPosition());
    EXPECT_EQ(together->transform().localRotation(), apart->transform().localRotation());
    EXPECT_EQ(togetherChild->transform().position(), apartChild->transform().position());
    EXPECT_EQ(togetherChild->transform().rotation(), apartChild->transform().rotation());
  }
}

}  // namespace
