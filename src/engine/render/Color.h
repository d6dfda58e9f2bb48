// Color: linear RGBA in 0..1, as content writes it ([r, g, b, a] or "#RRGGBB[AA]").
#pragma once

#include <glm/glm.hpp>

namespace engine {

using Color = glm::vec4;

inline Color Rgb(int hex, float alpha = 1.0f) {
  return Color(((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f,
               alpha);
}

}  // namespace engine
