/*
 * Runs particle systems on scene objects through engine frames and checks how many particles live,
 * how they move and what is drawn for them. Particles come about in two ways: Play lets bursts and
 * the rate emit as frames pass, while Emit adds them at once, without a frame. Simulate ages one
 * system by a given time, which gives round numbers that whole frames would not. Drawing is
 * checked through the system's batch, whose copies are placed when they are read. The time scale
 * is shared by the whole engine, so the fixture puts it back after each test.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/resources/ResourceStore.h"
#include "engine/time/Time.h"
#include "support/EngineFixture.h"

namespace {

using engine::Color;
using engine::ParticleBurst;
using engine::ParticleSystem;
using engine::SceneObject;

constexpr float kFrame = 1.0f / 60.0f;
// Slack for values that went through float arithmetic. Where two runs must do the very same
// arithmetic, the tests compare with EXPECT_EQ instead.
constexpr float kEps = 1e-4f;

class ParticleSystemTest : public testing_support::EngineFixture {
 protected:
  // The scale is static state that outlives the fixture, and one test ends with it at 0. Without
  // this line the tests after it could run with time standing still.
  void TearDown() override {
    engine::Time::SetTimeScale(1.0f);
    EngineFixture::TearDown();
  }
  // A system that does not start by itself, at `at`.
  ParticleSystem* Make(glm::vec3 at = glm::vec3(0.0f)) {
    SceneObject* o = scene().CreateObject("Effect");
    // The object is inactive while the component is added, so playOnAwake and the seed are in
    // place before the system can wake. The fixed seed makes random draws repeat from run to run;
    // a test that wants another seed writes it before Play.
    o->SetActive(false);
    o->transform().SetPosition(at);
    auto* system = o->AddComponent<ParticleSystem>();
    system->playOnAwake = false;
    system->seed = 7;
    o->SetActive(true);
    return system;
  }
  // The copies the renderer draws, none while the batch is hidden.
  static std::vector<engine::ShapeBatch::Instance> Drawn(const ParticleSystem& system) {
    // The result is a copy of the list, so a caller can keep it while the system steps on. Reading
    // the instances also makes a stale batch place them, so calling this at another moment is part
    // of what some tests check.
    if (!system.batch().shown()) return {};
    return system.batch().instances();
  }
};

TEST_F(ParticleSystemTest, ABurstAtTheStartEmitsInTheFirstFrame) {
  ParticleSystem* s = Make();
  s->bursts = {{0.0f, 12}};
  s->startLifetime = {1.0f, 1.0f};
  s->Play();
  // Play only starts the clock; the burst at time 0 waits for the first frame step.
  EXPECT_EQ(s->particleCount(), 0);
  Frames(1);
  EXPECT_EQ(s->particleCount(), 12);
  // Eleven frames are about 0.18 s, well within the lifetime of 1 s, so no death can hide a second
  // burst.
  Frames(10);
  EXPECT_EQ(s->particleCount(), 12);  // one burst only
}

TEST_F(ParticleSystemTest, BurstCyclesComeIntervalApartAndCountsStayInTheirRange) {
  ParticleSystem* s = Make();
  s->duration = 2.0f;
  // Lifetimes of 10 s outlast the 1.5 s run, so the count only grows and each change in it is the
  // size of one burst.
  s->startLifetime = {10.0f, 10.0f};
  // The fields are time, least count, greatest count, cycles and interval.
  s->bursts = {{0.5f, 3, 5, 3, 0.25f}};  // at 0.5, 0.75 and 1.0 s
  s->Play();
  std::vector<int> counts;
  int last = 0;
  for (int frame = 1; frame <= 90; ++frame) {
    Frames(1);
    if (s->particleCount() != last) {
      counts.push_back(s->particleCount() - last);
      last = s->particleCount();
    }
  }
  ASSERT_EQ(counts.size(), 3u);
  for (int c : counts) {
    EXPECT_GE(c, 3);
    EXPECT_LE(c, 5);
  }
}

TEST_F(ParticleSystemTest, ParticlesDieAfterTheirLifetimeInScaledTime) {
  ParticleSystem* s = Make();
  // Emission is over at 0.2 s, long before the particles die at 0.5 s, so once they are gone
  // nothing keeps the system alive.
  s->duration = 0.2f;
  s->bursts = {{0.0f, 5}};
  s->startLifetime = {0.5f, 0.5f};
  s->Play();
  Frames(1);
  engine::Time::SetTimeScale(0.0f);
  // Two seconds of frames at scale 0 must add no age. The age is still 0 because particles emitted
  // by a frame do not age in that same frame.
  Frames(120);
  EXPECT_EQ(s->particleCount(), 5);
  EXPECT_NEAR(s->particles()[0].age, 0.0f, kEps);
  engine::Time::SetTimeScale(1.0f);
  // 29 frames are 0.483 s and 31 are 0.517 s. Frame 30 would land on 0.5 s itself, where rounding
  // decides, so the test steps over it.
  Frames(29);
  EXPECT_EQ(s->particleCount(), 5);
  Frames(2);
  EXPECT_EQ(s->particleCount(), 0);
  EXPECT_FALSE(s->IsAlive());
}

TEST_F(ParticleSystemTest, GravityPullsDownAndDragSlows) {
  ParticleSystem* s = Make({0, 1, 0});
  // A point shape and no start speed leave startVelocity as the only motion at birth, so the
  // velocities below follow from gravity and drag alone.
  s->shape = engine::ParticleShape::Point;
  s->startSpeed = {0.0f, 0.0f};
  s->startVelocity = {2.0f, 0.0f, 0.0f};
  s->gravity = 10.0f;
  s->startLifetime = {5.0f, 5.0f};
  s->bursts = {{0.0f, 1}};
  s->Play();
  Frames(1);
  // The emitting frame left the particle's velocity alone, so half a second of gravity 10 takes y
  // from 0 to -5. With gravity acting in that frame too, it would be about -5.17.
  s->Simulate(0.5f);
  const engine::Particle& p = s->particles()[0];
  EXPECT_NEAR(p.velocity.y, -5.0f, kEps);
  EXPECT_NEAR(p.velocity.x, 2.0f, kEps);
  EXPECT_LT(p.position.y, 1.0f);

  s->drag = 1.0f;
  s->gravity = 0.0f;
  // Drag takes a linear share for the step: 2.0 * (1 - 1.0 * 0.25) = 1.5. An exponential decay
  // would give about 1.56 and fail.
  s->Simulate(0.25f);
  EXPECT_NEAR(s->particles()[0].velocity.x, 1.5f, kEps);  // a quarter lost in a quarter second
}

TEST_F(ParticleSystemTest, TheRateEmitsEvenlyWhileTheDurationLasts) {
  ParticleSystem* s = Make();
  s->rateOverTime = 30.0f;
  s->duration = 1.0f;
  s->startLifetime = {10.0f, 10.0f};
  s->Play();
  // Half a second at 30 per second makes 15. The next 60 frames reach 1.5 s, but emission ends
  // with the duration at 1 s, so the total stops near 30 instead of 45. The slack of 1 covers a
  // particle due right at a frame's edge.
  Frames(30);
  EXPECT_NEAR(s->particleCount(), 15, 1);
  Frames(60);
  EXPECT_NEAR(s->particleCount(), 30, 1);
  // Playing ends with the duration, although the particles live on for 10 s.
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(ParticleSystemTest, ALoopingSystemBurstsEveryCycle) {
  ParticleSystem* s = Make();
  s->loop = true;
  s->duration = 0.5f;
  s->startLifetime = {10.0f, 10.0f};
  s->bursts = {{0.0f, 2}};
  s->Play();
  // One frame past 1.0 s, so the third cycle has had its burst: 3 * 2 = 6, with the long lifetimes
  // keeping every particle.
  Frames(61);  // cycles begin at 0, 0.5 and 1.0 s
  EXPECT_EQ(s->particleCount(), 6);
  EXPECT_TRUE(s->isPlaying());
}

// Every system's particles live side by side in one arena: a system that raises its limit
// moves to a larger place with its particles, and one that falls asleep leaves its place to the
// next; the particles of the others are untouched throughout.
TEST_F(ParticleSystemTest, SystemsKeepTheirOwnParticlesWhileOthersComeAndGo) {
  ParticleSystem* steady = Make();
  ParticleSystem* growing = Make();
  for (ParticleSystem* s : {steady, growing}) {
    s->maxParticles = 4;
    s->startLifetime = {10.0f, 10.0f};
    s->Emit(4);
  }
  // The particles are copied out because the arena may move or reuse their places while the test
  // goes on; a view taken now could not serve for the later comparison.
  auto copy = [](const ParticleSystem& s) {
    return std::vector<engine::Particle>(s.particles().begin(), s.particles().end());
  };
  const auto steadyBefore = copy(*steady);
  const auto growingBefore = copy(*growing);
  // The limit goes up while four particles live, so the system needs a larger place and has to
  // bring them along: 4 + 20 = 24.
  growing->maxParticles = 40;
  growing->Emit(20);
  ASSERT_EQ(growing->particleCount(), 24);
  ParticleSystem* brief = Make();
  // 0.05 s is three frames, so five frames leave time to die and fall asleep before the next
  // system asks for a place.
  brief->startLifetime = {0.05f, 0.05f};
  brief->Emit(4);
  Frames(5);  // it dies and sleeps
  ParticleSystem* next = Make();
  next->Emit(4);
  engine::Time::SetTimeScale(0.0f);  // nothing ages: the particles can be compared as they were
  Frames(1);
  EXPECT_EQ(brief->particleCount(), 0);
  EXPECT_EQ(next->particleCount(), 4);
  ASSERT_EQ(steady->particleCount(), 4);
  // Lifetime and size are set at birth and ageing leaves them as they are, so they show whether a
  // particle is still the same one. Age has moved on in the frames between and would not match.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(steady->particles()[i].lifetime, steadyBefore[i].lifetime);
    EXPECT_EQ(steady->particles()[i].size, steadyBefore[i].size);
    EXPECT_EQ(growing->particles()[i].lifetime, growingBefore[i].lifetime);
    EXPECT_EQ(growing->particles()[i].size, growingBefore[i].size);
  }
}

TEST_F(ParticleSystemTest, TheDelayPutsOffTheFirstEmission) {
  ParticleSystem* s = Make();
  s->startDelay = 0.25f;
  s->bursts = {{0.0f, 4}};
  s->Play();
  // 14 frames are 0.233 s and 16 are 0.267 s, either side of the 0.25 s delay. The burst's time of
  // 0 counts from the end of the delay, not from Play.
  Frames(14);
  EXPECT_EQ(s->particleCount(), 0);
  Frames(2);
  EXPECT_EQ(s->particleCount(), 4);
}

TEST_F(ParticleSystemTest, NoMoreThanTheLimitLive) {
  ParticleSystem* s = Make();
  s->maxParticles = 10;
  // The burst asks for 25 and gets the 10 that fit. Emit meets the same limit, so a full system
  // takes no more by either way.
  s->bursts = {{0.0f, 25}};
  s->Play();
  Frames(1);
  EXPECT_EQ(s->particleCount(), 10);
  s->Emit(5);
  EXPECT_EQ(s->particleCount(), 10);
}

TEST_F(ParticleSystemTest, ACrowdOfParticlesThinsNewBurstsButKeepsOneOfEach) {
  // At twice the crowded count, a new burst gets half its particles: 12 become 6. Half of 1 would
  // be nothing, so a burst keeps at least one and a single flash still shows.
  const int crowd = ParticleSystem::kCrowdedParticles * 2;
  ParticleSystem* many = Make();
  // The limit must rise with the burst, or it would cut the crowd short before any thinning is
  // seen.
  many->maxParticles = crowd;
  many->startLifetime = {10.0f, 10.0f};
  many->bursts = {{0.0f, crowd}};
  many->Play();
  Frames(1);
  ASSERT_EQ(many->particleCount(), crowd);  // a burst into a quiet scene is whole
  ParticleSystem* sparks = Make();
  sparks->bursts = {{0.0f, 12}};
  ParticleSystem* flash = Make();
  flash->bursts = {{0.0f, 1}};
  sparks->Play();
  flash->Play();
  Frames(1);
  EXPECT_EQ(sparks->particleCount(), 6);  // in proportion: twice the crowd allowed, half
  EXPECT_EQ(flash->particleCount(), 1);
  // Stop(true) takes the living particles too; with lifetimes of 10 s they would otherwise still
  // count as a crowd. A frame passes before the next burst is measured.
  many->Stop(true);
  Frames(1);
  ParticleSystem* later = Make();
  later->bursts = {{0.0f, 12}};
  later->Play();
  Frames(1);
  EXPECT_EQ(later->particleCount(), 12);  // the crowd is gone
}

TEST_F(ParticleSystemTest, AConeEmitsWithinItsAngleOfUp) {
  ParticleSystem* s = Make();
  s->shape = engine::ParticleShape::Cone;
  s->coneAngle = 20.0f;
  s->startSpeed = {1.0f, 1.0f};
  s->Emit(50);
  for (const engine::Particle& p : s->particles()) {
    // The y of a unit vector is the cosine of its angle from up. A smaller angle has a larger
    // cosine, so staying within 20 degrees means y of at least about 0.94. The start speed of 1
    // keeps the length above zero for normalize.
    EXPECT_GE(glm::normalize(p.velocity).y, std::cos(glm::radians(20.0f)) - kEps);
  }
}

TEST_F(ParticleSystemTest, AHemisphereEmitsUpwardsOnly) {
  ParticleSystem* s = Make();
  s->shape = engine::ParticleShape::Hemisphere;
  s->radius = 0.5f;
  s->Emit(50);
  for (const engine::Particle& p : s->particles()) {
    EXPECT_GE(p.velocity.y, 0.0f);
    // Particles start on the surface at the radius, not inside it. Emit runs no step, so the
    // positions are still those of birth.
    EXPECT_NEAR(glm::length(p.position), 0.5f, kEps);
  }
}

struct KeysCase {
  std::vector<float> keys;
  float t;
  float value;
};

class ParticleCurveTest : public ::testing::TestWithParam<KeysCase> {};

TEST_P(ParticleCurveTest, KeysAreEvenlySpacedAndBlendLinearly) {
  EXPECT_NEAR(ParticleSystem::EvaluateCurve(GetParam().keys, GetParam().t), GetParam().value,
              1e-5f);
}

// A curve without keys reads as 1, which leaves a multiplied value unchanged, and a single key
// holds throughout. Three keys sit at 0, 0.5 and 1, so 0.75 is halfway from 1 to 0 and gives 0.5.
// Times outside 0 to 1 take the end keys: -1 reads 2 and 3 reads 4.
INSTANTIATE_TEST_SUITE_P(Curves, ParticleCurveTest,
                         ::testing::Values(KeysCase{{}, 0.3f, 1.0f}, KeysCase{{0.5f}, 0.9f, 0.5f},
                                           KeysCase{{1.0f, 0.0f}, 0.25f, 0.75f},
                                           KeysCase{{0.0f, 1.0f, 0.0f}, 0.5f, 1.0f},
                                           KeysCase{{0.0f, 1.0f, 0.0f}, 0.75f, 0.5f},
                                           KeysCase{{2.0f, 4.0f}, 1.0f, 4.0f},
                                           KeysCase{{2.0f, 4.0f}, -1.0f, 2.0f},
                                           KeysCase{{2.0f, 4.0f}, 3.0f, 4.0f}));

TEST_F(ParticleSystemTest, ColourOverLifeMultipliesTheStartColour) {
  // Each channel blends by itself, alpha included: red goes from 1 to 0 and gives 0.5, while blue
  // is 1 at both ends and stays 1.
  const Color mid = ParticleSystem::EvaluateColor({Color(1, 1, 1, 1), Color(0, 0, 1, 0)}, 0.5f);
  EXPECT_NEAR(mid.r, 0.5f, kEps);
  EXPECT_NEAR(mid.b, 1.0f, kEps);
  EXPECT_NEAR(mid.a, 0.5f, kEps);

  ParticleSystem* s = Make();
  s->startColors = {Color(1.0f, 0.5f, 0.0f, 1.0f)};
  s->colorOverLife = {Color(1.0f), Color(1.0f, 1.0f, 1.0f, 0.0f)};
  s->sizeOverLife = {1.0f, 0.0f};
  s->startSize = {0.2f, 0.2f};
  s->startLifetime = {1.0f, 1.0f};
  s->Emit(1);
  // Half of a 1 s lifetime reads both curves at 0.5. Green is 0.5 * 1, alpha 1 * 0.5 and size 0.2
  // * 0.5 = 0.1.
  s->Simulate(0.5f);
  const engine::Particle& p = s->particles()[0];
  EXPECT_NEAR(s->CurrentColor(p).g, 0.5f, kEps);
  EXPECT_NEAR(s->CurrentColor(p).a, 0.5f, kEps);
  EXPECT_NEAR(s->CurrentSize(p), 0.1f, kEps);
}

TEST_F(ParticleSystemTest, EachParticleIsOneCopyDrawnWhereTheParticleIs) {
  ParticleSystem* s = Make({1, 2, 3});
  s->object().transform().SetLocalScale(glm::vec3(2.0f));
  s->mesh = engine::MeshShape::Plane;
  s->startSize = {0.3f, 0.3f};
  s->startColors = {Color(1, 0, 0, 1)};
  s->startLifetime = {0.2f, 0.2f};
  s->bursts = {{0.0f, 8}};
  s->Play();
  Frames(1);
  const auto drawn = Drawn(*s);
  ASSERT_EQ(drawn.size(), 8u);
  EXPECT_EQ(s->batch().mesh, engine::MeshShape::Plane);
  EXPECT_FALSE(s->batch().lit);
  for (size_t i = 0; i < drawn.size(); ++i) {
    const engine::Particle& p = s->particles()[i];
    // Column 3 of the model matrix is the translation. Column 0 is the x axis, whose length is the
    // scale along it.
    const glm::vec3 centre = glm::vec3(drawn[i].model[3]);
    EXPECT_NEAR(glm::distance(centre, s->WorldPosition(p)), 0.0f, 1e-3f);
    // Sized by the particle and the object's scale.
    EXPECT_NEAR(glm::length(glm::vec3(drawn[i].model[0])), 2.0f * s->CurrentSize(p), kEps);
    EXPECT_EQ(drawn[i].color, Color(1, 0, 0, 1));
  }
  // Switched off with its object, shown again when back on.
  s->object().SetActive(false);
  // No frame runs before this read: the batch has to hide as soon as the object goes inactive.
  EXPECT_TRUE(Drawn(*s).empty());
  s->object().SetActive(true);
  Frames(1);
  EXPECT_EQ(Drawn(*s).size(), 8u);
  Frames(20);  // all dead: nothing is drawn
  EXPECT_TRUE(Drawn(*s).empty());
}

// Copies are placed when someone reads them (a drawn frame), as the step left everything: a
// read after the emitter moved, grew and the camera turned gives what a read at the step gave.
TEST_F(ParticleSystemTest, CopiesReadLaterAreThoseOfTheStep) {
  SceneObject* eye = scene().CreateObject("Camera");
  eye->transform().SetPosition({0, 5, -7});
  eye->transform().SetEulerAngles({50, 20, 0});
  eye->AddComponent<engine::Camera>();
  for (engine::ParticleSpace space : {engine::ParticleSpace::World, engine::ParticleSpace::Local}) {
    SCOPED_TRACE(space == engine::ParticleSpace::World ? "world" : "local");
    ParticleSystem* early = Make({1, 0, 0});
    ParticleSystem* late = Make({1, 0, 0});
    // Both systems carry the seed from Make and get the same settings, so their particles match
    // one by one and the copies can be compared by index.
    for (ParticleSystem* s : {early, late}) {
      s->space = space;
      s->mesh = engine::MeshShape::Plane;
      s->startLifetime = {0.05f, 0.3f};  // some die each step: the list is reordered
      // Two particles per frame on average, so every step brings newcomers beside the survivors.
      s->rateOverTime = 120.0f;
      s->colorOverLife = {Color(1, 1, 1, 1), Color(1, 0, 0, 0)};
      s->flutter = 2.0f;
      s->Play();
    }
    for (int frame = 0; frame < 12; ++frame) {
      // The emitter grows between steps: the step's survivors and its newcomers differ in size.
      for (ParticleSystem* s : {early, late}) {
        s->transform().SetLocalScale(glm::vec3(1.0f + 0.1f * static_cast<float>(frame)));
      }
      Frames(1);
      // This read places the early system's copies right at the step. The late system is left
      // unread, so it must work from what the step recorded.
      const auto atStep = Drawn(*early);
      ASSERT_FALSE(atStep.empty());
      EXPECT_TRUE(late->batch().stale());  // nobody has read them: nothing was placed
      // Everything a late placement could wrongly pick up is changed here: position, scale and the
      // camera's angles.
      for (ParticleSystem* s : {early, late}) {
        s->transform().SetPosition({3, 1, static_cast<float>(frame)});
        s->transform().SetLocalScale(glm::vec3(4.0f));
      }
      eye->transform().SetEulerAngles({30, static_cast<float>(frame) * 10.0f, 0});
      const auto read = Drawn(*late);
      ASSERT_EQ(read.size(), atStep.size());
      for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].model, atStep[i].model) << "copy " << i << " at frame " << frame;
        EXPECT_EQ(read[i].color, atStep[i].color);
      }
      // Back to the start position for the next step. The scale needs no reset, as the loop sets
      // it again before the frame.
      for (ParticleSystem* s : {early, late}) s->transform().SetPosition({1, 0, 0});
    }
    scene().Destroy(&early->object());
    scene().Destroy(&late->object());
  }
}

TEST_F(ParticleSystemTest, BillboardsFaceTheMainCamera) {
  SceneObject* eye = scene().CreateObject("Camera");
  eye->transform().SetPosition({0, 5, -7});
  eye->transform().SetEulerAngles({50, 20, 0});
  eye->AddComponent<engine::Camera>();
  ParticleSystem* s = Make();
  s->mesh = engine::MeshShape::Plane;
  s->Emit(1);
  ASSERT_EQ(Drawn(*s).size(), 1u);
  // The plane faces along its y axis, which is column 1, and normalizing removes the particle's
  // size. The copy lines up with the camera's view direction, not with the line from the particle
  // to the camera.
  const glm::vec3 face = glm::normalize(glm::vec3(Drawn(*s)[0].model[1]));
  const glm::vec3 towardsViewer = -eye->transform().Forward();
  EXPECT_NEAR(glm::dot(face, towardsViewer), 1.0f, kEps);
}

TEST_F(ParticleSystemTest, WorldParticlesStayWhereTheyWereEmittedLocalOnesMoveAlong) {
  ParticleSystem* world = Make();
  ParticleSystem* local = Make();
  local->space = engine::ParticleSpace::Local;
  for (ParticleSystem* s : {world, local}) {
    // No speed and a point shape put the particle exactly on the emitter, so x shows whether it
    // followed the move to 5.
    s->startSpeed = {0.0f, 0.0f};
    s->shape = engine::ParticleShape::Point;
    s->Emit(1);
    s->transform().SetPosition({5, 0, 0});
  }
  EXPECT_NEAR(world->WorldPosition(world->particles()[0]).x, 0.0f, kEps);
  EXPECT_NEAR(local->WorldPosition(local->particles()[0]).x, 5.0f, kEps);
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
  ParticleSystem* a = Make();
  ParticleSystem* b = Make();
  for (ParticleSystem* s : {a, b}) {
    // The ranges are wide so that different random draws would show. With both ends equal, any
    // seed would give the same speed and size.
    s->startSpeed = {1.0f, 3.0f};
    s->startSize = {0.1f, 0.4f};
    s->Play();
    s->Emit(10);
  }
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(a->particles()[i].velocity, b->particles()[i].velocity);
    EXPECT_EQ(a->particles()[i].size, b->particles()[i].size);
  }
}

TEST_F(ParticleSystemTest, SystemsWithoutASeedDifferButAReplayRepeatsThem) {
  auto run = [this] {
    std::vector<glm::vec3> velocities;
    for (int i = 0; i < 2; ++i) {
      ParticleSystem* s = Make();
      // Seed 0 stands for no seed: the system gets one of its own, so two made in a row differ.
      s->seed = 0;
      s->Play();
      s->Emit(1);
      velocities.push_back(s->particles()[0].velocity);
    }
    return velocities;
  };
  const auto first = run();
  EXPECT_NE(first[0], first[1]);
  // The reset also brings back the state those seeds come from, so the same calls in the same
  // order give the same velocities again.
  engine::Engine::Get().ResetForTests();
  EXPECT_EQ(run(), first);
}

TEST_F(ParticleSystemTest, ReadsFromContentWithItsBursts) {
  const engine::Json description = engine::Json::parse(R"({
    "name": "Sparks",
    "components": [ { "type": "ParticleSystem", "playOnAwake": false, "duration": 0.5,
      "bursts": [ { "time": 0, "count": 6, "countMax": 9 }, { "time": 0.2, "count": 2,
                    "cycles": 3, "interval": 0.1 } ],
      "shape": "cone", "coneAngle": 30, "startColors": ["#FF0000", [0, 0, 1]],
      "colorOverLife": ["#FFFFFFFF", "#FFFFFF00"], "sizeOverLife": [1, 0],
      "mesh": "plane", "space": "local", "gravity": 2 } ]
  })");
  SceneObject* o = engine::ResourceStore::Get().Build(description, "ParticleSystemTest", nullptr);
  ASSERT_NE(o, nullptr);
  const auto* s = o->GetComponent<ParticleSystem>();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->bursts.size(), 2u);
  EXPECT_EQ(s->bursts[0].countMax, 9);
  EXPECT_EQ(s->bursts[1].cycles, 3);
  EXPECT_FLOAT_EQ(s->bursts[1].interval, 0.1f);
  EXPECT_EQ(s->shape, engine::ParticleShape::Cone);
  EXPECT_EQ(s->space, engine::ParticleSpace::Local);
  EXPECT_EQ(s->mesh, engine::MeshShape::Plane);
  ASSERT_EQ(s->startColors.size(), 2u);
  // Colours may be hex strings or lists of numbers; a list of three gets an alpha of 1.
  EXPECT_EQ(s->startColors[1], Color(0, 0, 1, 1));
}

TEST_F(ParticleSystemTest, AnUnknownBurstKeyIsAContentError) {
  // Taking the errors empties the list, so the front one below comes from this build and not from
  // an earlier one.
  engine::ResourceStore::Get().TakeContentErrors();
  const engine::Json description = engine::Json::parse(R"({
    "name": "Sparks",
    "components": [ { "type": "ParticleSystem", "bursts": [ { "count": 1, "when": 0 } ] } ]
  })");
  engine::ResourceStore::Get().Build(description, "ParticleSystemTest", nullptr);
  const auto errors = engine::ResourceStore::Get().TakeContentErrors();
  ASSERT_FALSE(errors.empty());
  // The message has to name the key that was not understood.
  EXPECT_NE(errors.front().find("when"), std::string::npos);
}

}  // namespace
