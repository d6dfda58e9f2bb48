// Writes the generated UI atlas (the text icons and the UI sprites) as PNG files for a look:
//   gen_sprites DIR    → DIR/ui_atlas.png and DIR/icons.png (the icons on a dark backdrop)
// The game paints these at run time; nothing here is loaded from files.
#include <cstdio>
#include <filesystem>

#include "engine/render/Image.h"
#include "engine/render/TextIcons.h"
#include "engine/render/UiAtlas.h"

using namespace engine;

namespace {

// Straight alpha over a backdrop colour, for viewing.
Image OverBackdrop(const Image& premultiplied, int r, int g, int b) {
  Image out = premultiplied;
  for (size_t i = 0; i < out.pixels.size(); i += 4) {
    const int a = premultiplied.pixels[i + 3];
    const int backdrop[3] = {r, g, b};
    for (size_t c = 0; c < 3; ++c) {
      out.pixels[i + c] =
          static_cast<uint8_t>(premultiplied.pixels[i + c] + backdrop[c] * (255 - a) / 255);
    }
    out.pixels[i + 3] = 255;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_sprites DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  const Image atlas = UiAtlas::Paint();
  bool ok = OverBackdrop(atlas, 120, 130, 150).WritePng((dir / "ui_atlas.png").string());
  Image icons(TextIcons::kColumns * TextIcons::kCellSize, TextIcons::kRows * TextIcons::kCellSize);
  for (int y = 0; y < icons.height; ++y) {
    for (int x = 0; x < icons.width; ++x) {
      std::copy_n(atlas.At(x, y), 4, icons.At(x, y));
    }
  }
  ok = OverBackdrop(icons, 40, 52, 84).WritePng((dir / "icons.png").string()) && ok;
  return ok ? 0 : 1;
}
