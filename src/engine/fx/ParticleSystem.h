// ParticleSystem: a burst or stream of small, short-lived shapes (sparks, fire, smoke, confetti).
//
// A system emits particles from its object, by bursts at given times and by a steady rate, for
// `duration` seconds (again and again when it loops). Each particle starts with a random
// lifetime, speed, size and colour from the given ranges, flies out along the emitter shape's
// direction, falls with gravity, slows with drag, and takes its colour and size from the
// over-life keys (multiplying its start values) until it dies. Everything runs in scaled time:
// at a time scale of 0 particles stand still. Systems advance in the animate phase, after the
// tweens and animators, so a system placed or moved during the frame (an effect a routine has
// just put in place, a camera that turned) emits and faces from where the frame leaves it. No
// allocation per frame or per emission once the arena has grown to the battle's needs (the
// particles of every system live side by side in one array, ParticleArena); randomness comes
// from the system's own generator (seeded from `seed`, or from the order in which systems start
// when it is 0), so effects never disturb the game's random numbers and a replay looks the same.
// A system that is stopped with nothing alive costs nothing until Play or Emit wakes it.
//
// The timing, motion and drawing settings (duration, loop, startDelay, gravity, drag, aspect,
// mesh, lit, billboard, space) are taken when the system plays: by Play (and playOnAwake),
// Emit, Simulate and its switching on. A change to them while it runs shows from the next of
// those; the start values and emission settings are read at each emission.
//
// Drawing: the particles are the copies of one shape batch (ShapeBatch): every particle's
// position, size and colour become one copy's matrix and colour, so they draw in the
// renderer's instanced groups (one call per shape however many particles and colours), with no
// scene object or component per particle. With `billboard` the copies turn to face the main
// camera, so flat shapes (mesh "plane") face the player; unlit spheres read as round dots from
// every side. The copies scale with the system's object (world-space ones as it was when they
// were emitted, as they stay where they were emitted). The copies are placed only when the
// batch is read (a drawn frame), from the particles and the camera and emitter as the last
// step left them: a headless frame ages and moves the particles but places nothing. A system
// switched off, or with nothing alive, shows nothing.
//
// Content fields (seconds, world units, degrees):
//   "duration", "loop", "playOnAwake", "startDelay", "maxParticles", "seed"
//   "rateOverTime"   particles per second while emitting
//   "bursts"         [{"time": 0, "count": 12, "countMax": 16, "cycles": 1, "interval": 0.5}]
//                    count..countMax particles at `time` of each cycle, `cycles` times
//                    `interval` apart (countMax and cycles default to count and 1)
//   "shape"          "point", "sphere" (every direction), "hemisphere" (upward half), "cone"
//                    (upward, within "coneAngle" of the emitter's up), with "radius" the spawn
//                    radius around the emitter
//   "startLifetime", "startSpeed", "startSize"   [min, max] each
//   "startColors"    one picked at random per particle (white when empty)
//   "startVelocity"  added to every particle's start velocity (a drift, e.g. smoke rising)
//   "gravity"        downward acceleration, units/s²; "drag" share of the speed lost per second
//   "colorOverLife"  colours evenly spaced over the life (alpha below 1 blends); empty: white
//   "sizeOverLife"   size factors evenly spaced over the life; empty: 1
//   "aspect"         the shape's size per axis before the particle size (a confetti strip)
//   "flutter"        turns per second of a flat particle's width, like a falling paper strip
//   "mesh", "lit", "billboard", "space" ("world": particles stay where they were emitted;
//                    "local": they move with the emitter)
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "engine/fx/Particle.h"
#include "engine/render/Color.h"
#include "engine/render/ProceduralMeshes.h"
#include "engine/render/ShapeBatch.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

enum class ParticleShape : uint8_t { Point, Sphere, Hemisphere, Cone };
enum class ParticleSpace : uint8_t { World, Local };

struct ParticleBurst {
  float time = 0.0f;  // seconds into each cycle
  int count = 10;
  int countMax = -1;  // below count: exactly count
  int cycles = 1;
  float interval = 0.1f;  // seconds between the cycles of the burst
};

class ParticleSystem final : public Component {
 public:
  // Beyond this many live particles in all, bursts emit fewer in proportion (at least one):
  // a battle with hundreds of hits at once keeps a spark at each and stays within its frame.
  static constexpr int kCrowdedParticles = 1200;

  // Timing.
  float duration = 1.0f;  // seconds of emission per cycle
  bool loop = false;
  bool playOnAwake = true;
  float startDelay = 0.0f;  // seconds before the first emission
  int maxParticles = 100;   // alive at once; further emission is dropped
  uint32_t seed = 0;        // 0: from the order in which systems start

  // Emission.
  float rateOverTime = 0.0f;  // particles per second
  std::vector<ParticleBurst> bursts;
  ParticleShape shape = ParticleShape::Sphere;
  float radius = 0.0f;      // spawn distance from the emitter, world units
  float coneAngle = 25.0f;  // degrees from the emitter's up

  // Start values, random between x and y.
  glm::vec2 startLifetime{1.0f, 1.0f};
  glm::vec2 startSpeed{1.0f, 1.0f};
  glm::vec2 startSize{0.1f, 0.1f};
  std::vector<Color> startColors;
  glm::vec3 startVelocity{0.0f};

  // Over the life.
  float gravity = 0.0f;  // units per second², downwards
  float drag = 0.0f;     // share of the velocity lost per second
  std::vector<Color> colorOverLife;
  std::vector<float> sizeOverLife;
  glm::vec3 aspect{1.0f};
  float flutter = 0.0f;  // turns per second

