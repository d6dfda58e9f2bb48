/*
 * Builds each tween as a TweenState and hands it to TweenManager, which steps it once per frame;
 * the caller keeps only an id. Transform moves, scales and punches store a field with an end value
 * or a path, and the manager reads and writes the transform itself. The others store two closures:
 * begin captures the start, apply writes the value for an eased progress. Settings look the state
 * up by id each time and do nothing once the tween has finished.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/KeyPath.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenState.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Group.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace engine {

namespace {

std::unique_ptr<TweenState> NewState(SceneObject& target, float duration) {
  auto state = TweenManager::Get().NewState();
  state->target = target.handle();
  state->owner = target.handle();
  state->duration = duration;
  return state;
}

// The component is the target, so the tween ends with it and can be killed through it alone. Its
// object is the owner, so TweenManager::Kill on the object stops this tween too.
std::unique_ptr<TweenState> NewState(Component& target, float duration) {
  auto state = TweenManager::Get().NewState();
  state->target = target.handle();
  state->owner = target.object().handle();
  state->duration = duration;
  return state;
}

// A tween that may move its object's transform there: the UI layout must look again.
bool MovesRect(const SceneObject& object) {
  return object.GetComponent<ui::RectTransform>() != nullptr;
}

// A field tween of the transform moves a rectangle unless it only scales it.
bool FieldMovesRect(TweenField field, const SceneObject& object) {
  return field != TweenField::LocalScale && MovesRect(object);
}

// Each angle the short way (an exact half turn goes as given), or exactly as given.
glm::vec3 AngleDelta(glm::vec3 from, glm::vec3 to, RotateMode mode) {
  // In Fast mode, 10 to 350 gives 340, which is above 180 and becomes -20; 0 to 540 leaves 180
  // after fmod, which stays as given.
  glm::vec3 d = to - from;
  if (mode == RotateMode::Beyond360) return d;
  for (int i = 0; i < 3; ++i) {
    // Brings the angle within one turn and keeps its sign, so a single correction by 360 is enough
    // below.
    d[i] = std::fmod(d[i], 360.0f);
    if (d[i] > 180.0f) d[i] -= 360.0f;
    if (d[i] < -180.0f) d[i] += 360.0f;
  }
  return d;
}

}  // namespace

Tween Tween::Start(std::unique_ptr<TweenState> state) {
  return Tween(TweenManager::Get().Add(std::move(state)).id);
}

// The closures share the start value through a shared_ptr: begin writes it, apply reads it at each
// step. Copies of a std::function still point at the same value.
template <class V, class Target>
Tween Tween::Between(Target& target, float duration, std::function<V()> get,
                     std::function<void(V)> set, V to) {
  auto state = NewState(target, duration);
  auto from = std::make_shared<V>();
  state->begin = [from, get] { *from = get(); };
  // An overshooting ease gives p outside 0 to 1 and the value follows: from 0 to 10, p = 1.1
  // writes 11.
  state->apply = [from, set, to](float p) { set(*from + (to - *from) * p); };
  return Start(std::move(state));
}

Tween Tween::OfField(SceneObject& target, TweenField field, glm::vec3 to, float duration) {
  auto state = NewState(target, duration);
  // With a field set, the manager uses no closures and casts the target to SceneObject, so a field
  // may be set only on a state made for an object.
  state->field = field;
  state->movesRect = FieldMovesRect(field, target);
  state->to = to;
  return Start(std::move(state));
}

Tween Tween::Move(SceneObject& target, glm::vec3 to, float duration) {
  return OfField(target, TweenField::Position, to, duration);
}

Tween Tween::LocalMove(SceneObject& target, glm::vec3 to, float duration) {
  return OfField(target, TweenField::LocalPosition, to, duration);
}

Tween Tween::LocalMoveX(SceneObject& target, float to, float duration) {
  // Only x counts: the manager takes y and z from the transform at each step, so changes made to
  // them meanwhile survive.
  return OfField(target, TweenField::LocalPositionX, glm::vec3(to, 0.0f, 0.0f), duration);
}

Tween Tween::BlendableMove(SceneObject& target, glm::vec3 by, float duration) {
  Ref<SceneObject> o(&target);
  auto state = NewState(target, duration);
  state->movesRect = MovesRect(target);
  // What this tween has added so far. With by.x = 10, p = 0.25 adds 2.5 and p = 0.75 then adds 5
  // more; when p falls, on a Yoyo return or a Restart, the difference is negative and takes the
  // move back.
  auto applied = std::make_shared<glm::vec3>(0.0f);
  // No start value is needed, but the manager calls begin on a tween without a field, and calling
  // an empty std::function throws.
  state->begin = [] {};
  // Only the change since the last step is added, so other moves of the object are kept.
  state->apply = [o, by, applied](float p) {
    const glm::vec3 now = by * p;
    o->transform().SetPosition(o->transform().position() + (now - *applied));
    *applied = now;
  };
  return Start(std::move(state));
}

Tween Tween::Rotate(SceneObject& target, glm::vec3 toDegrees, float duration, RotateMode mode) {
  Ref<SceneObject> o(&target);
  auto state = NewState(target, duration);
  auto from = std::make_shared<glm::vec3>();
  auto delta = std::make_shared<glm::vec3>();
  // The delta is fixed here from the angles at the start, so the way round isn't chosen again
  // while the object turns.
  state->begin = [o, from, delta, toDegrees, mode] {
    *from = o->transform().eulerAngles();
    *delta = AngleDelta(*from, toDegrees, mode);
  };
  state->apply = [o, from, delta](float p) { o->transform().SetEulerAngles(*from + *delta * p); };
  return Start(std::move(state));
}

Tween Tween::LocalRotate(SceneObject& target, glm::vec3 toDegrees, float duration,
                         RotateMode mode) {
  Ref<SceneObject> o(&target);
  auto state = NewState(target, duration);
  auto from = std::make_shared<glm::vec3>();
  auto delta = std::make_shared<glm::vec3>();
  state->begin = [o, from, delta, toDegrees, mode] {
    *from = o->transform().localEulerAngles();
    *delta = AngleDelta(*from, toDegrees, mode);
  };
  // Adds to the stored start angles, not to angles read back: one rotation has several Euler
  // forms, and getting another one could make the turn jump.
  state->apply = [o, from, delta](float p) {
    o->transform().SetLocalEulerAngles(*from + *delta * p);
  };
  return Start(std::move(state));
}

Tween Tween::Scale(SceneObject& target, glm::vec3 to, float duration) {
  return OfField(target, TweenField::LocalScale, to, duration);
}

Tween Tween::Scale(SceneObject& target, float to, float duration) {
  return Scale(target, glm::vec3(to), duration);
}

// The path holds offsets only; the manager adds the start value later. With duration 0.5, vibrato
// 10 and elasticity 1, the points are 0, 1, -0.8, 0.6, -0.4 and 0 times punch.
Tween Tween::Punch(SceneObject& target, TweenField field, glm::vec3 punch, float duration,
                   int vibrato, float elasticity) {
  auto state = NewState(target, duration);
  state->field = field;
  state->punch = true;
  state->movesRect = FieldMovesRect(field, target);
  state->path.MakePunch(punch, duration, vibrato, elasticity);
  return Start(std::move(state));
}

Tween Tween::PunchScale(SceneObject& target, glm::vec3 punch, float duration, int vibrato,
                        float elasticity) {
  return Punch(target, TweenField::LocalScale, punch, duration, vibrato, elasticity);
}

Tween Tween::PunchPosition(SceneObject& target, glm::vec3 punch, float duration, int vibrato,
                           float elasticity) {
  return Punch(target, TweenField::LocalPosition, punch, duration, vibrato, elasticity);
}

Tween Tween::ShakePosition(SceneObject& target, float duration, float strength, int vibrato,
                           float randomness, bool snapping, bool fadeOut) {
  Ref<SceneObject> o(&target);
  auto state = NewState(target, duration);
  state->movesRect = MovesRect(target);
  auto rest = std::make_shared<glm::vec3>();
  auto path = std::make_shared<KeyPath>();
  // The path is drawn from engine::Random only here, so a delayed shake takes its random numbers
  // when it starts, and one killed before that takes none.
  state->begin = [o, rest, path, duration, strength, vibrato, randomness, fadeOut] {
    *rest = o->transform().localPosition();
    *path = KeyPath::Shake(duration, strength, vibrato, randomness, fadeOut);
  };
  state->apply = [o, rest, path, snapping](float p) {
    glm::vec3 v = *rest + path->At(p);
    if (snapping) v = glm::round(v);
    o->transform().SetLocalPosition(v);
  };
  return Start(std::move(state));
}

Tween Tween::Fade(ui::Graphic& target, float toAlpha, float duration) {
  Ref<ui::Graphic> g(&target);
  return Between<float>(
      target, duration, [g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); }, toAlpha);
}

Tween Tween::Fade(ui::Group& target, float toAlpha, float duration) {
  Ref<ui::Group> g(&target);
  return Between<float>(
      target, duration, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, toAlpha);
}

Tween Tween::ColorTo(ui::Graphic& target, engine::Color to, float duration) {
  Ref<ui::Graphic> g(&target);
  return Between<glm::vec4>(
      target, duration, [g] { return g->color; }, [g](glm::vec4 c) { g->SetColor(c); }, to);
}

Tween Tween::Fill(ui::Image& target, float toAmount, float duration) {
  Ref<ui::Image> img(&target);
  return Between<float>(
      target, duration, [img] { return img->FillAmount(); },
      [img](float a) { img->SetFillAmount(a); }, toAmount);
}

Tween Tween::Value(ui::Slider& target, float to, float duration) {
  Ref<ui::Slider> s(&target);
  return Between<float>(
      target, duration, [s] { return s->Value(); }, [s](float v) { s->SetValue(v); }, to);
}

// A setter of its own may move anything of its object.
Tween Tween::MayMoveRect(Tween tween, const SceneObject& object) {
  // Setting the flag after Start is early enough, because a tween takes its first step only in the
  // manager's Update.
  if (TweenState* s = tween.state()) s->movesRect = MovesRect(object);
  return tween;
}

Tween Tween::Float(Component& target, std::function<float()> getter,
                   std::function<void(float)> setter, float to, float duration) {
  return MayMoveRect(Between<float>(target, duration, std::move(getter), std::move(setter), to),
                     target.object());
}

Tween Tween::Float(SceneObject& target, std::function<float()> getter,
                   std::function<void(float)> setter, float to, float duration) {
  return MayMoveRect(Between<float>(target, duration, std::move(getter), std::move(setter), to),
                     target);
}

Tween Tween::Vector(Component& target, std::function<glm::vec3()> getter,
                    std::function<void(glm::vec3)> setter, glm::vec3 to, float duration) {
  return MayMoveRect(Between<glm::vec3>(target, duration, std::move(getter), std::move(setter), to),
                     target.object());
}

// Looks the id up each time instead of keeping a pointer, since the state is blanked and reused
// for other tweens after it ends. Id 0 is the default handle and skips the search.
TweenState* Tween::state() const {
  return id_ == 0 ? nullptr : TweenManager::Get().Find(id_);
}

Tween& Tween::SetDelay(float seconds) {
  if (TweenState* s = state()) s->delay = seconds < 0.0f ? 0.0f : seconds;
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (TweenState* s = state()) s->ease = ease;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (TweenState* s = state()) {
    // Any negative count means forever; 0 is kept as it is and later runs as one cycle.
    s->loops = loops < 0 ? -1 : loops;
    s->loopType = type;
  }
  return *this;
}

Tween& Tween::SetUpdate(bool realTime) {
  if (TweenState* s = state()) s->realTime = realTime;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (TweenState* s = state()) s->onComplete = std::move(callback);
  return *this;
}

void Tween::Kill() {
  // Only marks the tween; RemoveFinished takes it out of the list later, so a callback can kill
  // tweens while Update is walking that list.
  if (TweenState* s = state()) s->finished = true;
}

bool Tween::IsActive() const {
  return state() != nullptr;
}

}  // namespace engine
