/*
 * Works out the short label for a service object, asking the component registry first and falling
 * back to run-time type information.
 */
#include "game/core/SingletonComponent.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/resources/ComponentRegistry.h"

namespace game {

std::string ServiceTypeName(const engine::Component& component) {
  std::string name = engine::ComponentRegistry::Get().NameOf(component);
  if (!name.empty()) return name;
  const std::type_info& type = typeid(component);
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  name = status == 0 && demangled ? demangled.get() : type.name();
  // Drops the namespaces: "game::GameManager" has its last "::" at 4, so the text from 6 is kept.
  const size_t scope = name.rfind("::");
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

}  // namespace game
