/*
 * Draws an image in two stages: Paint settles colour, place and turn, then PaintUpright picks
 * between the painter's sprite call and a plain rectangle. A turned image is described as an
 * upright rectangle plus an angle about its pivot, and the painter's turn is pushed around the
 * drawing. Partial fills of plain rectangles are cut here by shrinking the rectangle; for sprites
 * and radial sweeps the amount is handed to the painter.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {
LANEFALL_ENUM(FillMethod, {"None", FillMethod::None}, {"Horizontal", FillMethod::Horizontal},
              {"Vertical", FillMethod::Vertical}, {"Radial360", FillMethod::Radial360});
LANEFALL_ENUM(FillOrigin, {"Left", FillOrigin::Left}, {"Right", FillOrigin::Right},
              {"Bottom", FillOrigin::Bottom}, {"Top", FillOrigin::Top});
}  // namespace engine

namespace engine::ui {

LANEFALL_ENUM(ImageType, {"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced},
              {"Filled", ImageType::Filled});

LANEFALL_COMPONENT(Image, AddGraphicFields(r)
                              .Field("sprite", &Image::sprite)
                              .Field("type", &Image::type)
                              .Field("fillMethod", &Image::fillMethod)
                              .Field("fillOrigin", &Image::fillOrigin)
                              .Field("fillAmount", &Image::fillAmount)
                              .Field("cornerRadius", &Image::cornerRadius));

// Clamped on reading as well, because the content field and direct writes to fillAmount go round
// SetFillAmount.
float Image::FillAmount() const {
  return std::clamp(fillAmount, 0.0f, 1.0f);
}

void Image::SetFillAmount(float amount) {
  fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

bool Image::TurnedRect(const PaintContext& ctx, Rect& upright, float& degrees,
                       glm::vec2& pivot) const {
  constexpr float kUpright = 0.01f;  // degrees: below this a turn changes no pixel
  const auto* rect = GetComponent<RectTransform>();
  if (rect == nullptr) return false;
  const auto corners = rect->WorldCorners();  // bottom left, top left, top right, bottom right
  const glm::vec2 bottomLeft = ctx.ToPaint(corners[0]), topLeft = ctx.ToPaint(corners[1]);
  const glm::vec2 across = ctx.ToPaint(corners[3]) - bottomLeft;
  degrees = glm::degrees(std::atan2(across.y, across.x));
  // Returning here leaves upright untouched, so Paint goes on with the rectangle it got from
  // PaintRect.
  if (std::abs(degrees) < kUpright) return false;
  // Measured along the turned edges, so the size already includes the transform's scale and the
  // canvas-to-pixel scale.
  const glm::vec2 size(glm::length(across), glm::length(bottomLeft - topLeft));
  const glm::vec2 anchor = rect->pivot();  // 0..1 from the bottom left, y up
  pivot = ctx.ToPaint(transform().position());
  // The anchor counts y up while painter y runs down, hence 1 - anchor.y. With the pivot at (100,
  // 100), an anchor of (0.5, 0) and a size of 10 by 40, the rectangle starts at (95, 60) and the
  // pivot sits on its bottom edge.
  upright = {pivot.x - anchor.x * size.x, pivot.y - (1.0f - anchor.y) * size.y, size.x, size.y};
  return true;
}

void Image::Paint(const PaintContext& ctx) {
  Rect rect = PaintRect(ctx);
  const Color c = ctx.Apply(color);
  // Leaving before the turn is pushed keeps PushTurn and PopTurn paired.
  if (c.a <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return;
  float degrees = 0.0f;
  glm::vec2 pivot(0.0f);
  if (TurnedRect(ctx, rect, degrees, pivot)) {
    ctx.painter->PushTurn(degrees, pivot);
    PaintUpright(ctx, rect, c);
    ctx.painter->PopTurn();
  } else {
    PaintUpright(ctx, rect, c);
  }
}

void Image::PaintUpright(const PaintContext& ctx, const Rect& rect, Color c) {
  const bool filled = type == ImageType::Filled && fillMethod != FillMethod::None;
  if (!sprite.IsValid() && (!filled || fillMethod != FillMethod::Radial360)) {
    PaintPlainFill(ctx, rect, c);
    return;
  }
  // A radial fill without a sprite goes to the painter as an untextured sprite.
  ctx.painter->DrawSprite(sprite, rect, c, type == ImageType::Sliced,
                          filled ? fillMethod : FillMethod::None, fillOrigin,
                          filled ? FillAmount() : 1.0f);
}

void Image::PaintPlainFill(const PaintContext& ctx, Rect rect, Color c) {
  if (type == ImageType::Filled && fillMethod != FillMethod::None) {
    const float amount = FillAmount();
    if (amount <= 0.0f) return;
    if (fillMethod == FillMethod::Horizontal) {
      const float w = rect.width * amount;
      // A width of 200 at amount 0.25 leaves 50; from the right, x moves by 150 so that the right
      // edge stays put.
      if (fillOrigin == FillOrigin::Right) rect.x += rect.width - w;
      rect.width = w;
    } else {
      const float h = rect.height * amount;
      // Left, the default origin, also counts as bottom here. A height of 40 at 0.25 gives 10, and
      // y moves down by 30.
      if (fillOrigin != FillOrigin::Top) rect.y += rect.height - h;  // grows up from the bottom
      rect.height = h;
    }
  }
  ctx.painter->FillRect(rect, c, cornerRadius * PaintScale(ctx));
}

}  // namespace engine::ui
