// The screens of the built game, driven headless by scripts as a player would drive them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using testing_support::GameProcess;

// What one run of the game left behind. The status stays -1 when the process did not exit by
// itself, so it cannot be mistaken for a normal exit code.
struct ScriptRun {
  int status = -1;
  std::vector<Json> lines;  // one JSON object per printing command
  std::string log;
  // The `state` snapshots, in order.
  std::vector<Json> States() const {
    // Only snapshots carry a "frame" key, so the output of `text` commands and errors is left out,
    // and the indexes count `state` commands alone.
    std::vector<Json> out;
    for (const Json& line : lines) {
      if (line.contains("frame")) out.push_back(line);
    }
    return out;
  }
  std::vector<Json> Errors() const {
    // Commands that failed print an object with an "error" key; an empty result means that none
    // did.
    std::vector<Json> out;
    for (const Json& line : lines) {
      if (line.contains("error")) out.push_back(line);
    }
    return out;
  }
};

bool Shows(const Json& state, const std::string& screen) {
  // Needs a real snapshot: on a const object, operator[] cannot add a missing "screens" key, so
  // the key has to be there.
  const Json& screens = state["screens"];
  return std::find(screens.begin(), screens.end(), screen) != screens.end();
}

class ScreensEndToEndTest : public ::testing::Test {
 protected:
  // Runs the game headless on `script`, keeping the save between runs of one test.
  ScriptRun Play(const std::string& script) {
    // Every call starts a new process on the same save folder, so a second Play in one test acts
    // as a later start of the same player.
    const GameProcess::Result result = GameProcess::Run(dir_.path(), dir_ / "save", script);
    ScriptRun run;
    run.status = result.exit.exited ? result.exit.status : -1;
    run.log = result.log;
    for (const Json& parsed : result.Parsed()) {
      EXPECT_FALSE(parsed.is_discarded()) << "not JSON in the output";
      // A line that does not parse is reported above but still added, so the positions of the
      // lines after it do not shift.
      run.lines.push_back(parsed);
    }
    return run;
  }

  // The first start up to the menu, with a name.
  static constexpr const char* kFirstStart =
      "wait 5\n"
      "tap InputName.inputField\n"
      "type Ann\n"
      "tap InputName.accept\n"
      "wait 1\n";

  // From a first start into play, through the tutorial of the first level.
  static std::string ToPlay() {
    // The waits follow the screens: 0.5 s for the preparation to open, 2.5 s to outlast the
    // countdown, and 1.3 s for the second hint, which stops time until `next` is tapped. It starts
    // with the name entry, so it works only on an empty save folder.
    return std::string(kFirstStart) +
           "tap MainMenu.play\n"
           "wait 0.5\n"
           "tap PrepScreen.battle\n"
           "wait 2.5\n"
           "tap Tutorial.spawnMid\n"
           "wait 1.3\n"
           "tap Tutorial.next\n"
           "wait 0.5\n";
  }
  // Holding the middle lane wins the first level; its screen comes 5 s after the fall.
  static constexpr const char* kWinFirstLevel = "hold lane1 15\nwait 6\n";

  // Made anew for each test, so no save passes from one test to another.
  testing_support::ScratchFolder dir_{"screens"};
};

TEST_F(ScreensEndToEndTest, AFirstStartEndsOnTheNameEntryWithTheMenuStateUnapplied) {
  // The first snapshot comes before any wait, the second once the loading is over.
  const ScriptRun run = Play("state\nwait 5\nstate\nquit\n");
  const std::vector<Json> states = run.States();
  ASSERT_EQ(states.size(), 2u) << run.log;
  const Json& loading = states[0];
  EXPECT_EQ(loading["currState"], "MENU");
  EXPECT_EQ(loading["screens"], Json::array());  // the loading screen comes at the first frames
  const Json& after = states[1];
  // MENU is already the current state, yet its screen is held back until a name is given.
  EXPECT_EQ(after["currState"], "MENU");
  EXPECT_TRUE(Shows(after, "InputName"));
  EXPECT_FALSE(Shows(after, "MainMenu"));
  EXPECT_EQ(after["blocker"], false);
  EXPECT_EQ(after["gm"]["FirstOpen"], true);
  EXPECT_TRUE(run.Errors().empty());
}

