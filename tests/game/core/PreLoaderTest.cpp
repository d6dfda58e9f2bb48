/*
 * Runs the loader's routines frame by frame and checks what their callbacks receive. Each test
 * hands a loader to a Runner component, which awaits it and then raises a flag, and RunToEnd()
 * steps frames until that flag is up. The lambdas write into locals of the test, so those locals
 * have to outlive the frames being run. The cases cover the parent and the active flag of an
 * instance, wrong paths, raw templates, audio clips and an owner destroyed while loading.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "game/core/PreLoader.h"

namespace {

using engine::LogLevel;
using engine::SceneObject;
using game::PreLoader;

// Remembers whether its creation callback has run.
class CoreProbe : public engine::Component {
 public:
  bool created = false;
  void OnCreate() override { created = true; }
};
// Registered by name so that stored templates can carry it. The tests read it back from the
// instances of Prefabs/UI/Screen and Prefabs/UI/Hidden.
LANEFALL_COMPONENT(CoreProbe);

// Runs a loader routine as its owner, as a screen manager would.
class Runner : public engine::Component {
 public:
  // The loader is taken by value, so it lives in this coroutine's own frame for as long as the
  // wait lasts. The flag is set after the wait and so stays false if the routine is cut short.
  engine::Routine Run(engine::Routine loader) {
    co_await std::move(loader);
    finished = true;
  }
  bool finished = false;
};

class PreLoaderTest : public core_test::CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    runner = scene().CreateObject("runner")->AddComponent<Runner>();
  }
  // The routine is started on the runner component and so is tied to it, which
  // ADestroyedOwnerNeverCallsBack relies on.
  void Start(engine::Routine loader) { runner->StartRoutine(runner->Run(std::move(loader))); }
  // Frames until the loader has ended (at most `limit`).
  int RunToEnd(int limit = 30) {
    for (int i = 1; i <= limit; ++i) {
      Frames(1);
      if (runner->finished) return i;
    }
    // Makes the callers' ASSERT_GT(RunToEnd(), 0) fail, so a loader that never ends shows up as a
    // failure and not as a hang.
    return -1;
  }
  Runner* runner = nullptr;
};

// The flag given to Load() is applied after the callback. The callback still sees the screen
// active and created, and it is switched off by the time the loader ends.
TEST_F(PreLoaderTest, ScreenUnderAParentIsInactiveAfterTheCallbackSawItActive) {
  SceneObject* canvas = scene().CreateObject("Canvas");
  int calls = 0;
  bool activeInCallback = false;
  bool createdInCallback = false;
  SceneObject* received = nullptr;
  Start(PreLoader::Load(
      "Prefabs/UI/Screen",
      [&](SceneObject* screen) {
        ++calls;
        received = screen;
        // The null test comes first so that a failed load ends in a failed expectation and not in
        // a crash inside the callback.
        activeInCallback = screen && screen->activeSelf();
        createdInCallback = screen && screen->GetComponent<CoreProbe>()->created;
      },
      canvas, false));
  ASSERT_GT(RunToEnd(), 0);

  EXPECT_EQ(calls, 1);
  ASSERT_NE(received, nullptr);
  EXPECT_TRUE(activeInCallback);
  EXPECT_TRUE(createdInCallback);
  EXPECT_FALSE(received->activeSelf());
  EXPECT_EQ(received->parent(), canvas);
  // The instance is added behind the children that the parent already has.
  EXPECT_EQ(canvas->Child(canvas->ChildCount() - 1), received);
  // The template's local pose is kept under the parent.
  EXPECT_EQ(received->transform().localPosition(), glm::vec3(1, 2, 3));
  EXPECT_EQ(received->transform().localScale(), glm::vec3(2, 2, 2));
}

TEST_F(PreLoaderTest, AnInactiveTemplateIsSwitchedOnAfterTheCallback) {
  // Starts as true, so only a callback that really found the object inactive can turn it to false.
  bool activeInCallback = true;
  SceneObject* received = nullptr;
  // This form takes the active flag straight after the callback and no parent, so the instance
  // ends up at the root.
  Start(PreLoader::Load(
      "Prefabs/UI/Hidden",
      [&](SceneObject* screen) {
        received = screen;
        activeInCallback = screen->activeSelf();
      },
      true));
  ASSERT_GT(RunToEnd(), 0);
  ASSERT_NE(received, nullptr);
  EXPECT_FALSE(activeInCallback);  // as the template stores it
  EXPECT_TRUE(received->activeSelf());
  EXPECT_TRUE(received->GetComponent<CoreProbe>()->created);  // created once it became active
  EXPECT_EQ(received->parent(), nullptr);
}

TEST_F(PreLoaderTest, WithoutParentTheInstanceStandsAtTheRootAsTheTemplateIs) {
  SceneObject* received = nullptr;
  Start(PreLoader::Load("Prefabs/UI/Screen", [&](SceneObject* screen) { received = screen; }));
  ASSERT_GT(RunToEnd(), 0);
  ASSERT_NE(received, nullptr);
  EXPECT_EQ(received->parent(), nullptr);
  EXPECT_TRUE(received->activeSelf());
  EXPECT_EQ(received->transform().position(), glm::vec3(1, 2, 3));
}

// With a parent but no flag, the loader leaves the active state alone, and the hidden template
// stays hidden.
TEST_F(PreLoaderTest, AParentWithoutActiveFlagKeepsTheTemplatesState) {
  SceneObject* canvas = scene().CreateObject("Canvas");
  SceneObject* received = nullptr;
  Start(PreLoader::Load(
      "Prefabs/UI/Hidden", [&](SceneObject* s) { received = s; }, canvas));
  ASSERT_GT(RunToEnd(), 0);
  ASSERT_NE(received, nullptr);
  EXPECT_FALSE(received->activeSelf());
  EXPECT_EQ(received->parent(), canvas);
}

// A failed load still calls back, so a caller that waits for its screen is not left waiting. The
// callback has to be ready for null.
TEST_F(PreLoaderTest, AWrongPathWarnsAndCallsBackOnceWithNone) {
  const int objects = scene().LiveObjectCount();
  int calls = 0;
  SceneObject* received = &runner->object();  // must be replaced by none
  Start(PreLoader::Load(
      "Prefabs/UI/Nowhere",
      [&](SceneObject* screen) {
        ++calls;
        received = screen;
      },
      scene().CreateObject("Canvas"), true));
  ASSERT_GT(RunToEnd(), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(received, nullptr);
  EXPECT_TRUE(Logged(LogLevel::Warning,
                     "This Path: Prefabs/UI/Nowhere may not be found, therefore return null"));
  EXPECT_EQ(scene().LiveObjectCount(), objects + 1);  // just the canvas
}

// The switch silences the log alone. The callback with none still comes, exactly once.
TEST_F(PreLoaderTest, TheWarningIsSilentWhenTheDebugLogIsOff) {
  game::DevLog::isDebugBuild = false;
  int calls = 0;
  Start(PreLoader::Load("Prefabs/UI/Nowhere", [&](SceneObject*) { ++calls; }));
  ASSERT_GT(RunToEnd(), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(LoggedContaining(LogLevel::Warning, "This Path:"));
}

// Unlike Load(), this makes no instance. The handle is copied out of the callback and is still
// valid after the loader has ended.
TEST_F(PreLoaderTest, LoadRawHandsOverTheTemplateAndCreatesNothing) {
  const int objects = scene().LiveObjectCount();
  engine::Prefab received;
  int calls = 0;
  Start(PreLoader::LoadRaw("Prefabs/UI/Screen", [&](const engine::Prefab& prefab) {
    ++calls;
    received = prefab;
  }));
  ASSERT_GT(RunToEnd(), 0);
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(received.IsValid());
  EXPECT_EQ((*received.data)["name"], "Screen");
  EXPECT_EQ(scene().LiveObjectCount(), objects);
}

TEST_F(PreLoaderTest, LoadRawOfAWrongPathWarnsWithNone) {
  // Starts as true, so the false expected below also proves that the callback ran.
  bool valid = true;
  Start(PreLoader::LoadRaw("Prefabs/UI/Nowhere",
                           [&](const engine::Prefab& prefab) { valid = prefab.IsValid(); }));
  ASSERT_GT(RunToEnd(), 0);
  EXPECT_FALSE(valid);
  EXPECT_TRUE(LoggedContaining(LogLevel::Warning, "This Path: Prefabs/UI/Nowhere may not"));
}

TEST_F(PreLoaderTest, TheCallbackWaitsAtLeastOneFixedStepAfterTheRequest) {
  uint64_t calledAtFrame = 0;
  bool calledInsideTheCall = false;
  engine::Routine loader = PreLoader::Load(
      "Prefabs/UI/Screen", [&](SceneObject*) { calledAtFrame = engine::Time::frameCount(); });
  // Read before the routine is started, so it covers the call of Load() by itself, apart from the
  // frames that follow.
  calledInsideTheCall = calledAtFrame != 0;
  Start(std::move(loader));
  EXPECT_FALSE(calledInsideTheCall);
  ASSERT_GT(RunToEnd(), 0);
  // Request at frame 1, done at the step of frame 2, seen at frame 3's step, one more step.
  EXPECT_GE(calledAtFrame, 3u);
}

TEST_F(PreLoaderTest, ADestroyedOwnerNeverCallsBack) {
  int calls = 0;
  Start(PreLoader::Load("Prefabs/UI/Screen", [&](SceneObject*) { ++calls; }));
  // One frame gets the loader under way. The callback comes at frame 3 at the earliest, so it is
  // still pending when the owner is destroyed, and twenty more frames give it ample time to show
  // up wrongly.
  Frames(1);
  engine::Destroy(&runner->object());
  Frames(20);
  EXPECT_EQ(calls, 0);
}

TEST_F(PreLoaderTest, LoadAudioHandsOverTheClip) {
  std::shared_ptr<engine::AudioClip> received;
  int calls = 0;
  Start(PreLoader::LoadAudio("Audio/SFX/Beep", [&](std::shared_ptr<engine::AudioClip> clip) {
    ++calls;
    received = std::move(clip);
  }));
  ASSERT_GT(RunToEnd(), 0);
  EXPECT_EQ(calls, 1);
  ASSERT_NE(received, nullptr);
  EXPECT_EQ(received->name(), "Beep");
  EXPECT_NEAR(received->length(), 0.1f, 1e-3f);
}

// The path exists but leads to a template and not to a clip. That counts as not found, with the
// same warning and a null clip.
TEST_F(PreLoaderTest, LoadAudioOfATemplatePathReportsNoneWithTheWarning) {
  int calls = 0;
  bool gotClip = true;
  Start(PreLoader::LoadAudio("Prefabs/UI/Screen", [&](std::shared_ptr<engine::AudioClip> clip) {
    ++calls;
    gotClip = clip != nullptr;
  }));
  ASSERT_GT(RunToEnd(), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(gotClip);
  EXPECT_TRUE(Logged(LogLevel::Warning,
                     "This Path: Prefabs/UI/Screen may not be found, therefore return null"));
}

// The probe sits on the child, so asking the parent gives null: children are not searched. A null
// object is accepted and gives null as well.
TEST_F(PreLoaderTest, GetLooksAtTheObjectItselfOnly) {
  SceneObject* parent = scene().CreateObject("parent");
  SceneObject* child = scene().CreateObject("child", parent);
  CoreProbe* probe = child->AddComponent<CoreProbe>();
  EXPECT_EQ(PreLoader::Get<CoreProbe>(child), probe);
  EXPECT_EQ(PreLoader::Get<CoreProbe>(parent), nullptr);
  EXPECT_EQ(PreLoader::Get<CoreProbe>(nullptr), nullptr);
}

}  // namespace
