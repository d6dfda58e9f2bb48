/*
 * Keeps one shared list of the enabled blockers, which the enable and disable hooks maintain, so
 * asking whether input is blocked needs no search of the scene.
 */
#include "engine/ui/Blocker.h"

#include <algorithm>
#include <vector>

#include "engine/resources/ComponentRegistry.h"

namespace engine::ui {

LANEFALL_COMPONENT(Blocker, (void)r);

namespace {
std::vector<const Blocker*>& ActiveBlockers() {
  static std::vector<const Blocker*> blockers;
  return blockers;
}
}  // namespace

Blocker::~Blocker() {
  // Raw pointers are listed, so a destroyed blocker must leave; erasing twice is harmless.
  std::erase(ActiveBlockers(), this);
}

bool Blocker::AnyActive() {
  return !ActiveBlockers().empty();
}

void Blocker::OnEnable() {
  if (std::find(ActiveBlockers().begin(), ActiveBlockers().end(), this) == ActiveBlockers().end()) {
    ActiveBlockers().push_back(this);
  }
}

void Blocker::OnDisable() {
  std::erase(ActiveBlockers(), this);
}

}  // namespace engine::ui
