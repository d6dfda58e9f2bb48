// RewardedVideoRing: the countdown ring of the rewarded-video panel, a circle of dots that
// light up clockwise from the top as the video plays.
//
// It paints through the UI painter like any widget, inside its rectangle (the ring's diameter is
// the shorter side). It takes no pointers.
#pragma once

#include "engine/render/Color.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RewardedVideoRing : public ui::Graphic {
 public:
  static constexpr int kDots = 40;
  static constexpr float kDotSize = 0.14f;  // dot diameter ÷ ring radius

  RewardedVideoRing() { raycastTarget = false; }

  float progress = 0.0f;             // 0..1, the lit part of the ring
  Color trackColor{1, 1, 1, 0.18f};  // the unlit dots; `color` is the lit ones

  // How much of dot `index` is lit (0..1): the dot at the front of the progress fades in.
  float DotLight(int index) const;

  void Paint(const ui::PaintContext& ctx) override;
};

}  // namespace engine
