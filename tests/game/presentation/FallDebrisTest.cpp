/*
 * Checks the rubble a building leaves when it falls, and that the visual components leave the
 * battle's result alone. The fixture gives each test a level in play, and AddModel hangs a
 * two-coloured model with flash and debris components under a tower. The tests then damage the
 * tower, step a frame and read the Rubble objects found in the scene. The last test runs one
 * scripted fight twice from the same random seed, bare and with the look, and compares the
 * results.
 */
#include <gtest/gtest.h>

#include "engine/random/Random.h"
#include "engine/render/MeshRenderer.h"
#include "game/battle/BattleFixture.h"
#include "game/battle/Character.h"
#include "game/presentation/FallDebris.h"
#include "game/presentation/GateFeedback.h"
#include "game/presentation/HealthTicker.h"
#include "game/presentation/HitFeedback.h"
#include "game/presentation/Rubble.h"
#include "game/presentation/UnitLook.h"

namespace battle_test {
namespace {

using game::Character;
using game::FallDebris;
using game::MULTIPLY;
using game::Rubble;

class FallDebrisTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    MakeLevel();
    StartPlay();
  }
  // A model of two coloured shapes under `building`, with the look's components on it.
  static engine::SceneObject* AddModel(engine::SceneObject& building, int pieces) {
    engine::SceneObject* model = engine::CreateObject("Model", &building);
    for (int hex : {0xFF4F45, 0xC9D2E3}) {
      auto* shape = engine::CreateObject("Shape", model)->AddComponent<engine::MeshRenderer>();
      shape->color = engine::Rgb(hex);
    }
    model->AddComponent<game::HitFeedback>();
    model->AddComponent<FallDebris>()->pieces = pieces;
    return model;
  }
  static std::vector<Rubble*> AllRubble() {
    std::vector<Rubble*> live;
    // Rubble already marked destroyed is left out, so the counts cover only live rubble whatever
    // the search returns.
    for (Rubble* r : engine::Scene::Current().FindObjectsOfType<Rubble>()) {
      if (!r->object().IsDestroyed()) live.push_back(r);
    }
    return live;
  }
};

TEST_F(FallDebrisTest, EachBuildingFallsIntoItsPiecesOnce) {
  game::EnemyTower* tower = AddEnemyTower("EnemyTower", {0.0f, 0.0f, 1.8f});
  AddModel(tower->object(), 6);
  game::Tower* ours = AddTower(game::TOWER::MID, {0.0f, 0.0f, -3.3f});
  AddModel(ours->object(), 4);
  Frames(1);
  tower->TakeDamage(10000);
  tower->TakeDamage(10);                                   // a second hit in the same step
  EXPECT_EQ(FallDebris::Break(tower->object()), nullptr);  // broken already
  Frames(1);
  ASSERT_EQ(AllRubble().size(), 1u);
  EXPECT_EQ(AllRubble()[0]->pieces().size(), 6u);
  // DestroyPlayer brings down the player's own tower, listed here as the level's only one. The
  // count then goes from 1 to 2 because the enemy tower's rubble is still live.
  level->towers = {ours};
  level->DestroyPlayer();
  Frames(1);
  EXPECT_EQ(AllRubble().size(), 2u);
}

TEST_F(FallDebrisTest, PiecesTakeTheModelsRestingColoursEvenMidFlash) {
  game::EnemyTower* tower = AddEnemyTower("EnemyTower", {0.0f, 0.0f, 1.8f});
  AddModel(tower->object(), 4);
  Frames(1);
  // A health of 20 gives the two hits different parts: 20 to 10 is survived and flashes, 10 to 0
  // is the fall. No frame runs between them, so the flash has had no time to fade.
  tower->health = 20.0f;
  tower->TakeDamage(10);  // flashes
  tower->TakeDamage(10);  // falls in the same frame
  Frames(1);
  ASSERT_EQ(AllRubble().size(), 1u);
  for (const Rubble::Piece& piece : AllRubble()[0]->pieces()) {
    const engine::Color c = piece.object->GetComponent<engine::MeshRenderer>()->color;
    const bool rest = c == engine::Rgb(0xFF4F45) || c == engine::Rgb(0xC9D2E3);
    EXPECT_TRUE(rest);
  }
}

