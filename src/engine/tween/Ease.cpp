/*
 * Turns a tween's linear progress into eased progress and gives the curves text names.
 * EvaluateEase clamps the progress, answers the two ends itself and otherwise picks the tweeny
 * easing for the enum value, which Run calls. No state is kept. The name table and the switch each
 * list the curves, so a new Ease needs an entry in both.
 */
#include "engine/tween/Ease.h"

#include <tweeny/tweeny.h>

#include <algorithm>

#include "engine/resources/ComponentRegistry.h"

namespace engine {

// Each pair ties a name to its enumerator; nothing here checks that the two match.
LANEFALL_ENUM(Ease, {"Linear", Ease::Linear}, {"InQuad", Ease::InQuad}, {"OutQuad", Ease::OutQuad},
              {"InOutQuad", Ease::InOutQuad}, {"InCubic", Ease::InCubic},
              {"OutCubic", Ease::OutCubic}, {"InOutCubic", Ease::InOutCubic},
              {"InQuart", Ease::InQuart}, {"OutQuart", Ease::OutQuart},
              {"InOutQuart", Ease::InOutQuart}, {"InQuint", Ease::InQuint},
              {"OutQuint", Ease::OutQuint}, {"InOutQuint", Ease::InOutQuint},
              {"InSine", Ease::InSine}, {"OutSine", Ease::OutSine}, {"InOutSine", Ease::InOutSine},
              {"InExpo", Ease::InExpo}, {"OutExpo", Ease::OutExpo}, {"InOutExpo", Ease::InOutExpo},
              {"InCirc", Ease::InCirc}, {"OutCirc", Ease::OutCirc}, {"InOutCirc", Ease::InOutCirc},
              {"InBack", Ease::InBack}, {"OutBack", Ease::OutBack}, {"InOutBack", Ease::InOutBack},
              {"InElastic", Ease::InElastic}, {"OutElastic", Ease::OutElastic},
              {"InOutElastic", Ease::InOutElastic}, {"InBounce", Ease::InBounce},
              {"OutBounce", Ease::OutBounce}, {"InOutBounce", Ease::InOutBounce});

namespace {

// Going from 0 to 1 makes the result the eased fraction itself, which the caller scales to its own
// range: quadraticInEasing at 0.5 gives 0.25.
template <class E>
float Run(float t) {
  return E::template run<float>(t, 0.0f, 1.0f);
}

using E = tweeny::easing;

}  // namespace

float EvaluateEase(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // The ends are exact whatever the curve, so a finished tween lands on its end value.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear:
      return Run<E::linearEasing>(t);
    case Ease::InQuad:
      return Run<E::quadraticInEasing>(t);
    case Ease::OutQuad:
      return Run<E::quadraticOutEasing>(t);
    case Ease::InOutQuad:
      return Run<E::quadraticInOutEasing>(t);
    case Ease::InCubic:
      return Run<E::cubicInEasing>(t);
    case Ease::OutCubic:
      return Run<E::cubicOutEasing>(t);
    case Ease::InOutCubic:
      return Run<E::cubicInOutEasing>(t);
    case Ease::InQuart:
      return Run<E::quarticInEasing>(t);
    case Ease::OutQuart:
      return Run<E::quarticOutEasing>(t);
    case Ease::InOutQuart:
      return Run<E::quarticInOutEasing>(t);
    case Ease::InQuint:
      return Run<E::quinticInEasing>(t);
    case Ease::OutQuint:
      return Run<E::quinticOutEasing>(t);
    case Ease::InOutQuint:
      return Run<E::quinticInOutEasing>(t);
    case Ease::InSine:
      return Run<E::sinusoidalInEasing>(t);
    case Ease::OutSine:
      return Run<E::sinusoidalOutEasing>(t);
    case Ease::InOutSine:
      return Run<E::sinusoidalInOutEasing>(t);
    // An exponential curve only nears its ends: 2^(10(t - 1)) is about 0.001 at t = 0, so the
    // early returns matter most here.
    case Ease::InExpo:
      return Run<E::exponentialInEasing>(t);
    case Ease::OutExpo:
      return Run<E::exponentialOutEasing>(t);
    case Ease::InOutExpo:
      return Run<E::exponentialInOutEasing>(t);
    case Ease::InCirc:
      return Run<E::circularInEasing>(t);
    case Ease::OutCirc:
      return Run<E::circularOutEasing>(t);
    case Ease::InOutCirc:
      return Run<E::circularInOutEasing>(t);
    // InBack first dips below 0 (about -0.09 at t = 0.5) and OutBack rises past 1 before settling.
    // The result isn't clamped, so callers must accept values outside 0 to 1.
    case Ease::InBack:
      return Run<E::backInEasing>(t);
    case Ease::OutBack:
      return Run<E::backOutEasing>(t);
    case Ease::InOutBack:
      return Run<E::backInOutEasing>(t);
    case Ease::InElastic:
      return Run<E::elasticInEasing>(t);
    case Ease::OutElastic:
      return Run<E::elasticOutEasing>(t);
    case Ease::InOutElastic:
      return Run<E::elasticInOutEasing>(t);
    case Ease::InBounce:
      return Run<E::bounceInEasing>(t);
    case Ease::OutBounce:
      return Run<E::bounceOutEasing>(t);
    case Ease::InOutBounce:
      return Run<E::bounceInOutEasing>(t);
  }
  // Reached only for a value that is no enumerator, such as a cast from a bad number; progress
  // then stays linear.
  return t;
}

}  // namespace engine
