#include "engine/scene/Component.h"

#include <algorithm>

#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Scene.h"

namespace engine {

Component::~Component() {
  HandlePool::Release(handle_);
}

// The defaults only note that the class has no such callback; the scene then stops calling it.
void Component::OnFixedStep() {
  fixedStepUnused_ = true;
}

void Component::OnFrame() {
  frameUnused_ = true;
}

Transform& Component::transform() const {
  return object_->transform();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Scene::Current().OnEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && object_ != nullptr && object_->ActiveInHierarchy() && !object_->building_;
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // An inactive object runs no routines: the routine is dropped, as nothing would stop it later.
  if (!object_->ActiveInHierarchy()) return {};
  const RoutineHandle h = RoutineScheduler::Get().Start(std::move(routine), handle_);
  // Ended routines leave the list once it has doubled: a manager that starts one routine per
  // effect, thousands at a time, does not walk them all at every start.
  if (routines_.size() >= pruneRoutinesAt_) {
    std::erase_if(routines_, [](RoutineHandle r) { return !RoutineScheduler::Get().IsRunning(r); });
    pruneRoutinesAt_ = std::max<size_t>(kFirstRoutinePrune, 2 * routines_.size());
  }
  routines_.push_back(h);
  return h;
}

void Component::StopRoutine(RoutineHandle routine) {
  RoutineScheduler::Get().Stop(routine);
}

void Component::StopAllRoutines() {
  RoutineScheduler::Get().StopOwnedBy(handle_);  // indexed by owner: no walk over all routines
  routines_.clear();
}

}  // namespace engine
