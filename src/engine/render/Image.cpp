/*
 * Reads image files into RGBA pixels, writes pixels out as PNG and flips them vertically in place.
 * Failures are logged as warnings and reported through an empty image or false.
 */
#include "engine/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

#include "engine/log/Log.h"

namespace engine {

Image Image::LoadFile(const std::string& file) {
  int w = 0, h = 0, c = 0;
  // The 4 makes stb deliver four channels whatever the file holds; `c` receives the file's own
  // count.
  stbi_uc* data = stbi_load(file.c_str(), &w, &h, &c, 4);
  if (data == nullptr) {
    Log::Warning("cannot read image " + file + ": " + stbi_failure_reason());
    return {};
  }
  Image image(w, h, 4);
  std::memcpy(image.pixels.data(), data, image.pixels.size());
  stbi_image_free(data);
  return image;
}

bool Image::WritePng(const std::string& file) const {
  if (!IsValid() ||
      stbi_write_png(file.c_str(), width, height, channels, pixels.data(), width * channels) == 0) {
    Log::Warning("cannot write the image " + file);
    return false;
  }
  return true;
}

void Image::FlipRows() {
  const size_t row = static_cast<size_t>(width) * channels;
  std::vector<uint8_t> tmp(row);
  // Stopping at half avoids swapping rows back; of 5 rows, the middle one stays.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = &pixels[y * row];
    uint8_t* b = &pixels[(height - 1 - y) * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

}  // namespace engine
