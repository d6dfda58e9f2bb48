// GateFeedback: a multiplier gate answers the units that pass it.
//
// When a passing unit has been cloned, the gate's panel flashes (its colour goes to
// `flashColor` and back, and it punches up a little) and a "+N" count rises from the gate for
// the clones it added. Clones added while the count still waits join it: the count grows in
// place with a pop while a crowd streams through, and floats away and fades once the stream
// has stopped for `batchTime`; clones after that start a fresh count. The gate's sound stays with
// the units (one per passing unit, whatever its number of clones). Drawing only: the clones are the
// battle's.
//
// Content fields (seconds, world units in the gate's local space):
//   "panel"        {"ref": path}: the panel's MeshRenderer, which flashes
//   "flashColor"   colour of the flash; "flashTime": seconds back to the panel's own colour
//   "labelColor", "labelSize"   the count's text colour and em height
//   "labelHeight"  where the count appears (local y); "rise": how far it floats up
//   "labelTime"    seconds from appearing to gone once the stream has stopped
//   "batchTime"    seconds without clones after which the count floats away
#pragma once

#include <string>

#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
class MeshRenderer;
class WorldText;
}  // namespace engine

namespace game {

class GateFeedback : public engine::Component {
 public:
  engine::Ref<engine::MeshRenderer> panel;
  engine::Color flashColor{1.0f};
  float flashTime = 0.3f;
  engine::Color labelColor{1.0f};
  float labelSize = 0.26f;
  float labelHeight = 0.62f;
  float rise = 0.4f;
  float labelTime = 0.9f;
  float batchTime = 0.4f;

  // A passing unit added `units` clones (0 or less: nothing to show).
  void Added(int units);

  // What the count shows now: the clones of the current batch ("+N"), empty when no count is up.
  std::string CountText() const;
  int batch() const { return batch_; }  // clones in the current count
  int total() const { return total_; }  // clones this gate has added in all

  void OnFirstFrame() override;
  void OnFrame() override;

  static std::string CountFor(int units) { return "+" + std::to_string(units); }

 private:
  void Flash();
  void ShowCount();
  void AnimateFlash(float dt);
  void AnimateCount(float dt);
  void TakePanelColour();

  engine::Ref<engine::WorldText> label_;
  engine::Tween punch_;
  engine::Color panelColour_{1.0f};
  float panelAlpha_ = 1.0f;
  bool hasPanelColour_ = false;
  float flashLeft_ = 0.0f;   // seconds of flash left
  float sinceAdded_ = 0.0f;  // seconds since the last clones
  float progress_ = 0.0f;    // 0..1 of the count's rise and fade
  float pop_ = 0.0f;         // seconds left of the count's pop
  int batch_ = 0;
  int total_ = 0;

  static constexpr float kHoldProgress = 0.3f;  // the count waits here while clones come
  static constexpr float kPopTime = 0.15f;      // seconds
  static constexpr float kPopScale = 1.35f;
  static constexpr float kFlashPunch = 0.12f;  // share of the panel's size
};

}  // namespace game
