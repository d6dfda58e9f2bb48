/*
 * Keeps the component types under two keys, content name for building from templates and C++ type
 * for finding the name of a live component. Add fills both maps, normally from the static
 * initialisers of LANEFALL_COMPONENT; the other methods only look things up.
 */
#include "engine/resources/ComponentRegistry.h"

#include <cctype>
#include <cstdlib>

namespace engine {

bool ReadColorText(const std::string& text, glm::vec4& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  for (size_t i = 1; i < text.size(); ++i) {
    // strtol would quietly stop at a bad digit, so all digits are checked first and out stays
    // untouched on failure.
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  auto channel = [&](size_t at) {
    return static_cast<float>(std::strtol(text.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
  };
  // "#FFCC00" gives (1, 0.8, 0, 1): CC is 204, and 204 / 255 = 0.8.
  out = glm::vec4(channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f);
  return true;
}

const FieldInfo* ComponentType::FindField(const std::string& field) const {
  // Content mostly names the fields in the order they were registered: the search starts
  // after the last one found, so reading a template's fields costs one compare each.
  const size_t count = fields.size();
  for (size_t n = 0; n < count; ++n) {
    // nextField_ may equal count after a match on the last field; the remainder wraps it to 0.
    // With no fields the loop never runs, so there is no division by zero.
    const size_t i = (nextField_ + n) % count;
    if (fields[i].name == field) {
      nextField_ = i + 1;
      return &fields[i];
    }
  }
  return nullptr;
}

ComponentRegistry& ComponentRegistry::Get() {
  static ComponentRegistry registry;
  return registry;
}

ComponentType& ComponentRegistry::Add(const std::string& name, std::type_index type,
                                      std::function<std::unique_ptr<Component>()> create) {
  // Map entries do not move when others are added, so the builder can hold this reference.
  // Registering a name again starts its field list afresh.
  ComponentType& entry = types_[name];
  entry.name = name;
  entry.type = type;
  entry.create = std::move(create);
  entry.fields.clear();
  names_[type] = name;
  return entry;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

std::string ComponentRegistry::NameOf(const Component& component) const {
  // typeid on a reference gives the object's actual class, not Component.
  auto it = names_.find(typeid(component));
  return it == names_.end() ? std::string() : it->second;
}

std::string ComponentRegistry::NameOfType(std::type_index type) const {
  auto it = names_.find(type);
  return it == names_.end() ? std::string() : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, type] : types_) out.push_back(name);
  return out;
}

}  // namespace engine