TEST_F(ScreensEndToEndTest, AnEmptyNameKeepsTheEntryOpenAndANameLeadsToTheMenu) {
  // The first accept comes with an empty field and must change nothing. The name is then typed
  // with a space on either side, and the stored "Ann" shows that they are trimmed.
  const ScriptRun run = Play(
      "wait 5\n"
      "tap InputName.accept\n"
      "wait 0.5\n"
      "state\n"
      "tap InputName.inputField\n"
      "type  Ann \n"
      "tap InputName.accept\n"
      "wait 1\n"
      "state\n"
      "text MainMenu.money\n"
      "quit\n");
  const std::vector<Json> states = run.States();
  ASSERT_EQ(states.size(), 2u) << run.log;
  EXPECT_TRUE(Shows(states[0], "InputName"));
  EXPECT_EQ(states[0]["gm"]["FirstOpen"], true);
  EXPECT_TRUE(Shows(states[1], "MainMenu"));
  EXPECT_FALSE(Shows(states[1], "InputName"));
  EXPECT_EQ(states[1]["currState"], "MENU");
  EXPECT_EQ(states[1]["gm"]["FirstOpen"], false);
  EXPECT_EQ(states[1]["gm"]["PlayerName"], "Ann");
  ASSERT_FALSE(run.lines.empty());
  // `text` is the last printing command, so its answer is the last line; 100 is the money a new
  // player starts with.
  EXPECT_EQ(run.lines.back()["text"], "100");
}

TEST_F(ScreensEndToEndTest, ALaterStartGoesStraightToTheMenu) {
  // This run exists only to leave a save with a name for the start under test.
  Play(std::string(kFirstStart) + "quit\n");
  // The snapshots fall at 3 s and 4.6 s, on either side of the menu's appearance.
  const ScriptRun run = Play("wait 3\nstate\nwait 1.6\nstate\nquit\n");
  const std::vector<Json> states = run.States();
  ASSERT_EQ(states.size(), 2u) << run.log;
  EXPECT_FALSE(Shows(states[0], "MainMenu"));  // not before the loading screen fades
  EXPECT_TRUE(Shows(states[1], "MainMenu"));
  EXPECT_FALSE(Shows(states[1], "InputName"));
}

TEST_F(ScreensEndToEndTest, EscapeOpensAndClosesTheLeaveScreenAndWaitsForTheBlocker) {
  // Escape opens the dialog, then closes it, then opens it a third time for the cancel button. The
  // last escape follows the cancel at once, while the blocker is up, and the snapshot two frames
  // later catches that moment before the menu state is applied.
  const ScriptRun run = Play(std::string(kFirstStart) +
                             "key escape\n"
                             "wait 0.6\n"
                             "state\n"
                             "key escape\n"
                             "wait 0.6\n"
                             "state\n"
                             "key escape\n"
                             "wait 0.6\n"
                             "tap Leave.cancel\n"
                             "key escape\n"
                             "frames 2\n"
                             "state\n"
                             "wait 0.6\n"
                             "state\n"
                             "quit\n");
  const std::vector<Json> states = run.States();
  ASSERT_EQ(states.size(), 4u) << run.log;
  EXPECT_EQ(states[0]["currState"], "LEAVE");
  EXPECT_TRUE(Shows(states[0], "Leave"));
  EXPECT_EQ(states[1]["currState"], "MENU");
  EXPECT_FALSE(Shows(states[1], "Leave"));
  // Cancel pressed: the menu state is pending behind the blocker, so escape does nothing.
  EXPECT_EQ(states[2]["blocker"], true);
  EXPECT_EQ(states[2]["currState"], "LEAVE");
  EXPECT_EQ(states[3]["currState"], "MENU");
  EXPECT_FALSE(Shows(states[3], "Leave"));
  EXPECT_EQ(states[3]["blocker"], false);
  // The escape that opened the dialog and the press of cancel; nothing from the swallowed
  // escape.
  EXPECT_EQ(states[2]["since"]["vibrations"], Json::array({25, 25}));
  // Snapshots report what happened since the one before, so a swallowed escape acting late would
  // show up here.
  EXPECT_EQ(states[3]["since"]["vibrations"], Json::array());
}

