/*
 * Works out once where every icon and sprite sits in a shared texture, then uses that one layout
 * both to paint the pixels and to hand out texture coordinates, so the two cannot drift apart. The
 * layout needs only the recipes' sizes, which is why the height is known before anything is
 * painted. Lookups return sprites that all point at the same texture, and found paths are
 * remembered.
 */
#include "engine/render/UiAtlas.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/render/IconPainter.h"
#include "engine/render/TextIcons.h"
#include "engine/render/UiSprites.h"

namespace engine {
namespace {

struct Placement {
  int x, y;
};

struct Layout {
  std::vector<Placement> sprites;  // in the order of UiSprites::Recipes()
  int height = 0;
};

// Shelves from left to right below the icon grid, tallest sprites first.
const Layout& GetLayout() {
  static const Layout layout = [] {
    Layout l;
    const auto& recipes = UiSprites::Recipes();
    // Indices are sorted instead of the recipes, so positions can be stored back in recipe order;
    // the stable sort keeps equal heights in that order too.
    std::vector<size_t> order(recipes.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return recipes[a].height > recipes[b].height; });
    l.sprites.resize(recipes.size());
    int x = UiAtlas::kGap, y = TextIcons::kRows * TextIcons::kCellSize + UiAtlas::kGap;
    int shelf = 0;
    for (size_t i : order) {
      const auto& r = recipes[i];
      // With a width of 1024 and a gap of 4, a sprite 100 wide still fits at x = 920 but wraps at
      // 921. A fresh shelf holds at most 1016.
      if (x + r.width + UiAtlas::kGap > UiAtlas::kWidth) {
        x = UiAtlas::kGap;
        y += shelf + UiAtlas::kGap;
        shelf = 0;
      }
      l.sprites[i] = {x, y};
      x += r.width + UiAtlas::kGap;
      shelf = std::max(shelf, r.height);
    }
    // Rounds up to a multiple of 16: 300 becomes 315 / 16 * 16 = 304.
    l.height = (y + shelf + UiAtlas::kGap + 15) / 16 * 16;
    return l;
  }();
  return layout;
}

glm::vec4 UvOf(int x, int y, int w, int h) {
  const float iw = 1.0f / UiAtlas::kWidth, ih = 1.0f / static_cast<float>(UiAtlas::height());
  return {x * iw, y * ih, (x + w) * iw, (y + h) * ih};
}

}  // namespace

int UiAtlas::height() {
  return GetLayout().height;
}

std::shared_ptr<Texture> UiAtlas::texture() {
  static std::shared_ptr<Texture> atlas =
      Texture::FromProducer(kWidth, height(), [] { return Paint(); });
  return atlas;
}

Image UiAtlas::Paint() {
  Image image(kWidth, height(), 4);
  for (int i = 0; i < TextIcons::kCount; ++i) {
    // Column and row must follow the same formula as in Icon(), or icons would show their
    // neighbours' pixels.
    IconPainter painter(image, (i % TextIcons::kColumns) * TextIcons::kCellSize,
                        (i / TextIcons::kColumns) * TextIcons::kCellSize, TextIcons::kCellSize,
                        TextIcons::kCellSize);
    TextIcons::PaintIcon(i, painter);
  }
  const auto& recipes = UiSprites::Recipes();
  for (size_t i = 0; i < recipes.size(); ++i) {
    const Placement& at = GetLayout().sprites[i];
    IconPainter painter(image, at.x, at.y, recipes[i].width, recipes[i].height);
    recipes[i].paint(painter);
  }
  return image;
}

Sprite UiAtlas::Icon(int index) {
  if (index < 0 || index >= TextIcons::kCount) return {};
  constexpr int kCell = TextIcons::kCellSize;
  Sprite s;
  s.texture = texture();
  s.uv = UvOf((index % TextIcons::kColumns) * kCell, (index / TextIcons::kColumns) * kCell, kCell,
              kCell);
  s.size = {kCell, kCell};
  s.path = "Sprites/Icons/" + std::string(TextIcons::Name(index));
  return s;
}

std::shared_ptr<Sprite> UiAtlas::Find(const std::string& path) {
  static std::map<std::string, std::shared_ptr<Sprite>> made;
  if (auto it = made.find(path); it != made.end()) return it->second;
  std::shared_ptr<Sprite> sprite;
  const auto& recipes = UiSprites::Recipes();
  for (size_t i = 0; i < recipes.size(); ++i) {
    if (recipes[i].path != path) continue;
    const Placement& at = GetLayout().sprites[i];
    sprite = std::make_shared<Sprite>();
    sprite->texture = texture();
    sprite->uv = UvOf(at.x, at.y, recipes[i].width, recipes[i].height);
    sprite->size = {recipes[i].width, recipes[i].height};
    sprite->border = recipes[i].border;
    sprite->path = path;
  }
  constexpr std::string_view kIcons = "Sprites/Icons/";
  // Recipes win over icons; the icon set is searched only when no recipe has the path.
  if (!sprite && path.rfind(kIcons, 0) == 0) {
    const int index = TextIcons::Find(std::string_view(path).substr(kIcons.size()));
    if (index >= 0) sprite = std::make_shared<Sprite>(Icon(index));
  }
  // Only hits are stored, so an unknown path is searched again on each call.
  if (sprite) made[path] = sprite;
  return sprite;
}

}  // namespace engine
