// TextIcons: the icon set that rich text places inline (`<sprite=N>`), painted when first drawn.
//
// kColumns × kRows square cells at the top of the UI atlas; icon N sits in cell N, left to
// right, top to bottom. Each icon also loads by name as a sprite: "Sprites/Icons/Coin".
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/UiPainter.h"

namespace engine {

class IconPainter;

class TextIcons {
 public:
  static constexpr int kColumns = 8;
  static constexpr int kRows = 6;
  static constexpr int kCount = kColumns * kRows;
  static constexpr int kCellSize = 128;  // pixels

  // The indices content refers to by number.
  static constexpr int kHeart = 0, kGem = 1, kEnergy = 2, kLevelStar = 3, kSword = 4, kShield = 5,
                       kCrown = 6, kTrophy = 7, kLock = 8, kGear = 9, kSpeakerOn = 10,
                       kSpeakerOff = 11, kMusic = 12, kVibrate = 13, kPause = 14, kPlay = 15,
                       kHome = 16, kCheck = 17, kCross = 18, kArrowUp = 19, kArrowDown = 20,
                       kArrowLeft = 21, kArrowRight = 22, kPlus = 23, kMinus = 24, kClock = 25,
                       kSkull = 26, kFlag = 27, kTower = 28, kHelmet = 29, kPerson = 30, kFire = 31,
                       kBomb = 32, kGift = 33, kVideo = 34, kHourglass = 35, kInfo = 36, kMenu = 37,
                       kAlert = 38, kRetry = 39, kTarget = 40, kKey = 41, kMedal = 42, kPin = 43,
                       kUpgrade = 44, kCoin = 45, kCoins = 46, kStarEmpty = 47;

  static Sprite Get(int index);             // invalid outside 0..kCount-1
  static std::string_view Name(int index);  // "Coin"
  static int Find(std::string_view name);   // -1 when unknown

  // Paints icon `index` into the painter's frame.
  static void PaintIcon(int index, IconPainter& painter);
};

}  // namespace engine
