// Tween: animates a value of a scene object or a component over time, fluently:
//
//   Tween::Move(icon, target, 0.3f).SetDelay(0.3f).OnComplete([this] { Arrive(); });
//   Tween::LocalMoveX(gate, 0.15f, duration).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
//   Tween::Fade(background, 1.0f, 0.3f).SetUpdate(true);             // real time
//   Tween::Float(camera, [cam] { return cam->fov; }, [cam](float v) { cam->fov = v; }, 30, 1);
//   TweenManager::Kill(needle);                                     // no callback runs
//
// Every tween has a delay (default 0), an ease (default OutQuad), loops (default one cycle;
// -1 forever; Restart or Yoyo), a clock (scaled by default, SetUpdate(true) for real time) and
// a completion callback, which runs once after the last cycle and never for a killed tween or
// one whose target was removed. Start values are read when the delay has passed.
//
// A Tween is a small handle: copying it is cheap and it reads as inactive once the tween ended.
// Positions are world units; angles are Euler degrees (x pitch, y yaw, z roll).
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>

#include "engine/render/Color.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace engine {

class Component;
class SceneObject;
struct TweenState;
enum class TweenField : uint8_t;

namespace ui {
class Graphic;
class Group;
class Image;
class Slider;
}  // namespace ui

class Tween {
 public:
  Tween() = default;

  // Transform tweens.
  static Tween Move(SceneObject& target, glm::vec3 to, float duration);       // world position
  static Tween LocalMove(SceneObject& target, glm::vec3 to, float duration);  // local position
  static Tween LocalMoveX(SceneObject& target, float to, float duration);     // local x only
  // Adds `by` to the world position over the duration; several blendable moves on one object
  // add up, and other changes of the position made meanwhile are kept.
  static Tween BlendableMove(SceneObject& target, glm::vec3 by, float duration);
  // World rotation to Euler angles; each angle is interpolated on its own (see RotateMode).
  static Tween Rotate(SceneObject& target, glm::vec3 toDegrees, float duration,
                      RotateMode mode = RotateMode::Fast);
  static Tween LocalRotate(SceneObject& target, glm::vec3 toDegrees, float duration,
                           RotateMode mode = RotateMode::Fast);
  static Tween Scale(SceneObject& target, glm::vec3 to, float duration);  // local scale
  static Tween Scale(SceneObject& target, float to, float duration);      // uniform
  // Swings the local scale by `punch` and back to where it was: `vibrato` swings per second,
  // `elasticity` (0..1) how far each swing goes back past the start.
  static Tween PunchScale(SceneObject& target, glm::vec3 punch, float duration, int vibrato = 10,
                          float elasticity = 1.0f);
  // Swings the local position along `punch` (world units) and back, as PunchScale does the
  // scale. It draws no random numbers, so it suits effects that must leave the game's random
  // sequence alone.
  static Tween PunchPosition(SceneObject& target, glm::vec3 punch, float duration, int vibrato = 10,
                             float elasticity = 1.0f);
  // Jitters the local position around where it was and comes back: `strength` (world units)
  // the largest offset, `vibrato` jumps per second, `randomness` (degrees, 0..180) how much each
  // jump's direction strays, `snapping` rounds to whole units, `fadeOut` shrinks the jumps.
  // The directions come from engine::Random, the game's shared generator: every shake moves the
  // draws that follow it, so a shake started during play shifts what the rest of the play
  // draws. Purely visual effects take PunchPosition instead.
  static Tween ShakePosition(SceneObject& target, float duration, float strength = 1.0f,
                             int vibrato = 10, float randomness = 90.0f, bool snapping = false,
                             bool fadeOut = true);

  // Widget tweens.
  static Tween Fade(ui::Graphic& target, float toAlpha, float duration);  // image or text alpha
  static Tween Fade(ui::Group& target, float toAlpha, float duration);    // a whole group
  static Tween ColorTo(ui::Graphic& target, Color to, float duration);    // tint and alpha
  static Tween Fill(ui::Image& target, float toAmount, float duration);   // fill amount, 0..1
  static Tween Value(ui::Slider& target, float to, float duration);       // within its range

  // Any float, through a getter (read when the delay has passed) and a setter; the tween
  // belongs to `target` for kills and ends when it is removed (a camera's field of view).
  static Tween Float(Component& target, std::function<float()> getter,
                     std::function<void(float)> setter, float to, float duration);
  static Tween Float(SceneObject& target, std::function<float()> getter,
                     std::function<void(float)> setter, float to, float duration);
  static Tween Vector(Component& target, std::function<glm::vec3()> getter,
                      std::function<void(glm::vec3)> setter, glm::vec3 to, float duration);

  // Settings; each returns the same tween for chaining. Harmless on an ended tween.
  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // cycles in all, -1 forever
  Tween& SetUpdate(bool realTime);                                // true: ignores time scale
  Tween& OnComplete(std::function<void()> callback);

  void Kill();            // stops it without completing
  bool IsActive() const;  // still running (delay included)
  uint32_t id() const { return id_; }

 private:
  explicit Tween(uint32_t id) : id_(id) {}
  static Tween Start(std::unique_ptr<TweenState> state);
  // From a start value read by `get` when the tween begins to `to`, written by `set`.
  template <class V, class Target>
  static Tween Between(Target& target, float duration, std::function<V()> get,
                       std::function<void(V)> set, V to);
  // A value of the target's own transform, from where it is when the tween begins to `to`.
  static Tween OfField(SceneObject& target, TweenField field, glm::vec3 to, float duration);
  // A punch's springing offset added to that value as it is when the tween begins.
  static Tween Punch(SceneObject& target, TweenField field, glm::vec3 punch, float duration,
                     int vibrato, float elasticity);
  TweenState* state() const;
  static Tween MayMoveRect(Tween tween, const SceneObject& object);

  uint32_t id_ = 0;
};

}  // namespace engine
