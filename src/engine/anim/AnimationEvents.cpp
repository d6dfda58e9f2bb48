/*
 * Keeps a table of handlers by operation name and offers a named event to each live component of
 * an object, counting those that took it.
 */
#include "engine/anim/AnimationEvents.h"

#include "engine/scene/SceneObject.h"

namespace engine {

// A function-local static, so the table exists even when another file's static initialiser
// registers first.
std::map<std::string, std::vector<AnimationEvents::Handler>>& AnimationEvents::Handlers() {
  static std::map<std::string, std::vector<Handler>> handlers;
  return handlers;
}

void AnimationEvents::Add(const std::string& name, Handler handler) {
  Handlers()[name].push_back(std::move(handler));
}

int AnimationEvents::Send(SceneObject& object, const std::string& name) {
  auto it = Handlers().find(name);
  if (it == Handlers().end()) return 0;
  // Copied first: an operation may add components to the object.
  std::vector<Component*> components;
  for (const auto& c : object.components()) components.push_back(c.get());
  int taken = 0;
  for (Component* c : components) {
    // Checked at each component's turn, since an earlier operation may have disabled or destroyed
    // it.
    if (!c->enabled() || c->IsDestroyed()) continue;
    for (const Handler& handler : it->second) {
      if (handler(*c)) {
        ++taken;
        // A component counts once, through its first accepting handler.
        break;
      }
    }
  }
  return taken;
}

}  // namespace engine
