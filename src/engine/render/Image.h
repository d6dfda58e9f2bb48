// Image: pixels in memory, 8 bits per channel, rows from the top; PNG reading and writing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Image {
  int width = 0;
  int height = 0;
  int channels = 4;  // 4: RGBA, 1: a single channel (the font's distance field)
  std::vector<uint8_t> pixels;

  Image() = default;
  Image(int w, int h, int c = 4)
      : width(w), height(h), channels(c), pixels(static_cast<size_t>(w) * h * c, 0) {}
  bool IsValid() const { return width > 0 && height > 0 && !pixels.empty(); }
  uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * channels]; }
  const uint8_t* At(int x, int y) const {
    return &pixels[(static_cast<size_t>(y) * width + x) * channels];
  }

  // An empty image (after a warning) when the file is missing or not an image.
  static Image LoadFile(const std::string& file);
  bool WritePng(const std::string& file) const;  // false (after a warning) when it cannot
  void FlipRows();                               // bottom-up ↔ top-down
};

}  // namespace engine
