/*
 * Drives animators frame by frame and checks their poses, events and restarts, then checks clip
 * loading and sampling. Clips come from inline JSON, and small components registered with
 * AnimationEvents receive the calls the clips name. A frame is 1/60 s and the first one after a
 * start shows time 0, so reaching 0.25 s takes 1 + 15 frames. The fixture's Build makes a screen
 * with an opening and a closing clip; tests that need children or several animators create their
 * own objects.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/log/Log.h"
#include "engine/resources/ResourceStore.h"
#include "engine/time/Time.h"
#include "engine/ui/Group.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// A screen whose opening animation switches its animator off at the end, like the menu's.
class Screen : public Component {
 public:
  int done = 0;
  // Switches the animator off from inside its own event call, so the tests also cover an animator
  // that is disabled while it advances.
  void AnimationDone() {
    ++done;
    if (auto* anim = GetComponent<Animator>()) anim->SetEnabled(false);
  }
};
// Registration happens while this namespace-scope constant is initialised, before a test runs. The
// string must match the "function" name in the clips.
const bool screenEvents =
    AnimationEvents::Register<Screen>("AnimationDone", &Screen::AnimationDone);

class Beeper : public Component {
 public:
  int beeps = 0;
  void Beep() { ++beeps; }
};
const bool beeperEvents = AnimationEvents::Register<Beeper>("Beep", &Beeper::Beep);

// EXPECT_TRUE records a failure without stopping, so a rejected clip is reported with its error
// and null is returned.
std::shared_ptr<AnimClip> Clip(const char* json) {
  std::string error;
  auto clip = AnimClip::FromJson(nlohmann::json::parse(json), "clip", error);
  EXPECT_TRUE(clip) << error;
  return clip;
}

// The alpha is complete at 0.25 s, while the scale is still halfway. The event sits on the last
// key at 0.5 s, so it also tests that an event at the very end is not lost.
const char* kOpen = R"({"name": "Open", "tracks": [
    {"property": "scale", "keys": [[0, [0, 0, 0]], [0.5, [1, 1, 1]]]},
    {"property": "alpha", "keys": [[0, 0], [0.25, 1]]}],
  "events": [{"time": 0.5, "function": "AnimationDone"}]})";
const char* kClose = R"({"name": "Close", "tracks": [
    {"property": "scale", "keys": [[0, [1, 1, 1]], [0.3, [0.5, 0.5, 0.5]]]}]})";
// The height peaks at 0.25 s, the same moment as the event. A "Model" at height 1 therefore tells
// a test that the clip stands a quarter of a second into a pass.
const char* kBeat = R"({"name": "Beat", "loop": true, "length": 0.5,
  "tracks": [{"path": "Model", "property": "position", "keys": [[0, [0, 0, 0]], [0.25, [0, 1, 0]], [0.5, [0, 0, 0]]]}],
  "events": [{"time": 0.25, "function": "Beep"}]})";

// A walk's two tracks on one child: they share its target.
const char* kSway = R"({"name": "Sway", "loop": true, "length": 0.5, "tracks": [
    {"path": "Model", "property": "position", "keys": [[0, [0, 0, 0]], [0.25, [0, 1, 0]], [0.5, [0, 0, 0]]]},
    {"path": "Model", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.25, [0, 90, 0]], [0.5, [0, 0, 0]]]}]})";

class AnimatorTest : public testing_support::EngineFixture {
 protected:
  // The animator is added before it has clips, so it is switched off and on once they are set.
  // "Open" is listed first and is the state that then starts without a Play call.
  void Build() {
    o = scene().CreateObject("Leave");
    group = o->AddComponent<ui::Group>();
    screen = o->AddComponent<Screen>();
    anim = o->AddComponent<Animator>();
    anim->clips = {Clip(kOpen), Clip(kClose)};
    anim->SetEnabled(false);
    anim->SetEnabled(true);  // as a template would: clips set, then switched on
  }
  SceneObject* o = nullptr;
  ui::Group* group = nullptr;
  Screen* screen = nullptr;
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, PlaysTheDefaultStateAndCallsTheEndEvent) {
  Build();
  EXPECT_EQ(anim->CurrentState(), "Open");
  Frames(1);  // the first pose
  EXPECT_EQ(o->transform().localScale(), glm::vec3(0.0f));
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  // With the frame above this makes 16, so the state is at 0.25 s: half of the scale's 0.5 s, and
  // exactly the alpha's last key.
  Frames(15);  // 0.25 s
  EXPECT_NEAR(o->transform().localScale().x, 0.5f, 1e-3);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_EQ(screen->done, 0);
  Frames(15);
  EXPECT_EQ(screen->done, 1);
  EXPECT_FALSE(anim->enabled());
  // The final pose must be written in the same frame as the event that disables the animator;
  // otherwise the scale would stop just short of 1.
  EXPECT_EQ(o->transform().localScale(), glm::vec3(1.0f));
}

TEST_F(AnimatorTest, SwitchedOffStandsStillAndSwitchedOnStartsOver) {
  Build();
  // Ten frames bring the state to 9/60 = 0.15 s, in the middle of the opening and well before its
  // event.
  Frames(10);
  anim->SetEnabled(false);
  const glm::vec3 held = o->transform().localScale();
  Frames(30);
  EXPECT_EQ(o->transform().localScale(), held);
  EXPECT_EQ(screen->done, 0);
  // Switching on goes back to time 0 and does not resume at 0.15 s.
  anim->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(o->transform().localScale(), glm::vec3(0.0f));
  EXPECT_EQ(anim->StateTime(), 0.0f);
}

TEST_F(AnimatorTest, PlayingAnotherStateDropsTheRestOfTheFirst) {
  Build();
  Frames(10);
  anim->Play("Close");
  // Forty frames are longer than the 0.3 s of "Close" and would also have carried "Open" past its
  // event at 0.5 s, so a call that was still pending would show up in the count.
  Frames(40);
  EXPECT_EQ(screen->done, 0);  // Open's end event never comes
  EXPECT_TRUE(anim->IsFinished());
  EXPECT_NEAR(o->transform().localScale().x, 0.5f, 1e-6);
}

TEST_F(AnimatorTest, AStateThatEndedHoldsItsPoseAndPlaysAgainFromItsStart) {
  Build();
  anim->Play("Close");
  Frames(40);  // ended at 0.3 s
  ASSERT_TRUE(anim->IsFinished());
  o->transform().SetLocalScale(glm::vec3(2.0f));  // nothing but the state writes it again
  Frames(5);
  EXPECT_EQ(o->transform().localScale(), glm::vec3(2.0f));
  for (const char* state : {"Close", "Open"}) {  // the same state again, and another
    anim->Play(state);
    Frames(1);
    EXPECT_EQ(anim->StateTime(), 0.0f) << state;
    Frames(6);
    EXPECT_NEAR(anim->StateTime(), 0.1f, 1e-4) << state;
    // Both clips are below scale 1 at 0.1 s, so this also shows that the 2 set by hand has been
    // overwritten.
    EXPECT_LT(o->transform().localScale().x, 1.0f) << state;
  }
}

TEST_F(AnimatorTest, LoopingStateFiresItsEventEachPassAndAnimatesAChild) {
  SceneObject* unit = scene().CreateObject("Unit");
  SceneObject* model = scene().CreateObject("Model", unit);
  auto* beeper = unit->AddComponent<Beeper>();
  auto* anim = unit->AddComponent<Animator>();
  anim->clips = {Clip(kBeat)};
  anim->Play("Beat");
  Frames(1 + 15);
  EXPECT_NEAR(model->transform().localPosition().y, 1.0f, 1e-3);
  // Two more seconds take the state to 2.25 s, four whole passes and a quarter second, so the
  // fifth beep falls on the very last frame.
  Frames(60 * 2);
  EXPECT_EQ(beeper->beeps, 5);  // at 0.25, 0.75, 1.25, 1.75 and 2.25 s
  EXPECT_FALSE(anim->IsFinished());
}

// Tracks name their object by path. After the child is destroyed, one frame runs with no "Model"
// to be found, and the new child of that name must then be picked up. Both clips are tried because
// in kSway two tracks depend on the same lookup.
TEST_F(AnimatorTest, ATrackFindsItsObjectAgainWhenTheObjectIsReplaced) {
  for (const char* json : {kBeat, kSway}) {
    SCOPED_TRACE(json);
    SceneObject* unit = scene().CreateObject("Unit");
    SceneObject* model = scene().CreateObject("Model", unit);
    auto* anim = unit->AddComponent<Animator>();
    anim->clips = {Clip(json)};
    anim->Play(anim->clips.front()->name);
    Frames(1 + 15);
    EXPECT_NEAR(model->transform().localPosition().y, 1.0f, 1e-3);
    Destroy(model);
    Frames(1);
    SceneObject* replacement = scene().CreateObject("Model", unit);
    Frames(29);  // with the frame above, a whole pass: 0.25 s into the next one again
    EXPECT_NEAR(replacement->transform().localPosition().y, 1.0f, 1e-3);
    if (anim->clips.front()->tracks.size() == 2) {  // the second track found it too
      // The rotation reaches 90° at 0.25 s, together with the height.
      EXPECT_NEAR(replacement->transform().localEulerAngles().y, 90.0f, 0.5f);
    }
    Destroy(unit);
    // Gives the destruction a frame to take effect before the next clip builds its own unit.
    Frames(1);
  }
}

// However an animator stops being enabled on an active object (switched off, its object or a
// parent made inactive, moved under an inactive parent), it stands still; once it is back, it
// plays its default state from the start.
TEST_F(AnimatorTest, StandsStillWhileInactiveInEveryWayAndStartsOverWhenBack) {
  // Each way is a pair of functions, one that stops the animator and one that brings it back. They
  // share one signature so the loop can run them all alike, and each uses just the object it
  // needs.
  struct Way {
    const char* name;
    void (*stop)(Animator&, SceneObject& unit, SceneObject& holder, SceneObject& closed);
    void (*resume)(Animator&, SceneObject& unit, SceneObject& holder, SceneObject& closed);
  };
  const Way ways[] = {
      {"switched off",
       [](Animator& a, SceneObject&, SceneObject&, SceneObject&) { a.SetEnabled(false); },
       [](Animator& a, SceneObject&, SceneObject&, SceneObject&) { a.SetEnabled(true); }},
      {"object inactive",
       [](Animator&, SceneObject& u, SceneObject&, SceneObject&) { u.SetActive(false); },
       [](Animator&, SceneObject& u, SceneObject&, SceneObject&) { u.SetActive(true); }},
      {"parent inactive",
       [](Animator&, SceneObject&, SceneObject& h, SceneObject&) { h.SetActive(false); },
       [](Animator&, SceneObject&, SceneObject& h, SceneObject&) { h.SetActive(true); }},
      {"moved under an inactive parent",
       [](Animator&, SceneObject& u, SceneObject&, SceneObject& c) { u.SetParent(&c); },
       [](Animator&, SceneObject& u, SceneObject& h, SceneObject&) { u.SetParent(&h); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    SceneObject* holder = scene().CreateObject("Holder");
    SceneObject* closed = scene().CreateObject("Closed");
    // Inactive from the start: moving the unit under it must stop the animator without a SetActive
    // call on the unit.
    closed->SetActive(false);
    SceneObject* unit = scene().CreateObject("Unit", holder);
    SceneObject* model = scene().CreateObject("Model", unit);
    auto* anim = unit->AddComponent<Animator>();
    anim->clips = {Clip(kBeat)};
    anim->SetEnabled(false);
    anim->SetEnabled(true);
    Frames(10);
    way.stop(*anim, *unit, *holder, *closed);
    const float held = model->transform().localPosition().y;
    const float time = anim->StateTime();
    Frames(20);
    // Exact equality is right here, since a stopped animator must not write the pose at all.
    EXPECT_EQ(model->transform().localPosition().y, held);
    EXPECT_EQ(anim->StateTime(), time);
    way.resume(*anim, *unit, *holder, *closed);
    Frames(1);
    EXPECT_EQ(anim->StateTime(), 0.0f);
    Frames(15);
    EXPECT_NEAR(model->transform().localPosition().y, 1.0f, 1e-3);
    // The unit goes with its holder, because the last way moves it back there when resuming.
    Destroy(holder);
    Destroy(closed);
    Frames(1);
  }
}

// Animators advance, and fire their events, in the order they were created, whatever order
// they were switched back on in.
class Caller : public Component {
 public:
  // Points at a vector local to the test, which must set it before a frame runs: Call uses it
  // without a check.
  static inline std::vector<std::string>* calls = nullptr;
  void Call() { calls->push_back(object().name()); }
};
const bool callerEvents = AnimationEvents::Register<Caller>("Call", &Caller::Call);

TEST_F(AnimatorTest, AnimatorsSwitchedBackOnAdvanceInTheOrderTheyWereCreated) {
  std::vector<std::string> calls;
  Caller::calls = &calls;
  // The event at time 0 fires on the first frame after a start, so every start leaves one name in
  // the list. The length of 1 s keeps the clip running through the test.
  auto clip = Clip(R"({"name": "Call", "length": 1, "events": [{"time": 0, "function": "Call"}]})");
  std::vector<Animator*> anims;
  for (const char* name : {"a", "b", "c"}) {
    SceneObject* o = scene().CreateObject(name);
    o->AddComponent<Caller>();
    anims.push_back(o->AddComponent<Animator>());
    anims.back()->clips = {clip};
    anims.back()->SetEnabled(false);
  }
  // Switched on in reverse, so an order taken from the switching would give c, b, a.
  for (int i = 2; i >= 0; --i) anims[i]->SetEnabled(true);  // c, b, a
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
  calls.clear();
  // Now b comes back before a, by two different ways of stopping. Both start over and fire again,
  // with a still first; c was never stopped, is past time 0 and adds nothing.
  anims[0]->object().SetActive(false);
  anims[1]->SetEnabled(false);
  anims[1]->SetEnabled(true);
  anims[0]->object().SetActive(true);
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  // The vector is about to go out of scope, so no pointer to it may remain.
  Caller::calls = nullptr;
}

TEST_F(AnimatorTest, AnAnimatorRemovedFromTheMiddleLeavesTheOthersAdvancing) {
  std::vector<SceneObject*> units;
  std::vector<Animator*> anims;
  for (int i = 0; i < 3; ++i) {
    units.push_back(scene().CreateObject("Unit"));
    scene().CreateObject("Model", units.back());
    anims.push_back(units.back()->AddComponent<Animator>());
    anims.back()->clips = {Clip(kBeat)};
    anims.back()->Play("Beat");
  }
  // Only the third unit gets a beeper, because it is the one that would miss a turn if removing
  // its neighbour upset the walk.
  auto* beeper = units[2]->AddComponent<Beeper>();
  Frames(1);
  // The middle one leaves the list the animate phase walks; the one after it still beeps.
  Destroy(units[1]);
  Frames(60);
  EXPECT_EQ(beeper->beeps, 2);  // at 0.25 and 0.75 s
  // Both started together, so their heights agree only if neither skipped a frame.
  EXPECT_NEAR(units[0]->Find("Model")->transform().localPosition().y,
              units[2]->Find("Model")->transform().localPosition().y, 1e-6);
}

TEST_F(AnimatorTest, UnscaledAnimatorRunsWhileTimeStands) {
  Build();
  anim->unscaledTime = true;
  Time::SetTimeScale(0.0f);
  // With scaled time standing still, the end event at 0.5 s can be reached only through unscaled
  // time.
  Frames(40);
  EXPECT_EQ(screen->done, 1);
}

// Two warnings are expected: one for the state "Win", which has no clip, and one for the event of
// "Open", since the object has no Screen to receive it. Sixty frames pass that event once, so a
// repeated warning would break the count.
TEST_F(AnimatorTest, UnknownStatesAndEventsWithoutReceiversWarn) {
  std::vector<std::string> warnings;
  const int id = Log::AddListener([&](LogLevel level, const std::string& line) {
    if (level == LogLevel::Warning) warnings.push_back(line);
  });
  SceneObject* o = scene().CreateObject("Lonely");
  auto* a = o->AddComponent<Animator>();
  a->clips = {Clip(kOpen)};
  a->Play("Win");
  a->Play("Open");
  Frames(60);
  // Removed before the ASSERT below, which can leave the function early, because the listener
  // refers to the local vector.
  Log::RemoveListener(id);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("Win"), std::string::npos);
  EXPECT_NE(warnings[1].find("AnimationDone"), std::string::npos);
}

TEST(AnimClipTest, RejectsMalformedClips) {
  // Each entry parses as JSON but breaks one rule of a clip: not an object, an unknown property, a
  // single number for a scale, no keys, an unknown ease, and an event time that is not a number.
  const char* bad[] = {
      R"([1, 2])",
      R"({"tracks": [{"property": "size", "keys": [[0, 1]]}]})",
      R"({"tracks": [{"property": "scale", "keys": [[0, 1]]}]})",
      R"({"tracks": [{"property": "alpha", "keys": []}]})",
      R"({"tracks": [{"property": "alpha", "ease": "Wobbly", "keys": [[0, 1]]}]})",
      R"({"events": [{"time": "end", "function": "AnimationDone"}]})",
  };
  for (const char* json : bad) {
    std::string error;
    EXPECT_FALSE(AnimClip::FromJson(nlohmann::json::parse(json), "x", error)) << json;
    EXPECT_FALSE(error.empty());
  }
}

TEST(AnimClipTest, GenericClipsLoadThroughTheResourceStore) {
  ResourceStore& store = ResourceStore::Get();
  store.SetRoot(LANEFALL_ASSETS_DIR);
  for (const char* path : {"Anim/UI/Open", "Anim/UI/Close", "Anim/UI/Pulse"}) {
    auto clip = store.Load<AnimClip>(path);
    ASSERT_TRUE(clip) << path;
    EXPECT_GT(clip->length, 0.0f);
  }
  EXPECT_EQ(store.Load<AnimClip>("Anim/UI/Open")->name, "Open");
  // A path with no clip behind it gives null.
  EXPECT_FALSE(store.Load<AnimClip>("Anim/UI/Missing"));
}

}  // namespace

// Tracks keyed alike (a walk's bob and sway) share where a time falls among their keys; a track
// keyed at other times, or eased otherwise, finds its own. Either way each pose is its track's
// own value at that time, to the bit.
TEST_F(AnimatorTest, TracksKeyedAlikeGiveEachTrackItsOwnValue) {
  auto clip = Clip(R"({"name": "Walk", "loop": true, "tracks": [
    {"property": "position", "ease": "InOutSine",
     "keys": [[0, [0, 0, 0]], [0.2, [0, 0.03, 0]], [0.5, [0, 0, 0]]]},
    {"property": "rotation", "ease": "InOutSine",
     "keys": [[0, [9, -6, -8]], [0.2, [13, 0, 0]], [0.5, [9, 6, 8]]]},
    {"property": "scale", "ease": "InOutSine",
     "keys": [[0, [1, 1, 1]], [0.3, [2, 2, 2]], [0.5, [1, 1, 1]]]},
    {"property": "scale", "ease": "OutQuad",
     "keys": [[0, [1, 1, 1]], [0.3, [3, 3, 3]], [0.5, [1, 1, 1]]]}]})");
  ASSERT_TRUE(clip);
  // The first track has none before it to share with.
  EXPECT_FALSE(clip->tracks[0].keysAsBefore);
  EXPECT_TRUE(clip->tracks[1].keysAsBefore);
  EXPECT_FALSE(clip->tracks[2].keysAsBefore);  // other times
  EXPECT_FALSE(clip->tracks[3].keysAsBefore);  // the same times, another ease

  SceneObject* walker = scene().CreateObject("Walker");
  std::vector<AnimClip::Target> targets(clip->targetCount);
  // The times lie before the first key, on keys, between them and past the end. At 0.25 s the
  // first two tracks are already beyond their middle key at 0.2 s while the scale tracks are still
  // short of theirs at 0.3 s, so a wrongly shared position would give a wrong scale.
  for (float time : {-0.1f, 0.0f, 0.07f, 0.2f, 0.25f, 0.3f, 0.41f, 0.5f, 0.7f}) {
    SCOPED_TRACE(time);
    // Without the last track, the third's scale shows; with it, the fourth's.
    for (size_t tracks : {size_t{3}, size_t{4}}) {
      AnimClip partial = *clip;
      partial.tracks.resize(tracks);
      partial.Sample(time, *walker, targets);
      const Transform& t = walker->transform();
      EXPECT_EQ(t.localPosition(), glm::vec3(AnimClip::ValueAt(clip->tracks[0], time)));
      // The expected angles pass through a Transform too, so both rotations get the same
      // conversion and can be compared exactly.
      Transform expected(*walker);
      expected.SetLocalEulerAngles(glm::vec3(AnimClip::ValueAt(clip->tracks[1], time)));
      EXPECT_EQ(t.localRotation(), expected.localRotation());
      // Both scale tracks write the same property and the later one wins, so the last track kept
      // is the one to compare with.
      EXPECT_EQ(t.localScale(), glm::vec3(AnimClip::ValueAt(clip->tracks[tracks - 1], time)));
    }
  }
}
