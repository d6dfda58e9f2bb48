// The game's main scene boots: the services stand in it and the start-up loads the record.
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "game/core/GameManager.h"
#include "game/core/ResourceManager.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/CameraMovement.h"
#include "game/presentation/ParticleManager.h"
#include "game/services/AdsManager.h"
#include "game/ui/UIManager.h"

namespace {

using engine::Prefs;
using engine::ResourceStore;

// Reads the scene from the real assets folder, so these tests follow whatever Scenes/Main and the
// templates it uses hold there.
class MainSceneTest : public core_test::CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    ResourceStore::Get().SetRoot(LANEFALL_ASSETS_DIR);
    // Taking the errors also empties the list, so the check in Boot() sees just those raised while
    // the scene is loaded.
    ResourceStore::Get().TakeContentErrors();
  }
  // A failed load comes back as null, which is why the callers assert on the result before they
  // touch a service.
  engine::SceneObject* Boot() {
    engine::SceneObject* main = ResourceStore::Get().Instantiate("Scenes/Main");
    EXPECT_TRUE(ResourceStore::Get().TakeContentErrors().empty());
    return main;
  }
};

TEST_F(MainSceneTest, HoldsTheSixServicesAndTheCameraRig) {
  ASSERT_NE(Boot(), nullptr);
  // Counted before the first Instance() call, because that call makes an object of its own when it
  // finds no service. An unchanged count shows that the scene held them already.
  const int objects = scene().LiveObjectCount();
  game::GameManager* gm = game::GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  EXPECT_NE(game::UIManager::Instance(), nullptr);
  EXPECT_NE(game::AudioManager::Instance(), nullptr);
  EXPECT_NE(game::ParticleManager::Instance(), nullptr);
  EXPECT_NE(game::AdsManager::Instance(), nullptr);
  ASSERT_NE(game::ResourceManager::Instance(), nullptr);
  EXPECT_EQ(scene().LiveObjectCount(), objects);  // all found, none created

  EXPECT_FALSE(game::ResourceManager::Instance()->names.empty());
  EXPECT_FALSE(game::AdsManager::Instance()->androidKey.empty());
  ASSERT_TRUE(gm->cam);
  EXPECT_EQ(gm->cam->fieldOfView, gm->baseFOV);
  ASSERT_TRUE(gm->camMove);
  EXPECT_TRUE(gm->objectParent);
  EXPECT_GT(gm->totalSpawn, 0.0f);
  EXPECT_GT(gm->regenSpawn, 0.0f);
  EXPECT_EQ(gm->height, 30.0f);
  EXPECT_NEAR(gm->baseFOV, 50.94f, 0.01f);  // fitted at creation on the 9:16 screen
}

TEST_F(MainSceneTest, AFewSecondsAfterBootTheRecordIsLoadedAndTheFirstLevelRequested) {
  // The record has to be saved before the boot that reads it. 4321 and false differ from the
  // defaults, 100 and true, so the values checked below can only come from this record.
  game::UserData stored;
  stored.money = 4321;
  stored.firstOpen = false;
  stored.Save();
  ASSERT_NE(Boot(), nullptr);
  Seconds(3.0f);

  game::GameManager* gm = game::GameManager::Instance();
  EXPECT_EQ(gm->Money(), 4321);
  EXPECT_FALSE(gm->FirstOpen());
  EXPECT_EQ(Prefs::Get().FindInt("SaveSkinBought0"), 1);
  // The warning that names the stage's path is the sign that the level was requested.
  EXPECT_TRUE(LoggedContaining(engine::LogLevel::Warning, "Prefabs/Stages/Stage1"));
  // The rig rotation of the scene is the game pose's rotation.
  EXPECT_NEAR(gm->camMove->cameraDefault.x, 50.0f, 1e-3f);
  EXPECT_EQ(gm->camMove->transform().localPosition(), game::CameraMovement::kMenuPosition);
}

}  // namespace
