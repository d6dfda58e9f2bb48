#include "game/services/AdsManager.h"

#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"

namespace game {

LANEFALL_COMPONENT(AdsManager, r.Field("iosKey", &AdsManager::iosKey)
                                   .Field("androidKey", &AdsManager::androidKey));

void AdsManager::SendAnalytics(const std::string& name) {
  engine::Log::Info("analytics: " + name);
}

void AdsManager::SendAnalytics(const std::string& name, const std::string& parameterName,
                               const std::string& parameterValue) {
  engine::Log::Info("analytics: " + name + " " + parameterName + "=" + parameterValue);
}

}  // namespace game