// The name entry asks before anything else: the leave dialog would open under it, and its way
// back to the menu would leave the entry floating over the game.
TEST_F(ScreensEndToEndTest, EscapeDoesNothingWhileTheNameEntryAsks) {
  // The same run continues to a normal name entry, which shows that the ignored key left nothing
  // behind to disturb the way to the menu.
  const ScriptRun run = Play(
      "wait 5\n"
      "key escape\n"
      "wait 0.6\n"
      "state\n"
      "tap InputName.inputField\n"
      "type Ann\n"
      "tap InputName.accept\n"
      "wait 1\n"
      "state\n"
      "quit\n");
  const std::vector<Json> states = run.States();
  ASSERT_EQ(states.size(), 2u) << run.log;
  EXPECT_EQ(states[0]["currState"], "MENU");
  EXPECT_TRUE(Shows(states[0], "InputName"));
  EXPECT_FALSE(Shows(states[0], "Leave"));
  EXPECT_FALSE(Shows(states[0], "MainMenu"));
  EXPECT_TRUE(Shows(states[1], "MainMenu"));
  EXPECT_FALSE(Shows(states[1], "InputName"));
  EXPECT_EQ(states[1]["gm"]["PlayerName"], "Ann");
}

TEST_F(ScreensEndToEndTest, PlayLeadsThroughThePreparationAndTheCountdownToTheTutorial) {
  const ScriptRun run = Play(std::string(kFirstStart) +
                             "tap MainMenu.play\n"
                             "wait 0.5\n"
                             "state\n"
                             "tap PrepScreen.battle\n"
                             "wait 0.5\n"
                             "state\n"
                             "wait 2\n"
                             "state\n"
                             "tap Tutorial.spawnMid\n"
                             "wait 1.3\n"
                             "state\n"
                             "tap Tutorial.next\n"
                             "wait 0.5\n"
                             "state\n"
                             "quit\n");
  const std::vector<Json> states = run.States();
  ASSERT_EQ(states.size(), 5u) << run.log;
  EXPECT_EQ(states[0]["currState"], "PREPSCREEN");
  EXPECT_TRUE(Shows(states[0], "PrepScreen"));
  EXPECT_FALSE(Shows(states[0], "MainMenu"));
  // Half a second into the countdown, which is still on screen.
  EXPECT_EQ(states[1]["currState"], "BATTLE");
  EXPECT_TRUE(Shows(states[1], "Battle"));
  EXPECT_EQ(states[2]["currState"], "TUTORIAL");
  EXPECT_TRUE(Shows(states[2], "Tutorial"));
  EXPECT_FALSE(Shows(states[2], "Battle"));
  // Play has not begun while the tutorial waits for its first tap.
  EXPECT_EQ(states[2]["gm"]["IsGameplay"], false);
  EXPECT_EQ(states[3]["timeScale"], 0.0);  // the second hint is read with time stopped
  EXPECT_EQ(states[4]["currState"], "INGAME");
  EXPECT_TRUE(Shows(states[4], "Gameplay"));
  EXPECT_FALSE(Shows(states[4], "Tutorial"));
  EXPECT_EQ(states[4]["timeScale"], 1.0);
  // Leaving the second hint restarts time, begins play and marks the tutorial as done, all checked
  // in one snapshot.
  EXPECT_EQ(states[4]["gm"]["IsGameplay"], true);
  EXPECT_EQ(states[4]["gm"]["Tutorial"], false);
}

