// RewardedVideoPanel: what the player sees of a rewarded video from our local ad mediation.
//
// A canvas above every screen (kSortingOrder) covered by an opaque backdrop, so no press reaches
// the game under it. In its middle a ring of dots fills clockwise while the seconds count down
// (AdMediation::kVideoSeconds of real time); then a close button appears at the top right and
// the panel waits for the player. Only the close button ends the video; a tap anywhere else is a
// click on the video. The panel follows AdMediation's state each frame and removes itself once
// the video is over.
//
// The panel is the object "RewardedVideo"; the automation taps its close button as
// `tap RewardedVideo.close`.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/services/RewardedVideoRing.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace engine {

class RewardedVideoPanel : public Component {
 public:
  static constexpr const char* kObjectName = "RewardedVideo";
  static constexpr int kSortingOrder = 30000;  // above every screen canvas of the game

  // Opens the panel (the open one when there is one). AdMediation calls it when a video starts.
  static RewardedVideoPanel* Open();
  static RewardedVideoPanel* Current();  // the open panel, or null

  // Its widgets.
  Ref<ui::Button> close;  // shown once the countdown is over
  Ref<ui::Button> video;  // the backdrop: a tap on the video
  Ref<RewardedVideoRing> ring;
  Ref<ui::Text> countdown;  // whole seconds left
  Ref<ui::Text> caption;

  void OnFrame() override;

 private:
  void Build();
  void Follow();  // shows the countdown, or the close button once it is over

  static inline Ref<RewardedVideoPanel> current_;
};

}  // namespace engine
