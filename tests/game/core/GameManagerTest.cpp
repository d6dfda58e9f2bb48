/*
 * Drives the game manager through start-up, level loads, energy refill, saving and the end of a
 * level, and checks its figures for stages, experience, money and field of view. Tests of single
 * properties use a bare manager from MakeGameManager, while those that depend on routines use
 * StartGame, which adds the UI manager and runs frames until a stage path is logged. Results are
 * read back from the manager, the UI state, the log and the stored JSON record. A test that needs
 * a particular record must save it before calling StartGame.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "CoreFixture.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/battle/LevelController.h"
#include "game/core/GameManager.h"
#include "game/core/UserData.h"
#include "game/presentation/CameraMovement.h"
#include "game/ui/UIManager.h"

namespace {

using engine::LogLevel;
using engine::Prefs;
using engine::SceneObject;
using game::GameManager;
using game::UISTATE;
using Json = nlohmann::ordered_json;

class GameManagerTest : public core_test::CoreFixture {
 protected:
  GameManager* MakeGameManager(float totalSpawn = 30.0f, float regenSpawn = 0.25f) {
    levelParent = scene().CreateObject("ObjectParent");
    // The offset exposes a wrong attachment: a stage that kept its world pose would end up with a
    // local z of -10 instead of 0.
    levelParent->transform().SetLocalPosition({0, 0, 10});
    rig = scene().CreateObject("CameraRig")->AddComponent<game::CameraMovement>();
    SceneObject* holder = scene().CreateObject("GameManager");
    // The holder is already active, so the work done at creation has run when this returns. The
    // fields set below reach only the later steps.
    GameManager* gm = holder->AddComponent<GameManager>();
    gm->objectParent = levelParent;
    gm->camMove = rig;
    gm->totalSpawn = totalSpawn;
    gm->regenSpawn = regenSpawn;
    return gm;
  }
  // The scene as the game has it: the game manager and the UI manager, start-up done.
  GameManager* StartGame(float totalSpawn = 30.0f, float regenSpawn = 0.25f) {
    GameManager* gm = MakeGameManager(totalSpawn, regenSpawn);
    ui = scene().CreateObject("UIManager")->AddComponent<game::UIManager>();
    // The UI manager's start-up runs the game manager's; the first level load follows.
    for (int frame = 0; frame < 1200 && StagePathsLogged().empty(); ++frame) Frames(1);
    // Stops the wait at 1200 frames, 20 seconds, and reports the failed start here rather than
    // through some later check.
    EXPECT_FALSE(StagePathsLogged().empty());
    Seconds(2.0f);
    return gm;
  }
  GameManager* gm() const { return GameManager::Instance(); }
  // An absent record is read as an empty object, so parsing still has valid JSON to work on.
  static Json Stored() { return Json::parse(Prefs::Get().FindString("_data").value_or("{}")); }
  // Finds stage loads by the warning that carries the resource path, in log order. Searching
  // backwards from position 0 can match only at the start, so this is a prefix test.
  std::vector<std::string> StagePathsLogged() const {
    std::vector<std::string> paths;
    for (const auto& line : logs) {
      if (line.level == LogLevel::Warning && line.text.rfind("Prefabs/Stages/Stage", 0) == 0) {
        paths.push_back(line.text);
      }
    }
    return paths;
  }

  // Null until MakeGameManager has run; ui stays null unless StartGame is used.
  SceneObject* levelParent = nullptr;
  game::CameraMovement* rig = nullptr;
  game::UIManager* ui = nullptr;
};

// --- Persisted properties ---

struct PropertyCase {
  const char* member;  // in the stored record
  // Has to write something other than the default, or the read-back would prove nothing.
  std::function<void(GameManager&)> write;
  std::function<Json(const GameManager&)> read;
  Json expected;
};

// Runs the same write, read and save check for one property per case.
class GameManagerProperty : public GameManagerTest,
                            public testing::WithParamInterface<PropertyCase> {};

TEST_P(GameManagerProperty, EveryWriteSavesTheWholeRecord) {
  GameManager* manager = MakeGameManager();
  // Without this, a record left from earlier could make a setter that saves nothing pass.
  ASSERT_FALSE(Prefs::Get().HasKey("_data"));
  GetParam().write(*manager);
  EXPECT_EQ(GetParam().read(*manager), GetParam().expected);
  const Json stored = Stored();
  EXPECT_EQ(stored[GetParam().member], GetParam().expected);
  // Changing one property still stores all 19 members, not just the changed one.
  EXPECT_EQ(stored.size(), 19u);
  // Loading the record and writing it out again must give the same text, so no member is lost or
  // altered on the way.
  EXPECT_EQ(game::UserData::Load().ToJsonText(), Prefs::Get().FindString("_data"));
}

// Pastes the name into both accessors: Sound becomes SetSound(false) and Sound(). These flags
// default to true, so false is a real change.
#define BOOL_CASE(Name, member)                                          \
  PropertyCase {                                                         \
    member, [](GameManager& g) { g.Set##Name(false); },                  \
        [](const GameManager& g) { return Json(g.Name()); }, Json(false) \
  }
// The value is used for both the write and the expected result, and must differ from the
// property's default.
#define INT_CASE(Name, member, value)                                    \
  PropertyCase {                                                         \
    member, [](GameManager& g) { g.Set##Name(value); },                  \
        [](const GameManager& g) { return Json(g.Name()); }, Json(value) \
  }

INSTANTIATE_TEST_SUITE_P(
    Properties, GameManagerProperty,
    testing::Values(BOOL_CASE(Sound, "sound"), BOOL_CASE(Vibrate, "vibrate"), BOOL_CASE(BGM, "BGM"),
                    BOOL_CASE(Tutorial, "tutorial"), BOOL_CASE(TutorialUpgrade, "tutorialUpgrade"),
                    BOOL_CASE(TutorialUpgradeHero, "tutorialUpgradeHero"),
                    BOOL_CASE(FirstOpen, "firstOpen"), INT_CASE(SkinUsed, "skinUsed", 4),
                    INT_CASE(Level, "level", 12), INT_CASE(Money, "money", 12345),
                    INT_CASE(UpgradeLeft, "upgradeLeft", 2), INT_CASE(UpgradeMid, "upgradeMid", 3),
                    INT_CASE(UpgradeRight, "upgradeRight", 4),
                    INT_CASE(UpgradeHero, "upgradeHero", 5),
                    INT_CASE(PlayerLevel, "playerLevel", 6), INT_CASE(PlayerExp, "playerExp", 4321),
                    PropertyCase{"playerName", [](GameManager& g) { g.SetPlayerName("Ann"); },
                                 [](const GameManager& g) { return Json(g.PlayerName()); },
                                 Json("Ann")}));

struct AddMoneyCase {
  int32_t start;
  int32_t amount;
  int32_t expected;
};

class GameManagerAddMoney : public GameManagerTest,
                            public testing::WithParamInterface<AddMoneyCase> {};

// SetMoney places the starting amount without a limit, so the sum made by AddMoney is what gets
// tested. The stored amount must be the limited one too.
TEST_P(GameManagerAddMoney, SaturatesInsteadOfWrapping) {
  GameManager* manager = MakeGameManager();
  manager->SetMoney(GetParam().start);
  manager->AddMoney(GetParam().amount);
  EXPECT_EQ(manager->Money(), GetParam().expected);
  EXPECT_EQ(Stored()["money"], GetParam().expected);
}

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Adding 5 to the maximum less 5 lands exactly on the limit, while adding 6 would pass it by one
// and is held there. At the other end, the minimum plus 1 less 5 stops at the minimum.
INSTANTIATE_TEST_SUITE_P(Amounts, GameManagerAddMoney,
                         testing::Values(AddMoneyCase{100, 17, 117}, AddMoneyCase{100, -100, 0},
                                         AddMoneyCase{kMax - 5, 5, kMax},
                                         AddMoneyCase{kMax - 5, 6, kMax},
                                         AddMoneyCase{kMax, kMax, kMax},
                                         AddMoneyCase{kMin + 1, -5, kMin}));

// Negative amounts are valid input to the setter, which does not raise them to zero.
TEST_F(GameManagerTest, SetMoneyStoresExactlyWhatItIsGiven) {
  GameManager* manager = MakeGameManager();
  manager->SetMoney(-40);
  EXPECT_EQ(manager->Money(), -40);
  manager->SetMoney(kMax);
  EXPECT_EQ(Stored()["money"], kMax);
}

TEST_F(GameManagerTest, ASaveFileThatCannotBeOpenedLeavesTheGameOnTheRecordInMemory) {
  // An ordinary file placed where a folder is needed makes the open fail without relying on access
  // rights. The process id keeps runs in parallel from sharing the file.
  const std::filesystem::path blocker = std::filesystem::temp_directory_path() /
                                        ("lanefall-core-blocker-" + std::to_string(::getpid()));
  { std::ofstream(blocker) << "not a folder"; }
  const std::filesystem::path folder = blocker / "save";
  EXPECT_FALSE(Prefs::Get().Open(folder));
  EXPECT_EQ(CountLogs(LogLevel::Error), 1);
  EXPECT_TRUE(LoggedContaining(LogLevel::Error, (folder / "save.db").string()));

  GameManager* manager = StartGame();
  manager->SetMoney(900);
  manager->SetPlayerName("Ann");
  EXPECT_EQ(manager->Money(), 900);
  EXPECT_EQ(game::UserData::Load().playerName, "Ann");  // kept in memory for the run
  // Still the one error from the failed open: playing on and saving must not add another per
  // write.
  EXPECT_EQ(CountLogs(LogLevel::Error), 1);
  std::filesystem::remove(blocker);
}

// --- Spawn energy ---

TEST_F(GameManagerTest, EnergyFillsFromEmptyToFullInCapacityTimesRegenSeconds) {
  // Capacity 10 at 2 seconds a unit gives 0.5 a second, so filling takes 20 seconds. After 19.9
  // seconds the value is 9.95, and the further 0.2 carries it past full.
  GameManager* manager = StartGame(10.0f, 2.0f);
  manager->IsGameplay = true;
  manager->CurrSpawn = 0.0f;
  Seconds(19.9f);
  EXPECT_LT(manager->CurrSpawn, 10.0f);
  EXPECT_NEAR(manager->CurrSpawn, 9.95f, 0.01f);
  Seconds(0.2f);
  EXPECT_GE(manager->CurrSpawn, 10.0f);
  // Not clamped, but it stops growing once full: at most one frame's gain above.
  EXPECT_LE(manager->CurrSpawn, 10.0f + (1.0f / 60.0f) / 2.0f + 1e-4f);
  // Compared for exact equality below, because a full store must gain nothing at all, not just
  // very little.
  const float full = manager->CurrSpawn;
  Seconds(5.0f);
  EXPECT_EQ(manager->CurrSpawn, full);
}

TEST_F(GameManagerTest, EnergyDoesNotGrowWithoutPlayOrAtTimeScaleZero) {
  GameManager* manager = StartGame(10.0f, 2.0f);
  manager->CurrSpawn = 3.0f;
  manager->IsGameplay = false;
  Seconds(5.0f);
  EXPECT_EQ(manager->CurrSpawn, 3.0f);

  manager->IsGameplay = true;
  // Seconds runs a fixed number of frames whatever the scale, so 300 frames still pass here with
  // no scaled time.
  engine::Time::SetTimeScale(0.0f);
  Seconds(5.0f);
  EXPECT_EQ(manager->CurrSpawn, 3.0f);

  engine::Time::SetTimeScale(2.0f);  // scaled time: twice as fast
  Seconds(1.0f);
  // One real second at scale 2 is two scaled seconds, which at 2 seconds a unit adds one unit to
  // the 3 already there.
  EXPECT_NEAR(manager->CurrSpawn, 4.0f, 0.01f);
}

// --- Start-up ---

TEST_F(GameManagerTest, FirstStartWritesTheSixSkinKeysWithSkinZeroBought) {
  GameManager* manager = StartGame();
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Prefs::Get().FindInt("SaveSkinBought" + std::to_string(i)), i == 0 ? 1 : 0) << i;
  }
  EXPECT_EQ(manager->skinBought, (std::vector<bool>{true, false, false, false, false, false}));
  EXPECT_FALSE(Prefs::Get().HasKey("_data"));  // first written when a property changes
}

// A stored 1 counts as bought and survives, while the 2 under skin 4 counts as not bought and is
// rewritten as 0. Skin zero becomes bought even though 0 was stored.
TEST_F(GameManagerTest, StartUpKeepsBoughtSkinsAndForcesSkinZero) {
  Prefs::Get().SetInt("SaveSkinBought0", 0);
  Prefs::Get().SetInt("SaveSkinBought3", 1);
  Prefs::Get().SetInt("SaveSkinBought4", 2);
  GameManager* manager = StartGame();
  EXPECT_EQ(manager->skinBought, (std::vector<bool>{true, false, false, true, false, false}));
  EXPECT_EQ(Prefs::Get().FindInt("SaveSkinBought0"), 1);
  EXPECT_EQ(Prefs::Get().FindInt("SaveSkinBought4"), 0);
}

TEST_F(GameManagerTest, StartUpLoadsTheRecordAndTheFirstLevel) {
  game::UserData stored;
  stored.money = 777;
  stored.level = 2;
  stored.playerName = "Bo";
  // Has to happen before StartGame, since start-up is when the record is read.
  stored.Save();
  GameManager* manager = StartGame();
  EXPECT_EQ(manager->Money(), 777);
  EXPECT_EQ(manager->PlayerName(), "Bo");
  // Comparing the whole list also proves that start-up loads one stage, not the default first and
  // the stored one after.
  EXPECT_EQ(StagePathsLogged(), (std::vector<std::string>{"Prefabs/Stages/Stage2"}));
  ASSERT_TRUE(manager->environment);
  EXPECT_EQ(manager->environment->name(), "Stage2");
}

// --- Level loading ---

TEST_F(GameManagerTest, LoadingALevelBuildsTheStageUnderTheParentAndInitsItsController) {
  GameManager* manager = StartGame();
  ASSERT_TRUE(manager->environment);
  SceneObject* stage = manager->environment.get();
  EXPECT_EQ(stage->name(), "Stage1");
  EXPECT_EQ(stage->parent(), levelParent);
  EXPECT_EQ(stage->transform().localPosition(), glm::vec3(0, 0.5f, 0));  // local pose kept
  ASSERT_TRUE(manager->levelController);
  // The controller must sit on the stage's root object, not on some child or an earlier stage.
  EXPECT_EQ(&manager->levelController->object(), stage);
  EXPECT_EQ(rig->transform().localPosition(), game::CameraMovement::kMenuPosition);
  EXPECT_EQ(scene().FindObject("Environment"), nullptr);  // the placeholder is gone
}

TEST_F(GameManagerTest, ReloadingResetsTheLevelCountersButKeepsTempExp) {
  GameManager* manager = StartGame(30.0f, 0.25f);
  // Only the id is kept, because the old stage object is gone after the reload and must not be
  // touched.
  const int oldStage = manager->environment->InstanceId();
  manager->IsGameplay = true;
  manager->IsWin = true;
  manager->TempScore = 50;
  manager->TempMoney = 25;
  manager->TempExp = 7;
  manager->CurrSpawn = 3.0f;

  // LoadLevel is a routine that the manager carries forward over frames, so the checks have to
  // wait for the frames below.
  manager->StartRoutine(manager->LoadLevel(true));
  Frames(10);

  EXPECT_FALSE(manager->IsGameplay);
  // The outcome survives the reload, as TempExp does; only the counters of the level start again.
  EXPECT_TRUE(manager->IsWin);
  EXPECT_EQ(manager->TempScore, 0);
  EXPECT_EQ(manager->TempMoney, 0);
  EXPECT_EQ(manager->TempExp, 7);
  // Energy is refilled to the capacity passed to StartGame, not set to zero.
  EXPECT_EQ(manager->CurrSpawn, 30.0f);
  ASSERT_TRUE(manager->environment);
  EXPECT_NE(manager->environment->InstanceId(), oldStage);
  EXPECT_EQ(levelParent->ChildCount(), 1);  // the old battlefield is gone
}

// The path is logged even when the stage cannot be found, which is also what lets the wait in
// StartGame end.
TEST_F(GameManagerTest, AMissingStageLeavesTheLevelEmptyWithoutCrashing) {
  game::UserData stored;
  stored.level = 9;  // no such stage among the test assets
  stored.Save();
  GameManager* manager = StartGame();
  EXPECT_FALSE(manager->environment);
  EXPECT_FALSE(manager->levelController);
  EXPECT_TRUE(LoggedContaining(LogLevel::Warning, "Prefabs/Stages/Stage9"));

  manager->SetLevel(1);  // the next load works again
  manager->StartRoutine(manager->LoadLevel(false));
  Frames(10);
  EXPECT_TRUE(manager->levelController);
}

TEST_F(GameManagerTest, AStageWithoutControllerGivesNoController) {
  game::UserData stored;
  // Stage 3 of the test assets has no level controller, so a loaded environment does not imply a
  // controller, and users must check the two separately.
  stored.level = 3;
  stored.Save();
  GameManager* manager = StartGame();
  EXPECT_TRUE(manager->environment);
  EXPECT_FALSE(manager->levelController);
}

struct StageCase {
  int32_t level;
  int lowest;
  int highest;
};

class GameManagerStage : public GameManagerTest, public testing::WithParamInterface<StageCase> {};

// Reseeds for each draw with fixed seeds, so the outcome is the same on every run. With 49 stages
// to draw from, 400 draws leave ample room for both ends to turn up.
TEST_P(GameManagerStage, PlaysTheLevelsStageUpToFiftyThenARandomEarlierOne) {
  std::set<int> seen;
  for (uint64_t seed = 1; seed <= 400; ++seed) {
    engine::Random::Seed(seed);
    const int stage = GameManager::StageNumber(GetParam().level);
    EXPECT_GE(stage, GetParam().lowest);
    EXPECT_LE(stage, GetParam().highest);
    seen.insert(stage);
  }
  // Levels with a stage of their own have equal bounds and no spread to check.
  if (GetParam().lowest != GetParam().highest) {
    EXPECT_TRUE(seen.count(1) && seen.count(49));  // both ends come out
  }
}

// Level 50 is the last to play its own stage. From 51 on the draw runs from 1 to 49, so stage 50
// does not come up again.
INSTANTIATE_TEST_SUITE_P(Levels, GameManagerStage,
                         testing::Values(StageCase{1, 1, 1}, StageCase{2, 2, 2},
                                         StageCase{49, 49, 49}, StageCase{50, 50, 50},
                                         StageCase{51, 1, 49}, StageCase{52, 1, 49},
                                         StageCase{1000, 1, 49}, StageCase{kMax, 1, 49}));

TEST_F(GameManagerTest, AboveFiftyTheLoadedStageIsRandomAndLevelStays) {
  game::UserData stored;
  stored.level = 51;
  stored.Save();
  GameManager* manager = StartGame();
  ASSERT_EQ(StagePathsLogged().size(), 1u);
  const std::string path = StagePathsLogged().front();
  // Cutting off the fixed prefix leaves the number, so a path ending in Stage17 gives 17.
  const int stage = std::stoi(path.substr(std::string("Prefabs/Stages/Stage").size()));
  EXPECT_GE(stage, 1);
  EXPECT_LE(stage, 49);
  // The draw affects the stage loaded and not the player's progress, which must stay at 51.
  EXPECT_EQ(manager->Level(), 51);
}

// --- Experience ---

struct ExpCase {
  int32_t playerLevel;
  int32_t required;
};

class GameManagerExp : public GameManagerTest, public testing::WithParamInterface<ExpCase> {};

TEST_P(GameManagerExp, RequiresFiveThousandPerPlayerLevel) {
  GameManager* manager = MakeGameManager();
  manager->SetPlayerLevel(GetParam().playerLevel);
  EXPECT_EQ(manager->ExpRequired(), GetParam().required);
}

// The last two cases straddle the 32-bit limit: 429496 × 5000 is 2147480000 and fits, while 429497
// × 5000 would be 2147485000 and is held at the maximum.
INSTANTIATE_TEST_SUITE_P(Levels, GameManagerExp,
                         testing::Values(ExpCase{1, 5000}, ExpCase{2, 10000}, ExpCase{7, 35000},
                                         ExpCase{429496, 2147480000}, ExpCase{429497, kMax}));

// --- Field of view ---

struct FovCase {
  int width;
  int height;
  const char* aspectText;
  float expected;
};

class GameManagerFov : public GameManagerTest, public testing::WithParamInterface<FovCase> {};

// The first argument of the fit, 30, is the vertical angle to adapt; the size decides between the
// fixed 45 and the formula.
TEST_P(GameManagerFov, FitsTheHorizontalViewOrUsesFortyFiveOnSquarerScreens) {
  const FovCase& c = GetParam();
  EXPECT_EQ(GameManager::AspectText(c.width, c.height), c.aspectText);
  EXPECT_NEAR(GameManager::FitFieldOfView(30.0f, c.width, c.height), c.expected, 0.01f);
}

// The text is height over width to two decimals, so 2340 / 1080 gives 2.17. The upright 4:3, 3:2
// and 5:4 sizes take 45 outright and the rest follow the formula: a square screen keeps 30, and
// the sideways one narrows to 22.73.
INSTANTIATE_TEST_SUITE_P(
    Screens, GameManagerFov,
    testing::Values(FovCase{1536, 2048, "1.33", 45.0f},   // 4:3 upright
                    FovCase{768, 1024, "1.33", 45.0f},    // 4:3 upright
                    FovCase{1280, 1920, "1.50", 45.0f},   // 3:2 upright
                    FovCase{1024, 1280, "1.25", 45.0f},   // 5:4 upright
                    FovCase{1080, 1920, "1.78", 50.94f},  // 16:9 upright, see below
                    FovCase{1440, 2560, "1.78", 50.94f}, FovCase{1080, 2340, "2.17", 60.28f},
                    FovCase{2048, 1536, "0.75", 22.73f},  // held sideways: no match
                    FovCase{1000, 1000, "1.00", 30.0f}));

TEST_F(GameManagerTest, SixteenByNineFollowsTheFormula) {
  // 2 × atan(tan(15°) / 0.5625), in degrees.
  const double expected = 2.0 * std::atan(std::tan(15.0 * M_PI / 180.0) / 0.5625) * 180.0 / M_PI;
  EXPECT_NEAR(GameManager::FitFieldOfView(30.0f, 1080, 1920), expected, 1e-3);
  // Ties the formula to the rounded figure in the table above, so the two cannot drift apart.
  EXPECT_NEAR(expected, 50.94, 0.01);
}

TEST_F(GameManagerTest, CreationFitsTheCameraAndLogsTheAspectText) {
  // Set before the manager exists, because the fit is worked out from the screen size at creation.
  engine::Screen::SetWindowSize(1536, 2048);
  auto* camera = scene().CreateObject("Camera")->AddComponent<engine::Camera>();
  SceneObject* holder = scene().CreateObject("GameManager");
  holder->SetActive(false);  // created once the scene has set its fields
  GameManager* manager = holder->AddComponent<GameManager>();
  manager->cam = camera;
  holder->SetActive(true);
  EXPECT_EQ(manager->baseFOV, 45.0f);
  EXPECT_EQ(camera->fieldOfView, 45.0f);
  EXPECT_TRUE(Logged(LogLevel::Warning, "1.33"));
}

TEST_F(GameManagerTest, WithoutACameraTheFitIsStillKept) {
  GameManager* manager = MakeGameManager();  // 1080 × 1920, no camera set
  EXPECT_NEAR(manager->baseFOV, 50.94f, 0.01f);
}

TEST_F(GameManagerTest, TheStartUpSetsTheDisplayForPlay) {
  // Each setting starts at the opposite of what is expected, so a default cannot make the checks
  // pass.
  engine::Screen::SetTargetFrameRate(30);
  engine::Screen::SetNeverSleep(false);
  engine::Screen::SetMultiTouch(true);
  StartGame();
  EXPECT_EQ(engine::Screen::targetFrameRate(), 60);
  EXPECT_TRUE(engine::Screen::neverSleep());
  EXPECT_FALSE(engine::Screen::multiTouch());
}

// --- Finishing a level ---

TEST_F(GameManagerTest, AWinPaysHalfTheScoreMovesTheExperienceAndShowsTheWinScreenAfterFive) {
  GameManager* manager = StartGame();
  manager->SetPlayerExp(100);
  manager->IsGameplay = true;
  manager->TempScore = 35;
  manager->TempExp = 1500;

  manager->FinishGame(true);
  EXPECT_FALSE(manager->IsGameplay);
  EXPECT_TRUE(manager->IsWin);
  // The experience and reward are settled within a frame of the finish; the level and the screen
  // wait for the delay.
  Frames(1);
  // Half of 35 in whole numbers: the odd point is dropped.
  EXPECT_EQ(manager->TempMoney, 17);
  EXPECT_EQ(manager->PlayerExp(), 1600);
  EXPECT_EQ(Stored()["playerExp"], 1600);
  EXPECT_EQ(manager->TempExp, 0);
  EXPECT_EQ(manager->Level(), 1);

  // With the frame above this makes about 4.92 seconds, just short of the five. The next 0.15
  // crosses it.
  Seconds(4.9f);
  EXPECT_EQ(ui->currState, UISTATE::MENU);
  EXPECT_EQ(manager->Level(), 1);
  Seconds(0.15f);
  EXPECT_EQ(manager->Level(), 2);
  EXPECT_EQ(Stored()["level"], 2);
  // The level advances first and the screen follows a frame later, so these frames are needed
  // before looking at the UI.
  Frames(2);
  EXPECT_EQ(ui->currState, UISTATE::WIN);
  EXPECT_EQ(manager->TempMoney, 17);
}

TEST_F(GameManagerTest, TheWinScreenIsAppliedAFrameAfterTheLevelAdvanced) {
  GameManager* manager = StartGame();
  manager->IsGameplay = true;
  manager->FinishGame(true);
  int levelWhenWinApplied = 0;
  // The level is noted after every frame, so the last value belongs to the frame in which the win
  // screen appeared. The 400 frames are about 6.7 seconds, enough to outlast the delay.
  for (int frame = 0; frame < 400 && ui->currState != UISTATE::WIN; ++frame) {
    Frames(1);
    levelWhenWinApplied = manager->Level();
  }
  EXPECT_EQ(ui->currState, UISTATE::WIN);
  EXPECT_EQ(levelWhenWinApplied, 2);
}

TEST_F(GameManagerTest, ALossShowsTheLoseScreenAfterThreeAndKeepsTheLevel) {
  GameManager* manager = StartGame();
  manager->IsGameplay = true;
  manager->TempScore = 80;
  manager->TempExp = 40;
  manager->FinishGame(false);
  EXPECT_FALSE(manager->IsWin);
  Frames(1);
  EXPECT_EQ(manager->PlayerExp(), 40);
  EXPECT_EQ(manager->TempMoney, 0);  // the lose screen sets its own reward

  // One frame and 2.9 seconds stay under the three-second delay; the next 0.2 goes past it.
  Seconds(2.9f);
  EXPECT_EQ(ui->currState, UISTATE::MENU);
  Seconds(0.2f);
  EXPECT_EQ(ui->currState, UISTATE::LOSE);
  EXPECT_EQ(manager->Level(), 1);
}

TEST_F(GameManagerTest, TheFinishWaitsOnScaledTime) {
  GameManager* manager = StartGame();
  manager->IsGameplay = true;
  manager->FinishGame(false);
  // Ten real seconds at scale zero must not use up any of the delay, so the full three seconds are
  // still due once the scale is back at 1.
  engine::Time::SetTimeScale(0.0f);
  Seconds(10.0f);
  EXPECT_EQ(ui->currState, UISTATE::MENU);
  engine::Time::SetTimeScale(1.0f);
  Seconds(3.1f);
  EXPECT_EQ(ui->currState, UISTATE::LOSE);
}

TEST_F(GameManagerTest, ASecondFinishIsIgnoredWhateverItsOutcome) {
  GameManager* manager = StartGame();
  manager->IsGameplay = true;
  manager->TempExp = 10;
  manager->FinishGame(false);
  // The first call has already ended play, so this opposite outcome in the same frame must be
  // dropped.
  manager->FinishGame(true);
  Frames(1);
  // The first 10 has been paid out by now. Refilling it means that a second payout would show as
  // 20 in the last check.
  manager->TempExp = 10;
  manager->FinishGame(true);
  EXPECT_FALSE(manager->IsWin);
  // Longer than both the three-second and the five-second delay, so a late win would have shown
  // itself.
  Seconds(6.0f);
  EXPECT_EQ(ui->currState, UISTATE::LOSE);
  EXPECT_EQ(manager->Level(), 1);
  EXPECT_EQ(manager->PlayerExp(), 10);
}

// A finish belongs to its level: a level load during the delay (the level abandoned) ends it,
// so no result screen opens over the next level or the menu, and the level does not advance.
TEST_F(GameManagerTest, ALevelLoadEndsAFinishStillWaiting) {
  GameManager* manager = StartGame();
  for (const bool win : {true, false}) {
    SCOPED_TRACE(win ? "won" : "lost");
    // Needed on each pass, since the level load clears it and a finish outside play is ignored.
    manager->IsGameplay = true;
    manager->FinishGame(win);
    // Puts the load inside the delay, which is five seconds for a win and three for a loss.
    Seconds(1.0f);
    manager->StartRoutine(manager->LoadLevel(false));
    // Runs past both delays, so a finish that was still alive would have opened its screen.
    Seconds(6.0f);
    EXPECT_EQ(ui->currState, UISTATE::MENU);
    EXPECT_EQ(manager->Level(), 1);
    EXPECT_FALSE(manager->levelController->decided);  // the new level is open again
  }
}

TEST_F(GameManagerTest, AFinishOutsidePlayDoesNothing) {
  GameManager* manager = StartGame();
  // Gives the ignored finish something to pay out, so the zero experience checked below means
  // something.
  manager->TempExp = 10;
  manager->FinishGame(true);
  Seconds(6.0f);
  EXPECT_EQ(ui->currState, UISTATE::MENU);
  EXPECT_EQ(manager->PlayerExp(), 0);
  EXPECT_EQ(manager->Level(), 1);
}

// Starting from the default level 1, two calls give 3. No frames are run, so the advance and the
// save happen within the call.
TEST_F(GameManagerTest, AddLatestLevelAdvancesAndSaves) {
  GameManager* manager = MakeGameManager();
  manager->AddLatestLevel();
  manager->AddLatestLevel();
  EXPECT_EQ(manager->Level(), 3);
  EXPECT_EQ(Stored()["level"], 3);
}

}  // namespace
