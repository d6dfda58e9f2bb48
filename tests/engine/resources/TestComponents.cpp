/*
 * Makes the test enum, the two components and the clip resource known to the engine by name. Each
 * macro pairs a quoted name with an enumerator or a member, and the function gives the resource
 * store a loader for clips.
 */
#include "TestComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ResourceStore.h"

namespace resources_test {

LANEFALL_ENUM(TestLane, {"LEFT", TestLane::LEFT}, {"MID", TestLane::MID},
              {"RIGHT", TestLane::RIGHT});

LANEFALL_COMPONENT(TestMarker, r.Field("value", &TestMarker::value));

// A member without a Field entry here stays outside the list: createCalls and refsSetAtCreate are
// left out because OnCreate sets them.
LANEFALL_COMPONENT(TestTower, r.Field("lane", &TestTower::lane)
                                  .Field("health", &TestTower::health)
                                  .Field("speed", &TestTower::speed)
                                  .Field("armed", &TestTower::armed)
                                  .Field("label", &TestTower::label)
                                  .Field("offset", &TestTower::offset)
                                  .Field("tint", &TestTower::tint)
                                  .Field("waves", &TestTower::waves)
                                  .Field("weights", &TestTower::weights)
                                  .Field("spawnPos", &TestTower::spawnPos)
                                  .Field("enemy", &TestTower::enemy)
                                  .Field("neighbours", &TestTower::neighbours)
                                  .Field("guardHead", &TestTower::guardHead)
                                  .Field("guardMarker", &TestTower::guardMarker)
                                  .Field("character", &TestTower::character)
                                  .Field("clip", &TestTower::clip));

void RegisterTestClipLoader() {
  engine::ResourceStore::Get().RegisterLoader<TestClip>([](const std::string& path) {
    // An unresolved path gives a null pointer, not an empty clip. The type is spelled out because
    // both returns of the lambda must deduce the same one.
    if (!engine::ResourceStore::Get().Resolve(path, ".txt")) return std::shared_ptr<TestClip>();
    return std::make_shared<TestClip>(TestClip{path});
  });
}

}  // namespace resources_test