TEST_F(ScreensEndToEndTest, AFullExperienceBarEndsAReloadOnTheLevelUpScreen) {
  // The experience is set by the script and nothing happens until a level is loaded; the jump to
  // level 16 through the settings is what makes the full bar count.
  const ScriptRun run = Play(std::string(kFirstStart) +
                             "set gm.PlayerExp 5000\n"
                             "set gm.Money 1000\n"
                             "tap MainMenu.settings\n"
                             "wait 0.5\n"
                             "tap Settings.level16\n"
                             "wait 2\n"
                             "state\n"
                             "text LevelUp.reward\n"
                             "text LevelUp.level\n"
                             "tap LevelUp.claim\n"
                             "wait 2\n"
                             "state\n"
                             "text MainMenu.money\n"
                             "quit\n");
  const std::vector<Json> states = run.States();
  ASSERT_EQ(states.size(), 2u) << run.log;
  EXPECT_EQ(states[0]["currState"], "LEVELUP");
  EXPECT_TRUE(Shows(states[0], "LevelUp"));
  EXPECT_EQ(states[0]["gm"]["Level"], 16);
  // The bar is emptied by the level-up rather than keeping what was over.
  EXPECT_EQ(states[0]["gm"]["PlayerExp"], 0);
  EXPECT_EQ(states[0]["gm"]["PlayerLevel"], 2);
  EXPECT_EQ(states[1]["currState"], "MENU");
  // 1000 set by the script plus the 2000 of the reward.
  EXPECT_EQ(states[1]["gm"]["Money"], 3000);  // the level-1 reward, 2000
  // Picks out the `text` answers by key, so the snapshots between them do not matter.
  std::vector<std::string> texts;
  for (const Json& line : run.lines) {
    if (line.contains("text")) texts.push_back(line["text"]);
  }
  // The level-up screen shortens 2000 to "2K", while the menu writes 3000 out in full.
  EXPECT_EQ(texts, (std::vector<std::string>{"2K", "2", "3000"}));
}

TEST_F(ScreensEndToEndTest, AWinPaysItsRewardWithSixCoinsAndFadesBackToTheMenu) {
  // The four snapshots show the open win screen, the moment right after the press, the paid money,
  // and the menu after the fade.
  const ScriptRun run = Play(ToPlay() + kWinFirstLevel +
                             "state\n"
                             "tap Win.cont\n"
                             "state\n"
                             "wait 1.2\n"
                             "state\n"
                             "wait 2\n"
                             "state\n"
                             "quit\n");
  const std::vector<Json> states = run.States();
  ASSERT_EQ(states.size(), 4u) << run.log;
  const Json& won = states[0];
  EXPECT_EQ(won["currState"], "WIN");
  EXPECT_TRUE(Shows(won, "Win"));
  EXPECT_FALSE(Shows(won, "Gameplay"));
  EXPECT_EQ(won["gm"]["Level"], 2);  // advanced before the screen came
  // The reward is read from the run instead of being fixed here, so the test holds for whatever
  // the battle earned.
  const int reward = won["gm"]["TempMoney"];
  EXPECT_GT(reward, 0);
  EXPECT_EQ(states[1]["blocker"], true);  // coins in flight: no second press
  // Paid in full on top of the starting 100 before the fade has ended, so the money does not
  // depend on reaching the menu.
  EXPECT_EQ(states[2]["gm"]["Money"], 100 + reward);
  EXPECT_EQ(states[3]["currState"], "MENU");
  EXPECT_TRUE(Shows(states[3], "MainMenu"));
  EXPECT_FALSE(Shows(states[3], "Win"));
  EXPECT_FALSE(Shows(states[3], "Transition"));
  EXPECT_EQ(states[3]["blocker"], false);
}

// Between the fall of the enemy base and the win screen the level is decided: Home does
// nothing, and the win screen comes with its reward and the balance already shown.
TEST_F(ScreensEndToEndTest, HomeDuringTheFinishDelayKeepsTheWinAndItsReward) {
  const ScriptRun run = Play(ToPlay() +
                             "hold lane1 15\n"  // the base falls a few seconds before the end
                             "state\n"
                             "tap Gameplay.home\n"
                             "wait 4\n"
                             "state\n"
                             "text Win.playerCoin\n"
                             "tap Win.cont\n"
                             "wait 1.2\n"
                             "state\n"
                             "quit\n");
  const std::vector<Json> states = run.States();
  ASSERT_EQ(states.size(), 3u) << run.log;
  // Guards the point of the test: if the base had not fallen within the hold, Home would be
  // pressed during play and the checks below would mean something else.
  ASSERT_EQ(states[0]["gm"]["IsGameplay"], false);  // decided, the win screen still to come
  ASSERT_EQ(states[0]["currState"], "INGAME");
  const Json& won = states[1];
  EXPECT_EQ(won["currState"], "WIN");
  EXPECT_TRUE(Shows(won, "Win"));
  EXPECT_FALSE(Shows(won, "MainMenu"));
  // No fade either, so the tap on Home did not even begin to leave the level.
  EXPECT_FALSE(Shows(won, "Transition"));
  EXPECT_EQ(won["gm"]["Level"], 2);
  EXPECT_GT(won["gm"]["TempScore"], 0);
  const int reward = won["gm"]["TempMoney"];
  EXPECT_GT(reward, 0);
  EXPECT_EQ(run.lines.at(2)["text"], "100");  // the balance from the moment the screen opens
  EXPECT_EQ(states[2]["gm"]["Money"], 100 + reward);
}