TEST_F(FallDebrisTest, PiecesStayAboveTheGroundAndAreGoneAfterTheirLifetime) {
  game::EnemyTower* tower = AddEnemyTower("EnemyTower", {0.0f, 0.0f, 1.8f});
  AddModel(tower->object(), 8);
  Frames(1);
  tower->TakeDamage(10000);
  Frames(1);
  ASSERT_EQ(AllRubble().size(), 1u);
  Rubble* rubble = AllRubble()[0];
  const float lifetime = rubble->lifetime;
  bool rose = false;
  // Frames run at 60 a second and the loop stops two short of the lifetime, so `rubble` still
  // exists whenever its pieces are read. A lifetime of 1.5 s, say, would give 90 - 2 = 88 frames.
  for (int frame = 0; frame < static_cast<int>(lifetime * 60.0f) - 2; ++frame) {
    Frames(1);
    for (const Rubble::Piece& piece : rubble->pieces()) {
      const float y = piece.object->transform().localPosition().y;
      // Comparing the height with half the piece's own keeps its underside at or above zero; 1e-4
      // absorbs rounding.
      EXPECT_GE(y, piece.halfHeight - 1e-4f);
      rose = rose || y > 0.5f;
    }
  }
  // Without this, pieces that merely lay on the ground would pass the height check in every frame.
  EXPECT_TRUE(rose);
  Seconds(0.2f);
  EXPECT_TRUE(AllRubble().empty());
}

// The same scripted fight with and without every look component: the same outcome, and the
// game's random sequence left where the rules alone leave it (an effect that drew from it would
// shift every later draw of the battle).
TEST_F(FallDebrisTest, TheLookChangesNoOutcome) {
  struct Outcome {
    int units = 0;
    float towerHealth = 0.0f;
    bool fell = false;
    float nextDraw = 0.0f;
  };
  auto fight = [this](bool look) {
    // Both runs start from the same seed; otherwise nextDraw could differ without any effect
    // having drawn a number.
    engine::Random::Seed(21);
    MakeLevel(look ? "WithLook" : "Plain");
    game::Multiply* gate = AddGate(MULTIPLY::X3, {0.0f, 0.0f, 0.0f});
    game::EnemyTower* tower = AddEnemyTower("EnemyTower", {0.0f, 0.0f, 1.8f});
    if (look) {
      engine::SceneObject* frame = engine::CreateObject("Frame", &gate->object());
      frame->AddComponent<game::GateFeedback>();
      AddModel(tower->object(), 8);
      tower->hp->object().AddComponent<game::HealthTicker>();
    }
    Frames(1);
    tower->health = 50.0f;
    Character* unit = Place<Character>("Prefabs/Test/Unit", {0.0f, 0.0f, -1.0f});
    unit->canMultiply = true;
    if (look) {
      auto* figure = unit->object().AddComponent<game::UnitLook>();
      figure->model = engine::CreateObject("Model", &unit->object());
      figure->spread = 0.12f;
      // Called by hand because model and spread are assigned only after AddComponent has returned.
      figure->OnEnable();
    }
    unit->ActiveCharacter(*unit, 0);
    Frames(1);
    MoveTo(*unit, {0.0f, 0.0f, 0.0f});
    Frames(2);
    // The X3 gate adds three clones to the single unit, so four characters are moved onto the
    // tower together.
    for (Character* c : scene().FindObjectsOfType<Character>()) MoveTo(*c, {0.0f, 0.0f, 1.8f});
    Frames(2);
    Outcome outcome;
    outcome.units = CountLive<Character>();
    outcome.towerHealth = tower->health;
    outcome.fell = tower->object().IsDestroyed();
    outcome.nextDraw = engine::Random::Value();
    engine::Destroy(&level->object());
    Frames(1);
    return outcome;
  };
  const Outcome plain = fight(false);
  const Outcome withLook = fight(true);
  // The lines below only compare the two runs; this one also fixes the plain result, with no
  // character left.
  EXPECT_EQ(plain.units, 0);
  EXPECT_EQ(withLook.units, plain.units);
  EXPECT_EQ(withLook.towerHealth, plain.towerHealth);
  EXPECT_EQ(withLook.fell, plain.fell);
  EXPECT_EQ(withLook.nextDraw, plain.nextDraw);
}

}  // namespace
}  // namespace battle_test
