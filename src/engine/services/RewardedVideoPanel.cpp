/*
 * Builds the widgets of a rewarded video in code and then copies AdMediation's state into them.
 * Open creates the root and runs Build and Follow, so the first picture already has the right
 * texts and a correctly shown or hidden close button. After that OnFrame either repeats Follow or
 * destroys the root once no video is showing. Presses travel the other way: the buttons only tell
 * AdMediation, and the panel sees the result when it next polls.
 */
#include "engine/services/RewardedVideoPanel.h"

#include <cmath>
#include <string>

#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/services/AdMediation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

LANEFALL_COMPONENT(RewardedVideoPanel, r.Field("close", &RewardedVideoPanel::close)
                                           .Field("video", &RewardedVideoPanel::video)
                                           .Field("ring", &RewardedVideoPanel::ring)
                                           .Field("countdown", &RewardedVideoPanel::countdown)
                                           .Field("caption", &RewardedVideoPanel::caption));

namespace {

const Color kBackdrop = Rgb(0x10131C);
const Color kGold = Rgb(0xFFC83D);
const Color kCloseFace = Rgb(0xF2F2F2);
const Color kCloseMark = Rgb(0x10131C);

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kTopRight{1.0f, 1.0f};

// A child with its rectangle: anchored at one point of the parent, or stretched over it when
// the anchors differ (then `size` is added to the stretched size).
SceneObject* Child(SceneObject* parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                   glm::vec2 position, glm::vec2 size) {
  SceneObject* child = CreateObject(name, parent);
  auto* rect = child->AddComponent<ui::RectTransform>();
  rect->SetAnchors(anchorMin, anchorMax);
  rect->SetAnchoredPosition(position);
  rect->SetSizeDelta(size);
  return child;
}

ui::Text* Label(SceneObject* parent, const char* name, glm::vec2 position, glm::vec2 size,
                float fontSize, const std::string& text) {
  auto* label = Child(parent, name, kCentre, kCentre, position, size)->AddComponent<ui::Text>();
  label->fontSize = fontSize;
  // The outline grows with the text: a font size of 150 gets 9, and 64 gets 3.84.
  label->outline = fontSize * 0.06f;
  label->SetText(text);
  return label;
}

}  // namespace

RewardedVideoPanel* RewardedVideoPanel::Open() {
  if (RewardedVideoPanel* open = Current()) return open;
  SceneObject* root = CreateObject(kObjectName);
  root->keepAcrossScenes = true;
  root->AddComponent<ui::Canvas>()->sortingOrder = kSortingOrder;
  auto* panel = root->AddComponent<RewardedVideoPanel>();
  // Build has to run before Follow, which uses the ring, countdown, caption and close references
  // without testing them.
  panel->Build();
  panel->Follow();
  current_ = panel;
  return panel;
}

RewardedVideoPanel* RewardedVideoPanel::Current() {
  RewardedVideoPanel* panel = current_.get();
  // Nothing resets current_ when the panel goes, so a destroyed panel is filtered out here; that
  // is what lets Open create a new one for the next video.
  return panel != nullptr && !panel->IsDestroyed() ? panel : nullptr;
}

void RewardedVideoPanel::Build() {
  SceneObject* root = &object();

  // Anchors at opposite corners with a zero size delta make the backdrop exactly as large as the
  // root. The other widgets hang below it, so they are laid out against the same area.
  SceneObject* backdrop = Child(root, "Video", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  backdrop->AddComponent<ui::Image>()->color = kBackdrop;
  video = backdrop->AddComponent<ui::Button>();
  video->pressedColor = Color(1.0f);  // a tap on the video does not flash it
  video->onClick.AddListener([] { AdMediation::Get().ClickVideo(); });

  caption = Label(backdrop, "Caption", {0, 520}, {960, 120}, 64, "Rewarded video");
  auto* ringObject = Child(backdrop, "Ring", kCentre, kCentre, {0, 0}, {440, 440});
  ring = ringObject->AddComponent<RewardedVideoRing>();
  ring->color = kGold;
  countdown = Label(ringObject, "Countdown", {0, 0}, {300, 200}, 150, "");

  SceneObject* closeObject =
      Child(backdrop, "Close", kTopRight, kTopRight, {-110, -110}, {130, 130});
  auto* face = closeObject->AddComponent<ui::Image>();
  face->color = kCloseFace;
  // Half of the 130 side, which turns the square face into a circle.
  face->cornerRadius = 65;
  close = closeObject->AddComponent<ui::Button>();
  close->onClick.AddListener([] { AdMediation::Get().CloseVideo(); });
  ui::Text* mark = Label(closeObject, "Mark", {0, 0}, {130, 130}, 84, "X");
  mark->color = kCloseMark;
  mark->outline = 0;
}

void RewardedVideoPanel::OnFrame() {
  if (!AdMediation::Get().IsShowing()) {
    // Return at once after this, so that no widget of the destroyed panel is updated.
    Destroy(&object());
    return;
  }
  Follow();
}

void RewardedVideoPanel::Follow() {
  const AdMediation& ads = AdMediation::Get();
  const bool over = ads.IsCloseShown();
  ring->progress = ads.Progress();
  // Rounded up, so 4.2 seconds left reads 5 and the last fraction of a second still reads 1, never
  // 0 before the close button appears.
  countdown->SetText(over ? "" : std::to_string(static_cast<int>(std::ceil(ads.SecondsLeft()))));
  caption->SetText(over ? "Reward earned" : "Rewarded video");
  // The automation's `ad close` tests this same active flag before it taps.
  close->object().SetActive(over);
}

}  // namespace engine