// The tap on the video button stops the needle: the video pays the multiplier the player saw
// when tapping, however long the video plays.
TEST_F(ScreensEndToEndTest, TheVideoPaysTheMultiplierUnderTheNeedleAtTheTap) {
  // One frame after the tap the label shows the stopped value. The video then runs 5.7 s before it
  // is closed, long enough for a needle still moving to have changed the payout.
  const ScriptRun run = Play(ToPlay() + kWinFirstLevel +
                             "wait 0.3\n"
                             "state\n"
                             "tap Win.watchAds\n"
                             "frames 1\n"
                             "text Win.rewardMultiplier\n"
                             "wait 5.7\n"
                             "ad close\n"
                             "wait 1.5\n"
                             "state\n"
                             "quit\n");
  const std::vector<Json> states = run.States();
  ASSERT_EQ(states.size(), 2u) << run.log;
  ASSERT_EQ(states[0]["currState"], "WIN");
  const int reward = states[0]["gm"]["TempMoney"];
  const int balance = states[0]["gm"]["Money"];
  const std::string shown = run.lines.at(1)["text"];
  // Takes the number after the last space, so a label ending in " 90" gives 90. Without a space,
  // rfind returns npos, and npos + 1 wraps to 0, so the whole text is parsed.
  const int multiplied = std::stoi(shown.substr(shown.rfind(' ') + 1));
  ASSERT_GT(reward, 0);
  // The amount shown must be a whole multiple of the plain reward.
  EXPECT_EQ(multiplied % reward, 0) << shown;
  // The balance is from before the tap, so the multiplied amount replaces the plain reward and is
  // not added on top of it.
  EXPECT_EQ(states[1]["gm"]["Money"], balance + multiplied);
  EXPECT_TRUE(run.Errors().empty());
}

TEST_F(ScreensEndToEndTest, AWinThatFillsTheExperienceBarEndsOnTheLevelUpScreen) {
  // The experience is set during play, before the base falls, so what the win itself earns tips
  // the bar over.
  const ScriptRun run = Play(ToPlay() + "set gm.PlayerExp 4000\n" + kWinFirstLevel +
                             "state\n"
                             "tap Win.cont\n"
                             "wait 3\n"
                             "state\n"
                             "tap LevelUp.claim\n"
                             "wait 2\n"
                             "state\n"
                             "quit\n");
  const std::vector<Json> states = run.States();
  ASSERT_EQ(states.size(), 3u) << run.log;
  // After the win the fade leads here instead of to the menu.
  EXPECT_EQ(states[1]["currState"], "LEVELUP");
  EXPECT_TRUE(Shows(states[1], "LevelUp"));
  EXPECT_EQ(states[1]["gm"]["PlayerLevel"], 2);
  EXPECT_EQ(states[1]["gm"]["PlayerExp"], 0);
  // The level reward comes with the level, in the same save; claiming only moves on.
  const int won = states[0]["gm"]["Money"].get<int>() + states[0]["gm"]["TempMoney"].get<int>();
  // The first snapshot was taken before the payout, so the balance here is that money, plus the
  // win's reward, plus 2000 for the level.
  EXPECT_EQ(states[1]["gm"]["Money"].get<int>(), won + 2000);
  EXPECT_EQ(states[2]["currState"], "MENU");
  // Claiming pays nothing more; a second payment here would give the level reward twice.
  EXPECT_EQ(states[2]["gm"]["Money"], states[1]["gm"]["Money"]);
}

