// UiSprites: the generated white UI sprites that screens tint, loadable by path.
//
//   Sprites/UI/Button   rounded face with a darker lip below (nine-slice)
//   Sprites/UI/Panel    rounded panel with a soft inner rim (nine-slice)
//   Sprites/UI/Bar      pill for bars and switches (nine-slice)
//   Sprites/UI/Circle   disc
//   Sprites/UI/Ring     circle outline
//   Sprites/UI/Glow     soft round glow
//   Sprites/UI/Shadow   soft rounded shadow, drawn under panels (nine-slice)
//   Sprites/UI/Rays     sun rays behind rewards
//   Sprites/UI/Needle   a dial's needle, pointing up from a round foot (turned about the foot)
//   Sprites/UI/NeedleTip  the needle's tip alone, to colour it apart over the needle
//   Sprites/UI/White    plain square
// Sprites/Icons/<Name> are the text icons by name (see TextIcons.h). All of them live in the
// UI atlas (UiAtlas.h).
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {

class IconPainter;

class UiSprites {
 public:
  struct Recipe {
    std::string path;
    int width, height;  // pixels
    glm::vec4 border;   // nine-slice: left, top, right, bottom pixels
    std::function<void(IconPainter&)> paint;
  };
  static const std::vector<Recipe>& Recipes();  // every generated UI sprite (not the icons)
};

}  // namespace engine
