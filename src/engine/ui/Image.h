// Image: a sprite or a plain coloured rectangle filling the object's rectangle.
//
// A filled image shows only part of itself: fillAmount (always within 0..1) of its width,
// height or a sweep around its centre, from fillOrigin. Alpha is the colour's alpha. An image
// whose transform is turned about the depth axis (its own or a parent's turn) draws turned about
// its pivot, like a dial's needle.
//
// Content fields (and "color", "raycastTarget" of Graphic):
//   "sprite"        {"sprite": path}; without one the image is a plain rectangle
//   "type"          "Simple" (default), "Sliced" (nine-slice by the sprite's border), "Filled"
//   "fillMethod"    "Horizontal" (default), "Vertical", "Radial360"
//   "fillOrigin"    "Left" (default), "Right", "Bottom", "Top"
//   "fillAmount"    0..1, default 1
//   "cornerRadius"  canvas units, for plain rectangles, default 0
#pragma once

#include <cstdint>

#include "engine/render/UiPainter.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class ImageType : uint8_t { Simple, Sliced, Filled };

class Image : public Graphic {
 public:
  Sprite sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = FillOrigin::Left;
  float fillAmount = 1.0f;  // write through SetFillAmount, which keeps it within 0..1
  float cornerRadius = 0.0f;

  float FillAmount() const;
  void SetFillAmount(float amount);

  void Paint(const PaintContext& ctx) override;

 private:
  void PaintUpright(const PaintContext& ctx, const Rect& rect, Color c);
  void PaintPlainFill(const PaintContext& ctx, Rect rect, Color c);
  // The image upright in painter pixels and the turn that puts it where its transform has it
  // (degrees clockwise on the screen about its pivot); false when it stands upright already.
  bool TurnedRect(const PaintContext& ctx, Rect& upright, float& degrees, glm::vec2& pivot) const;
};

}  // namespace engine::ui
