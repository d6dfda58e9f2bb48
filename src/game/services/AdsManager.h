// AdsManager: the one gateway to the ad mediation, analytics and social services.
//
// Minimal for now: the analytics events are written to the log. Rewarded videos and the social
// layer are filled in with the ads module.
#pragma once

#include <string>

#include "game/core/SingletonComponent.h"

namespace game {

class AdsManager : public SingletonComponent<AdsManager> {
 public:
  std::string iosKey;      // set in the scene; the Android build never reads it
  std::string androidKey;  // set in the scene: the ad service's application key

  void SendAnalytics(const std::string& name);
  void SendAnalytics(const std::string& name, const std::string& parameterName,
                     const std::string& parameterValue);
};

}  // namespace game
