// Ease: the shapes a tween's progress can follow, evaluated with tweeny's easing functions.
//
// OutQuad is the default of every tween: fast at first, settling gently at the end.
#pragma once

#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// Eased progress for a linear progress t in [0, 1]: 0 at 0 and 1 at 1; back and elastic eases
// overshoot in between.
float EvaluateEase(Ease ease, float t);

}  // namespace engine
