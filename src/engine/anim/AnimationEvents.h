// AnimationEvents: the operations that a clip's events can call by name on the components of
// the animated object.
//
// A component type registers each operation once, in its .cpp, next to its fields:
//
//   static const bool events = engine::AnimationEvents::Register<UIMenu>("AnimationDone",
//                                                                        &UIMenu::AnimationDone);
//
// When an event of a playing clip is reached, the Animator calls the operation of that name on
// every enabled component of its own object that registered one (in component order). An event
// that nothing on the object takes logs one warning per animator and name.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class AnimationEvents {
 public:
  // Calls `fn(component)` when given a component it accepts; returns whether it did.
  using Handler = std::function<bool(Component&)>;

  template <class T>
  static bool Register(const std::string& name, void (T::*operation)()) {
    Add(name, [operation](Component& c) {
      T* target = dynamic_cast<T*>(&c);
      if (target == nullptr) return false;
      (target->*operation)();
      return true;
    });
    return true;
  }
  static void Add(const std::string& name, Handler handler);

  // Calls operation `name` on the enabled components of `object`; returns how many took it.
  static int Send(SceneObject& object, const std::string& name);

 private:
  static std::map<std::string, std::vector<Handler>>& Handlers();
};

}  // namespace engine