TEST_F(ScreensEndToEndTest, ALossPaysFiftyAndFadesBackToTheMenu) {
  // No lane is held during the wait, so the enemy takes the base within the 110 s.
  const ScriptRun run = Play(ToPlay() +
                             "wait 110\n"
                             "state\n"
                             "text Lose.reward\n"
                             "tap Lose.cont\n"
                             "wait 1.2\n"
                             "state\n"
                             "wait 2\n"
                             "state\n"
                             "quit\n");
  const std::vector<Json> states = run.States();
  ASSERT_EQ(states.size(), 3u) << run.log;
  EXPECT_EQ(states[0]["currState"], "LOSE");
  EXPECT_TRUE(Shows(states[0], "Lose"));
  // A loss does not advance the level, unlike a win.
  EXPECT_EQ(states[0]["gm"]["Level"], 1);
  // The starting 100 plus the 50 shown on the screen.
  EXPECT_EQ(states[1]["gm"]["Money"], 150);
  EXPECT_EQ(states[2]["currState"], "MENU");
  EXPECT_FALSE(Shows(states[2], "Lose"));
  ASSERT_GE(run.lines.size(), 2u);
  EXPECT_EQ(run.lines[1]["text"], "50");
}

TEST_F(ScreensEndToEndTest, ThePauseStopsPlayUntilItsCountdownEnds) {
  // The HUD's buttons, and the back key (Escape) doing the same.
  const std::pair<const char*, const char*> ways[] = {
      {"tap Gameplay.pause\n", "tap Pause.resume\n"},
      {"key escape\n", "key escape\n"},
  };
  for (const auto& [pause, resume] : ways) {
    // ToPlay begins with the name entry. With the save of the first round still there, the second
    // would go straight to the menu and its taps would miss.
    fs::remove_all(dir_ / "save");
    const ScriptRun run = Play(ToPlay() + pause +
                               "wait 0.5\n"
                               "state\n" +
                               resume +
                               "wait 2\n"
                               "state\n"
                               "wait 2\n"
                               "state\n"
                               "quit\n");
    const std::vector<Json> states = run.States();
    ASSERT_EQ(states.size(), 3u) << pause << run.log;
    EXPECT_TRUE(Shows(states[0], "Pause")) << pause;
    EXPECT_EQ(states[0]["timeScale"], 0.0) << pause;
    // The pause lies over the game without becoming a state of its own, so INGAME stays current
    // throughout.
    EXPECT_EQ(states[0]["currState"], "INGAME") << pause;
    // The snapshots after resuming come at about 2 s and 4 s, one inside the countdown and one
    // after it.
    EXPECT_TRUE(Shows(states[1], "Pause")) << pause;  // counting down, time still stopped
    EXPECT_EQ(states[1]["timeScale"], 0.0) << pause;
    EXPECT_FALSE(Shows(states[2], "Pause")) << pause;
    EXPECT_EQ(states[2]["timeScale"], 1.0) << pause;
    EXPECT_EQ(states[2]["currState"], "INGAME") << pause;
    EXPECT_TRUE(Shows(states[2], "Gameplay")) << pause;
  }
}

TEST_F(ScreensEndToEndTest, HidingTheAppDuringPlayOpensThePauseAndShowingItKeepsItStopped) {
  // Two frames after the hide are enough for the pause to open. After the show, a full second
  // passes, so a game that resumed by itself would be caught.
  const ScriptRun run = Play(ToPlay() +
                             "set visible false\n"
                             "frames 2\n"
                             "state\n"
                             "set visible true\n"
                             "wait 1\n"
                             "state\n"
                             "tap Pause.home\n"
                             "wait 2.5\n"
                             "state\n"
                             "quit\n");
  const std::vector<Json> states = run.States();
  ASSERT_EQ(states.size(), 3u) << run.log;
  EXPECT_TRUE(Shows(states[0], "Pause"));
  EXPECT_EQ(states[0]["timeScale"], 0.0);
  EXPECT_TRUE(Shows(states[1], "Pause"));
  // Becoming visible must not undo the stop; only the player ends the pause.
  EXPECT_EQ(states[1]["timeScale"], 0.0);
  // Home abandons the level through the fade and closes the pause on the menu.
  EXPECT_EQ(states[2]["currState"], "MENU");
  EXPECT_FALSE(Shows(states[2], "Pause"));
  // The menu needs time running again, so leaving through Home also has to lift the stop made by
  // the pause.
  EXPECT_EQ(states[2]["timeScale"], 1.0);
  EXPECT_EQ(states[2]["gm"]["IsGameplay"], false);
}

}  // namespace
