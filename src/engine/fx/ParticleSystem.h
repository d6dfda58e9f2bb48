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
// allocation per frame once the particle limit has been reached; randomness comes from the system's
// own generator (seeded from `seed`, or from the order in which systems start when it is 0), so
// effects never disturb the game's random numbers and a replay looks the same.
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
#include <vector>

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

struct Particle {
  glm::vec3 position{0.0f};  // in the simulation space
  glm::vec3 velocity{0.0f};  // units per second
  float age = 0.0f;          // seconds
  float lifetime = 1.0f;     // seconds
  float size = 1.0f;         // start size
  Color color{1.0f};         // start colour
  float phase = 0.0f;        // radians, for the flutter
};

class ParticleSystem : public Component {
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
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  float playbackTime() const { return time_; }  // seconds since Play, delay included
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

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
  void EmitDue(float from, float to);  // bursts and rate over (from, to] of the emission time
  void EmitBurstsInCycle(float from, float to);
  // A burst's count, thinned in proportion while more than kCrowdedParticles are alive.
  static int Thinned(int count);
  void Spawn();
  // How this frame's copies are turned and scaled.
  struct CopyFrame {
    glm::mat3 axes{1.0f};
    glm::vec3 scale{1.0f};
  };
  // How the copies are placed until the particles change again: those alive before the last
  // step with the frame before it, those it emitted with the frame after it (new world-space
  // particles bring the scale they were emitted at).
  struct Placement {
    CopyFrame stepped;
    CopyFrame emitted;
    size_t steppedCount = 0;
    glm::mat4 emitterToWorld{1.0f};  // local space: the emitter's world matrix at the step
  };
  void LoadAhead() const;  // asks for the memory the next advance reads
  void Advance(float dt, const glm::mat3& facing);
  void Step(float dt);  // ages and moves the live particles
  CopyFrame FrameOfCopies(const glm::mat3& facing) const;
  void PlaceLater(const Placement& placement);  // shows or hides the batch; copies on demand
  void PlaceCopies(std::vector<ShapeBatch::Instance>& copies) const;  // the batch's placer
  ShapeBatch::Instance CopyOf(const Particle& p, const CopyFrame& frame) const;
  void SyncBatch(const glm::mat3& facing);  // every copy with this frame
  static glm::mat3 CameraFacing();          // the axes of a billboard this frame (identity: none)
  void Join();                              // into the list the animate phase advances
  void Leave();  // out of it: switched off, gone, or asleep with nothing to show
  glm::vec3 RandomDirection();
  float RandomRange(glm::vec2 range);
  float NextFloat();  // 0..1

  std::vector<Particle> particles_;
  ShapeBatch batch_;
  Placement placement_;
  glm::vec3 emitScale_{1.0f};  // the object's scale at the last world-space emission
  bool registered_ = false;
  size_t registrySlot_ = 0;  // place in the list the animate phase walks
  bool playing_ = false;
  float time_ = 0.0f;      // since Play
  float emitted_ = -1.0f;  // emission time already handled; below 0: nothing yet
  float rateCarry_ = 0.0f;
  uint32_t random_ = 1;
};

}  // namespace engine
