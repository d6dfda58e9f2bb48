#include "game/core/GameCamera.h"

namespace game {

namespace {
constexpr float kDefaultFieldOfView = 60.0f;
}  // namespace

float GameCamera::FieldOfView(const Ref& /*cam*/) {
  return kDefaultFieldOfView;
}

void GameCamera::SetFieldOfView(const Ref& /*cam*/, float /*degrees*/) {}

}  // namespace game