  // Drawing.
  MeshShape mesh = MeshShape::Sphere;
  bool lit = false;
  bool billboard = true;
  ParticleSpace space = ParticleSpace::World;

  // Playback.
  void Play();                    // from the start (clears nothing that is alive)
  void Stop(bool clear = false);  // no more emission; `clear` also removes the alive ones
  void Emit(int count);           // now, whatever the timing
  bool isPlaying() const { return playing_; }  // still emitting (or waiting for its delay)
  bool IsAlive() const { return playing_ || count_ > 0; }
  float playbackTime() const { return time_; }  // seconds since Play, delay included
  int particleCount() const { return static_cast<int>(count_); }
  // The live particles, valid until the next emission or Play of any system.
  std::span<const Particle> particles() const;

  // The world position of a particle and what it looks like now.
  glm::vec3 WorldPosition(const Particle& p) const;
  Color CurrentColor(const Particle& p) const;
  float CurrentSize(const Particle& p) const;

  // Keys evenly spaced over 0..1, linearly blended; no keys: 1 (white).
  static Color EvaluateColor(const std::vector<Color>& keys, float t);
  static float EvaluateCurve(const std::vector<float>& keys, float t);

  // What is drawn: one copy per live particle, shown while there is any and the system is on.
  const ShapeBatch& batch() const { return batch_; }

  ParticleSystem();
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  ~ParticleSystem() override;

  // Advances by `dt` scaled seconds and updates the drawing (the animate phase does this for
  // every enabled system on an active object, each frame, except those that have stopped with
  // no particle left: they sleep until Play or Emit).
  void Simulate(float dt);
  static void AdvanceAll();

 private:
  void Begin();
  void ReadSettings();  // takes the settings that are read when the system plays (see above)
  void AdvanceEmission(float dt);
  void EmitDue(float from, float to);  // bursts and rate over (from, to] of the emission time
  void EmitBurstsInCycle(float from, float to);
  float NextBurstAfter(float from) const;  // the first burst time after `from` (infinity: none)
  // A burst's count, thinned in proportion while more than kCrowdedParticles are alive.
  static int Thinned(int count);
  void Spawn();
  void MoveToSlab(uint32_t capacity);  // a slab of the arena with room for that many
  void GiveBackEmptySlab();
  Particle* Live();  // the first live particle in the arena
  const Particle* Live() const;
  // How the copies are placed until the particles change again: those alive before the last
  // step with the scale before it, those it emitted with the scale after it (new world-space
  // particles bring the scale they were emitted at), all turned by `axes`.
  struct Placement {
    glm::mat3 axes{1.0f};
    glm::vec3 steppedScale{1.0f};
    glm::vec3 emittedScale{1.0f};
    uint32_t steppedCount = 0;
  };
  const void* HotLines() const { return &count_; }  // where what each frame reads begins
  void LoadAhead() const;                           // asks for the particles the next advance reads
  void Advance(float dt, const glm::mat3& facing);
  void Step(float dt);          // ages and moves the live particles
  glm::vec3 CopyScale() const;  // of a copy before the particle's own size
  glm::mat3 CopyAxes(const glm::mat3& facing) const {
    return billboard_ ? facing : glm::mat3(1.0f);
  }
  // Shows or hides the batch; the copies are placed on demand.
  void PlaceLater(const glm::mat3& axes, glm::vec3 steppedScale, glm::vec3 emittedScale,
                  uint32_t steppedCount);
  void PlaceCopies(std::vector<ShapeBatch::Instance>& copies) const;  // the batch's placer
  ShapeBatch::Instance CopyOf(const Particle& p, const glm::mat3& axes, glm::vec3 scale) const;
  bool HasNothingToShow() const;    // no particles, or not in the animate phase's list
  void HideBatch();                 // no copies, nothing drawn
  void SyncBatch();                 // every copy with this frame
  static glm::mat3 CameraFacing();  // the axes of a billboard this frame (identity: none)
  void Join();                      // into the list the animate phase advances
  void Leave();                     // out of it: switched off, gone, or asleep with nothing to show
  glm::vec3 RandomDirection();
  float RandomRange(glm::vec2 range);
  float NextFloat();  // 0..1

  // What the animate phase reads and writes each frame, kept together (from count_ to batch_)
  // so the walk over thousands of systems loads it ahead in a few lines.
  uint32_t count_ = 0;         // live particles, at first_ in the arena
  uint32_t first_ = 0;         // the slab's first place
  uint32_t capacity_ = 0;      // the slab's size; 0: no slab
  uint32_t registrySlot_ = 0;  // place in the list the animate phase walks
  bool registered_ = false;
  bool playing_ = false;
  bool burstsOnly_ = false;  // emits by bursts alone, once: frames between them skip them
  bool billboard_ = true;
  bool world_ = true;
  float time_ = 0.0f;       // since Play
  float emitted_ = -1.0f;   // emission time already handled; below 0: nothing yet
  float nextBurst_ = 0.0f;  // of a bursts-only system: the first burst time after emitted_
  // Copies of the settings taken when it plays.
  float duration_ = 1.0f;
  float startDelay_ = 0.0f;
  float gravity_ = 0.0f;
  float drag_ = 0.0f;
  glm::vec3 worldScale_{1.0f};  // aspect × the scale at the last world-space emission
  Placement placement_;
  ShapeBatch batch_;
  // Read and written only when particles are emitted or copies placed.
  glm::mat4 emitterToWorld_{1.0f};  // local space: the emitter's world matrix at the step
  glm::vec3 emitScale_{1.0f};       // the object's scale at the last world-space emission
  float rateCarry_ = 0.0f;
  uint32_t random_ = 1;
};

}  // namespace engine
