/*
 * Emits, ages and draws particles for one component, with the particles themselves kept in a slab
 * of the shared ParticleArena. Play or Emit puts a system in a registry, and AdvanceAll, hooked
 * into the Particles slot, advances each registered system once per frame: old particles step
 * first, then new ones are emitted, then the batch is told its copies are stale. The batch calls
 * back into PlaceCopies to build the instances. A system that has stopped and has no particles
 * left drops out of the registry and returns its slab. The registry, the live totals and the arena
 * are shared by all systems without locking.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Prefetch.h"
#include "engine/fx/ParticleArena.h"
#include "engine/render/Camera.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace engine {

// A burst reads as {"time", "count", "countMax", "cycles", "interval"}; every key but "count"
// may be left out.
template <>
struct FieldCodec<ParticleBurst> {
  static bool Read(const Json& j, ParticleBurst& out, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("count")) {
      return ctx.Error("expected a burst {\"time\": s, \"count\": n}"), false;
    }
    // Keys are read in whatever order they come, and a missing one leaves the value already in
    // out. An unknown key is an error, so a misspelt name is reported instead of being ignored.
    // After a failure out may be partly filled.
    for (const auto& [key, value] : j.items()) {
      bool ok = false;
      if (key == "time") {
        ok = FieldCodec<float>::Read(value, out.time, ctx);
      } else if (key == "count") {
        ok = FieldCodec<int>::Read(value, out.count, ctx);
      } else if (key == "countMax") {
        ok = FieldCodec<int>::Read(value, out.countMax, ctx);
      } else if (key == "cycles") {
        ok = FieldCodec<int>::Read(value, out.cycles, ctx);
      } else if (key == "interval") {
        ok = FieldCodec<float>::Read(value, out.interval, ctx);
      } else {
        return ctx.Error("unknown burst key \"" + key + "\""), false;
      }
      if (!ok) return false;
    }
    return true;
  }
};

LANEFALL_ENUM(ParticleShape, {"point", ParticleShape::Point}, {"sphere", ParticleShape::Sphere},
              {"hemisphere", ParticleShape::Hemisphere}, {"cone", ParticleShape::Cone});
LANEFALL_ENUM(ParticleSpace, {"world", ParticleSpace::World}, {"local", ParticleSpace::Local});

LANEFALL_COMPONENT(ParticleSystem, r.Field("duration", &ParticleSystem::duration)
                                       .Field("loop", &ParticleSystem::loop)
                                       .Field("playOnAwake", &ParticleSystem::playOnAwake)
                                       .Field("startDelay", &ParticleSystem::startDelay)
                                       .Field("maxParticles", &ParticleSystem::maxParticles)
                                       .Field("seed", &ParticleSystem::seed)
                                       .Field("rateOverTime", &ParticleSystem::rateOverTime)
                                       .Field("bursts", &ParticleSystem::bursts)
                                       .Field("shape", &ParticleSystem::shape)
                                       .Field("radius", &ParticleSystem::radius)
                                       .Field("coneAngle", &ParticleSystem::coneAngle)
                                       .Field("startLifetime", &ParticleSystem::startLifetime)
                                       .Field("startSpeed", &ParticleSystem::startSpeed)
                                       .Field("startSize", &ParticleSystem::startSize)
                                       .Field("startColors", &ParticleSystem::startColors)
                                       .Field("startVelocity", &ParticleSystem::startVelocity)
                                       .Field("gravity", &ParticleSystem::gravity)
                                       .Field("drag", &ParticleSystem::drag)
                                       .Field("colorOverLife", &ParticleSystem::colorOverLife)
                                       .Field("sizeOverLife", &ParticleSystem::sizeOverLife)
                                       .Field("aspect", &ParticleSystem::aspect)
                                       .Field("flutter", &ParticleSystem::flutter)
                                       .Field("mesh", &ParticleSystem::mesh)
                                       .Field("lit", &ParticleSystem::lit)
                                       .Field("billboard", &ParticleSystem::billboard)
                                       .Field("space", &ParticleSystem::space));

namespace {

constexpr int kMaxCyclesPerStep = 64;  // a very short looping cycle catches up this far at most
constexpr int kHotLines = 5;           // from count_ to the end of batch_, wherever its line begins
constexpr int kMaxParticleLines = 6;   // of a system's particles loaded ahead

// Systems without a seed of their own take the next of this sequence when they start; it
// starts over with the engine, so a replay gives every effect the same numbers.
uint32_t NextAutomaticSeed() {
  // The listener is added once, while the static is being initialised on first use. The final | 1u
  // makes the result odd and so never zero, a state that the xorshift in NextFloat could not
  // leave.
  static uint32_t counter = [] {
    Engine::Get().AddResetListener([] { counter = 0; });
    return 0u;
  }();
  ++counter;
  // Spread neighbouring counters apart (a multiplicative hash).
  return counter * 2654435761u | 1u;
}

std::vector<ParticleSystem*>& Registry() {
  static std::vector<ParticleSystem*> systems;
  return systems;
}

// The particles alive in all systems as the frame's advance began (none after a reset).
size_t& LiveParticles() {
  static size_t live = [] {
    Engine::Get().AddResetListener([] { live = 0; });
    return size_t{0};
  }();
  return live;
}

// The particles alive in the systems of the registry now, kept as they come and go.
size_t& RegisteredParticles() {
  static size_t live = 0;
  return live;
}

// Attach refuses a slot that is already filled, so the static makes sure that only the first
// system to be enabled attaches the hook.
void EnsureHook() {
  static const bool added = [] {
    Engine::Get().Attach(FrameSystem::Particles, [] { ParticleSystem::AdvanceAll(); });
    return true;
  }();
  (void)added;
}

}  // namespace

// The placer captures this, and the registry holds plain pointers too, so a system must stay at
// its address while either can reach it.
ParticleSystem::ParticleSystem() {
  batch_.SetPlacer([this](std::vector<ShapeBatch::Instance>& copies) { PlaceCopies(copies); });
}

void ParticleSystem::OnCreate() {
  if (playOnAwake) Play();
}

// Restarts the emission but leaves particles that are still alive to finish their lives;
// Stop(true) is what drops them. An inactive system only notes that it is playing, and OnEnable
// joins it to the registry later.
void ParticleSystem::Play() {
  Begin();
  playing_ = true;
  if (IsActiveAndEnabled()) Join();
}

void ParticleSystem::Begin() {
  time_ = 0.0f;
  // Emission covers the times after emitted_ up to and including the present, so starting at -1
  // makes a burst at time 0 due. It must be set before ReadSettings, which works out nextBurst_
  // from it.
  emitted_ = -1.0f;
  rateCarry_ = 0.0f;
  random_ = seed != 0 ? seed : NextAutomaticSeed();
  ReadSettings();
}

// Copies the public settings into the private fields that the frame's step reads. It runs from
// Play, Emit, OnEnable and Simulate, so a change to gravity or drag during play waits for one of
// these. Others, such as loop, rateOverTime, maxParticles and the curves, are read directly and
// take effect at once.
void ParticleSystem::ReadSettings() {
  duration_ = duration;
  startDelay_ = startDelay;
  gravity_ = gravity;
  drag_ = drag;
  billboard_ = billboard;
  world_ = space == ParticleSpace::World;
  worldScale_ = aspect * emitScale_;
  batch_.mesh = mesh;
  batch_.lit = lit;
  burstsOnly_ = !loop && rateOverTime <= 0.0f && duration > 0.0f;
  nextBurst_ = NextBurstAfter(emitted_);
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) {
    // The shared total counts only registered systems, so it must drop before count_ is zeroed. A
    // registered system keeps its slab until its next Advance makes it leave; an unregistered one
    // gets no such call from AdvanceAll and returns the slab here.
    if (registered_) RegisteredParticles() -= count_;
    count_ = 0;
    if (!registered_) GiveBackEmptySlab();
  }
  SyncBatch();
}

void ParticleSystem::Emit(int count) {
  ReadSettings();
  // Spawning comes before Join so that no particle is counted twice: an unregistered system adds
  // its whole count_ in Join, while a registered one has each particle counted by Spawn and Join
  // returns early.
  for (int i = 0; i < count; ++i) Spawn();
  if (IsActiveAndEnabled()) Join();
  SyncBatch();
}

void ParticleSystem::OnEnable() {
  EnsureHook();
  ReadSettings();
  // Joins even with nothing to emit or show; the first Advance then takes an idle system out
  // again.
  Join();
}

// Living particles, their slab and playing_ are kept, so the effect is frozen and goes on from the
// same point when enabled again.
void ParticleSystem::OnDisable() {
  Leave();
  batch_.Hide();
}

void ParticleSystem::Join() {
  if (registered_) return;
  registrySlot_ = static_cast<uint32_t>(Registry().size());
  Registry().push_back(this);
  registered_ = true;
  RegisteredParticles() += count_;
}

void ParticleSystem::Leave() {
  if (!registered_) return;
  // Each system draws from its own generator: the order they advance in changes nothing, so
  // the last one takes the place left.
  std::vector<ParticleSystem*>& systems = Registry();
  // The moved system must learn its new slot, or its own Leave would later remove the wrong entry.
  // When this system is itself the last one, both assignments change nothing and pop_back removes
  // it.
  systems[registrySlot_] = systems.back();
  systems[registrySlot_]->registrySlot_ = registrySlot_;
  systems.pop_back();
  registered_ = false;
  RegisteredParticles() -= count_;
  GiveBackEmptySlab();
}

ParticleSystem::~ParticleSystem() {
  // Leave has to see the real count_ to take it off the shared total. Only then is count_ zeroed,
  // which lets GiveBackEmptySlab return a slab that still held particles.
  Leave();
  count_ = 0;
  GiveBackEmptySlab();
}

std::span<const Particle> ParticleSystem::particles() const {
  if (count_ == 0) return {};
  return {Live(), count_};
}

Particle* ParticleSystem::Live() {
  return ParticleArena::Get().at(first_);
}

const Particle* ParticleSystem::Live() const {
  return ParticleArena::Get().at(first_);
}

// The old slab goes back only after its particles are copied out. A capacity_ of 0 means that no
// slab is held, and first_ then has no meaning.
void ParticleSystem::MoveToSlab(uint32_t capacity) {
  ParticleArena& arena = ParticleArena::Get();
  const uint32_t first = arena.Take(capacity);  // the array may move: places, not addresses
  std::copy_n(arena.at(first_), std::min(count_, capacity), arena.at(first));
  if (capacity_ > 0) arena.Give(first_, capacity_);
  first_ = first;
  capacity_ = capacity;
  count_ = std::min(count_, capacity);
}

void ParticleSystem::GiveBackEmptySlab() {
  if (count_ > 0 || capacity_ == 0) return;
  ParticleArena::Get().Give(first_, capacity_);
  capacity_ = 0;
  first_ = 0;
}

void ParticleSystem::AdvanceAll() {
  const float dt = Time::deltaTime();
  const glm::mat3 facing = CameraFacing();
  // By index: a system that falls asleep leaves its place to the last one, not yet advanced.
  std::vector<ParticleSystem*>& systems = Registry();
  // This snapshot stays fixed during the pass while RegisteredParticles changes, so Thinned gives
  // the same share to a system whatever its place in the list.
  LiveParticles() = RegisteredParticles();
#ifndef NDEBUG
  // Recounts the total in debug builds. Code that changes count_ on a registered system must
  // change RegisteredParticles by the same amount, or this assertion fails.
  size_t live = 0;
  for (const ParticleSystem* system : systems) live += system->count_;
  assert(live == LiveParticles());
#endif
  for (size_t i = 0; i < systems.size();) {
    // Thousands of effects' systems lie scattered in memory: load what a frame reads of them,
    // and then their particles, ahead.
    if (i + kPrefetchAhead < systems.size()) {
      PrefetchObject(systems[i + kPrefetchAhead]->HotLines(), kHotLines);
    }
    if (i + kPrefetchAhead / 2 < systems.size()) systems[i + kPrefetchAhead / 2]->LoadAhead();
    ParticleSystem* system = systems[i];
    system->Advance(dt, facing);
    // Moves on only if the slot still holds the system just advanced. With A, B and C in the list,
    // A falling asleep puts C in slot 0, and i stays at 0 so that C is not missed.
    if (i < systems.size() && systems[i] == system) ++i;
  }
}

void ParticleSystem::LoadAhead() const {
  if (count_ == 0) return;
  // Rounds the bytes up to whole 64-byte lines: 100 bytes give (100 + 63) / 64 = 2 lines.
  const int lines = static_cast<int>((count_ * sizeof(Particle) + 63) / 64);
  PrefetchObject(Live(), std::min(lines, kMaxParticleLines));
}

void ParticleSystem::Simulate(float dt) {
  ReadSettings();
  Advance(dt, CameraFacing());
}

void ParticleSystem::Advance(float dt, const glm::mat3& facing) {
  // Read before emission because Spawn can replace worldScale_. Particles that were already alive
  // keep the earlier scale for this placement and new ones get the new scale. The count taken
  // after Step marks the border, since Spawn appends at the end.
  const glm::vec3 steppedScale = CopyScale();
  Step(dt);
  const uint32_t stepped = count_;
  if (playing_) AdvanceEmission(dt);
  const bool emitted = count_ > stepped;
  PlaceLater(CopyAxes(facing), steppedScale, emitted ? CopyScale() : steppedScale, stepped);
  // Done and drawn as done: nothing changes until the next Play or Emit, which wake it.
  if (!playing_ && count_ == 0) Leave();
}

void ParticleSystem::AdvanceEmission(float dt) {
  time_ += dt;
  // Negative until the start delay has passed. The first step beyond it then covers everything
  // from -1 to the present, so bursts at time 0 are not lost.
  const float emissionTime = time_ - startDelay_;
  if (emissionTime < 0.0f) return;
  // Between a bursts-only system's bursts nothing is emitted and nothing random drawn.
  if (burstsOnly_ && emissionTime < duration_ && emissionTime < nextBurst_) {
    emitted_ = emissionTime;
    return;
  }
  EmitDue(emitted_, emissionTime);
  emitted_ = emissionTime;
  if (!loop && emissionTime >= duration_) playing_ = false;
  if (burstsOnly_) nextBurst_ = NextBurstAfter(emitted_);
}

void ParticleSystem::Step(float dt) {
  if (dt <= 0.0f || count_ == 0) return;
  // The clamp stops strong drag from reversing the motion. A drag of 2 over 0.1 s keeps 0.8 of the
  // velocity; a drag of 4 over 0.5 s would give -1 and becomes 0.
  const float keep = std::max(0.0f, 1.0f - drag_ * dt);
  const float fall = gravity_ * dt;
  Particle* particles = Live();
  // Every particle moves, those whose time is up too (they go below): no branch in the loop.
  uint32_t ended = 0;
  for (uint32_t i = 0; i < count_; ++i) {
    Particle& p = particles[i];
    p.age += dt;
    p.velocity.y -= fall;
    p.velocity *= keep;
    p.position += p.velocity * dt;
    ended += p.age >= p.lifetime ? 1u : 0u;
  }
  if (ended == 0) return;
  // The last one takes an ended one's place (the order in which copies are drawn).
  uint32_t count = count_;
  // The index stays put after a replacement because the particle moved in may have ended too. With
  // five particles of which 1 and 4 have ended, place 1 takes 4, then 3, and 0, 3, 2 remain.
  for (uint32_t i = 0; i < count;) {
    if (particles[i].age >= particles[i].lifetime) {
      particles[i] = particles[--count];
    } else {
      ++i;
    }
  }
  count_ = count;
  if (registered_) RegisteredParticles() -= ended;
}

float ParticleSystem::NextBurstAfter(float from) const {
  float next = std::numeric_limits<float>::infinity();
  for (const ParticleBurst& burst : bursts) {
    for (int cycle = 0; cycle < std::max(1, burst.cycles); ++cycle) {
      const float at = burst.time + static_cast<float>(cycle) * burst.interval;
      if (at > from) next = std::min(next, at);
    }
  }
  return next;
}

void ParticleSystem::EmitDue(float from, float to) {
  // Without a duration there is no cycle to divide by: bursts at time 0 go off once and the rate
  // emits nothing.
  if (duration <= 0.0f) {
    if (from < 0.0f) EmitBurstsInCycle(-1.0f, 0.0f);
    return;
  }
  // Rate: only while emitting (every cycle when looping, else the first).
  const float rateFrom = std::max(from, 0.0f);
  const float rateTo = loop ? to : std::min(to, duration);
  if (rateOverTime > 0.0f && rateTo > rateFrom) {
    // The fraction left over is carried to the next step. At 10 per second and 0.25 s steps, the
    // first adds 2.5 and spawns 2, the second reaches 3.0 and spawns 3. Spawns refused at
    // maxParticles are still subtracted, so they are dropped and not made up later.
    rateCarry_ += rateOverTime * (rateTo - rateFrom);
    while (rateCarry_ >= 1.0f) {
      Spawn();
      rateCarry_ -= 1.0f;
    }
  }
  // Bursts: cycle by cycle over (from, to].
  if (!loop) {
    EmitBurstsInCycle(from, std::min(to, duration));
    return;
  }
  const int first = from < 0.0f ? 0 : static_cast<int>(std::floor(from / duration));
  const int last = std::min(static_cast<int>(std::floor(to / duration)), first + kMaxCyclesPerStep);
  for (int cycle = first; cycle <= last; ++cycle) {
    const float start = static_cast<float>(cycle) * duration;
    // A cycle entered during this step starts from -1 so that its burst at 0 counts. With a
    // duration of 2 and a step from 1.5 to 2.5, cycle 0 covers 1.5 to 2 and cycle 1 covers -1 to
    // 0.5.
    const float localFrom = from < start ? -1.0f : from - start;
    EmitBurstsInCycle(localFrom, std::min(to - start, duration));
  }
}

// Shrinks bursts once the live total passes kCrowdedParticles. At twice that number a burst of 10
// becomes 5, while a burst of 1 stays whole so that no effect vanishes. Particles from
// rateOverTime and from Emit do not pass through here.
int ParticleSystem::Thinned(int count) {
  const size_t live = LiveParticles();
  if (count <= 1 || live <= static_cast<size_t>(kCrowdedParticles)) return count;
  const double share = kCrowdedParticles / static_cast<double>(live);
  return std::max(1, static_cast<int>(std::lround(count * share)));
}

void ParticleSystem::EmitBurstsInCycle(float from, float to) {
  for (const ParticleBurst& burst : bursts) {
    for (int cycle = 0; cycle < std::max(1, burst.cycles); ++cycle) {
      const float at = burst.time + static_cast<float>(cycle) * burst.interval;
      if (at <= from || at > to) continue;
      int count = burst.count;
      if (burst.countMax > burst.count) {
        // Adding 1 to the difference makes the upper end reachable: for 5 to 8 the draw is scaled
        // by 4 and adds 0 to 3. The min below guards against rounding.
        count +=
            static_cast<int>(NextFloat() * static_cast<float>(burst.countMax - burst.count + 1));
        count = std::min(count, burst.countMax);
      }
      count = Thinned(count);
      for (int i = 0; i < count; ++i) Spawn();
    }
  }
}

void ParticleSystem::Spawn() {
  if (static_cast<int>(count_) >= maxParticles) return;
  // The slab is taken at the first spawn for the full maxParticles, and replaced by a larger one
  // if that setting has grown. This can move the arena's array, so pointers from Live() must not
  // be held across a Spawn.
  if (capacity_ < static_cast<uint32_t>(maxParticles)) {
    MoveToSlab(static_cast<uint32_t>(maxParticles));
  }
  Particle p;
  const glm::vec3 direction = RandomDirection();
  const glm::vec3 offset = shape == ParticleShape::Point ? glm::vec3(0.0f) : direction * radius;
  const float speed = RandomRange(startSpeed);
  if (space == ParticleSpace::World) {
    const glm::quat rotation = transform().rotation();
    p.position = transform().position() + rotation * offset;
    // World-space particles do not follow the emitter, so its scale is remembered at the spawn and
    // used for drawing until the next one.
    emitScale_ = transform().lossyScale();
    worldScale_ = aspect * emitScale_;
    p.velocity = rotation * direction * speed + startVelocity;
  } else {
    p.position = offset;
    p.velocity = direction * speed + startVelocity;
  }
  // The lower bound keeps age / lifetime from dividing by zero in the colour and size curves.
  p.lifetime = std::max(RandomRange(startLifetime), 1e-3f);
  p.size = RandomRange(startSize);
  if (!startColors.empty()) {
    const auto pick = static_cast<size_t>(NextFloat() * static_cast<float>(startColors.size()));
    p.color = startColors[std::min(pick, startColors.size() - 1)];
  }
  p.phase = NextFloat() * glm::two_pi<float>();
  Live()[count_++] = p;
  if (registered_) ++RegisteredParticles();
}

glm::vec3 ParticleSystem::RandomDirection() {
  switch (shape) {
    case ParticleShape::Point:
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere: {
      // Uniform over the sphere: height uniform in -1..1, angle uniform around.
      float y = NextFloat() * 2.0f - 1.0f;
      if (shape == ParticleShape::Hemisphere) y = std::abs(y);
      const float angle = NextFloat() * glm::two_pi<float>();
      const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
      return {r * std::cos(angle), y, r * std::sin(angle)};
    }
    case ParticleShape::Cone: {
      const float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
      // A height drawn uniformly between cosMax and 1 spreads directions evenly over the cap
      // around +Y. A coneAngle of 60 gives cosMax 0.5 and heights from 0.5 to 1; an angle of 0
      // sends everything straight up.
      const float y = 1.0f - NextFloat() * (1.0f - cosMax);
      const float angle = NextFloat() * glm::two_pi<float>();
      const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
      return {r * std::cos(angle), y, r * std::sin(angle)};
    }
  }
  return {0.0f, 1.0f, 0.0f};
}

float ParticleSystem::RandomRange(glm::vec2 range) {
  return range.x + (range.y - range.x) * NextFloat();
}

float ParticleSystem::NextFloat() {
  // xorshift32: small, fast and the same everywhere.
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  // Keeping the top 24 bits lets the float hold the number exactly, so the result runs from 0 to
  // 16777215/16777216 and never reaches 1.
  return static_cast<float>(random_ >> 8) / static_cast<float>(1u << 24);
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  return world_ ? p.position : transform().TransformPoint(p.position);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
  return p.color * EvaluateColor(colorOverLife, p.age / p.lifetime);
}

float ParticleSystem::CurrentSize(const Particle& p) const {
  return p.size * EvaluateCurve(sizeOverLife, p.age / p.lifetime);
}

namespace {

template <class T>
T EvaluateKeys(const std::vector<T>& keys, float t, T none) {
  if (keys.empty()) return none;
  if (keys.size() == 1) return keys.front();
  // Keys are spaced evenly over the life. With three keys, t = 0.75 gives 1.5, halfway between the
  // second and third. At t = 1 the index is held at 1 and within becomes 1, which yields the last
  // key without reading past it.
  const float scaled = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(keys.size() - 1);
  const size_t index = std::min(static_cast<size_t>(scaled), keys.size() - 2);
  const float within = scaled - static_cast<float>(index);
  return keys[index] + (keys[index + 1] - keys[index]) * within;
}

}  // namespace

Color ParticleSystem::EvaluateColor(const std::vector<Color>& keys, float t) {
  return EvaluateKeys(keys, t, Color(1.0f));
}

float ParticleSystem::EvaluateCurve(const std::vector<float>& keys, float t) {
  return EvaluateKeys(keys, t, 1.0f);
}

glm::mat3 ParticleSystem::CameraFacing() {
  // The plane's up (its face) turns towards the viewer.
  const Camera* camera = Camera::main();
  if (camera == nullptr) return glm::mat3(1.0f);
  // The turn of -90 degrees about X takes the plane's up axis to the camera's -Z and its Z axis to
  // the camera's up.
  return glm::mat3_cast(camera->transform().rotation() *
                        glm::angleAxis(glm::radians(-90.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
}

glm::vec3 ParticleSystem::CopyScale() const {
  return world_ ? worldScale_ : aspect * transform().lossyScale();
}

ShapeBatch::Instance ParticleSystem::CopyOf(const Particle& p, const glm::mat3& axes,
                                            glm::vec3 scale) const {
  glm::vec3 size = scale * CurrentSize(p);
  if (flutter != 0.0f) {
    // The width follows the absolute cosine, so a copy narrows to nothing twice per turn: a
    // flutter of 2 does so four times a second. The random phase keeps neighbours out of step.
    size.x *= std::abs(std::cos(p.phase + glm::two_pi<float>() * flutter * p.age));
  }
  const glm::vec3 position =
      world_ ? p.position : glm::vec3(emitterToWorld_ * glm::vec4(p.position, 1.0f));
  return {glm::mat4(glm::vec4(axes[0] * size.x, 0.0f), glm::vec4(axes[1] * size.y, 0.0f),
                    glm::vec4(axes[2] * size.z, 0.0f), glm::vec4(position, 1.0f)),
          CurrentColor(p)};
}

void ParticleSystem::PlaceLater(const glm::mat3& axes, glm::vec3 steppedScale,
                                glm::vec3 emittedScale, uint32_t steppedCount) {
  if (HasNothingToShow()) {
    HideBatch();
    return;
  }
  // Only the inputs are stored here; PlaceCopies builds the matrices from them when the batch
  // asks.
  placement_ = {axes, steppedScale, emittedScale, steppedCount};
  // A local-space particle is placed by the emitter's pose at the step, wherever it is drawn.
  if (!world_) emitterToWorld_ = transform().LocalToWorld();
  batch_.MarkStale();
  batch_.Show();
}

void ParticleSystem::PlaceCopies(std::vector<ShapeBatch::Instance>& copies) const {
  copies.resize(count_);
  const Particle* particles = Live();
  // The count may have fallen since the placement was stored, so the border is held within the
  // living particles.
  const uint32_t stepped = std::min(placement_.steppedCount, count_);
  for (uint32_t i = 0; i < stepped; ++i) {
    copies[i] = CopyOf(particles[i], placement_.axes, placement_.steppedScale);
  }
  for (uint32_t i = stepped; i < count_; ++i) {
    copies[i] = CopyOf(particles[i], placement_.axes, placement_.emittedScale);
  }
}

// Only a system in the animate phase's list is on (or about to sleep, with nothing left).
bool ParticleSystem::HasNothingToShow() const {
  return count_ == 0 || !registered_;
}

void ParticleSystem::HideBatch() {
  batch_.WriteInstances().clear();
  batch_.Hide();
}

void ParticleSystem::SyncBatch() {
  // A system with nothing to show only hides its batch: the camera's facing is not needed
  // (a parked effect's systems are stopped and cleared each time it comes back).
  if (HasNothingToShow()) {
    HideBatch();
    return;
  }
  const glm::vec3 scale = CopyScale();
  // Outside a frame's step there is no older scale to keep, so a stepped count of 0 places every
  // copy with the present one.
  PlaceLater(CopyAxes(CameraFacing()), scale, scale, 0);
}

}  // namespace engine
