// Prefab: a template named by a content field ({"template": "Prefabs/Char/Unit"}), loaded and
// validated when the holder is loaded; instantiate it with ResourceStore::Instantiate.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

struct Prefab {
  std::string path;                            // relative to assets/, without ".json"
  std::shared_ptr<const nlohmann::json> data;  // the object tree; null when missing
  bool IsValid() const { return data != nullptr; }
};

}  // namespace engine
