// The script driver: lines and comments, the built-in commands, what `state` prints and in
// which order, the extension points, and the exit status after an error.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/automation/Automation.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "support/EngineFixture.h"

namespace {

using engine::Automation;
using engine::OrderedJson;

class Probe : public engine::Component {};
// Registering Probe gives it the name that the dump test expects. It has no fields to fill, so the
// body only marks r as used.
LANEFALL_COMPONENT(Probe, (void)r);

// Each test drives its own Automation, so the sections the game registers on the shared one
// stay as they are.
class AutomationTest : public testing_support::EngineFixture {
 protected:
  Automation& automation() { return automation_; }

  // Runs a script; returns the printed lines as JSON and stores the exit status.
  std::vector<OrderedJson> Run(const std::string& script) {
    // The driver reads and writes plain streams, so a string stands in for the script file and
    // another collects the output.
    std::istringstream in(script);
    std::ostringstream out;
    status_ = automation().RunScript(in, out);
    std::vector<OrderedJson> lines;
    std::istringstream printed(out.str());
    // Each printed line has to be a complete JSON text. Anything else makes parse throw, which
    // fails the calling test.
    for (std::string line; std::getline(printed, line);) lines.push_back(OrderedJson::parse(line));
    return lines;
  }
  // OrderedJson keeps its keys in the order they were added, so the returned list shows the order
  // in which they were printed.
  static std::vector<std::string> Keys(const OrderedJson& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
  }

  Automation automation_;
  // Starts at a value no script is expected to end with, so a check made before Run cannot pass by
  // accident.
  int status_ = -1;
};

TEST_F(AutomationTest, FramesRunsThatManyFramesAndStateReportsTheClocks) {
  // A fixture frame lasts 1/60 second, so 30 frames move both clocks to 0.5.
  const auto lines = Run("frames 30\nstate\n");
  EXPECT_EQ(status_, 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["frame"], 30);
  EXPECT_DOUBLE_EQ(lines[0]["time"].get<double>(), 0.5);
  EXPECT_DOUBLE_EQ(lines[0]["realtime"].get<double>(), 0.5);
  EXPECT_DOUBLE_EQ(lines[0]["timeScale"].get<double>(), 1.0);
}

TEST_F(AutomationTest, WaitRunsFramesUntilThatMuchRealTimeHasPassed) {
  engine::Time::SetTimeScale(0.0f);  // real time runs on while the game is stopped
  // Waiting 4 seconds takes 4 * 60 = 240 frames, while the scaled clock stays at 0. A wait of 0
  // runs no frame at all, so the second state still reports 240.
  const auto lines = Run("wait 4\nstate\nwait 0\nstate\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["frame"], 240);
  EXPECT_DOUBLE_EQ(lines[0]["realtime"].get<double>(), 4.0);
  EXPECT_DOUBLE_EQ(lines[0]["time"].get<double>(), 0.0);
  EXPECT_EQ(lines[1]["frame"], 240);
}

TEST_F(AutomationTest, WaitFollowsTheFrameRunnersDelta) {
  // The wait has to follow the clock rather than count on 60 frames a second: with steps of 1/30
  // second, one second is over after 30 frames.
  automation().SetFrameRunner([] { engine::Engine::Get().RunFrame(1.0f / 30.0f); });
  const auto lines = Run("wait 1\nstate\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["frame"], 30);
}

TEST_F(AutomationTest, SkipsBlankLinesAndComments) {
  // Covers an empty line, a line of spaces, a comment after a command, a tab before a command and
  // a # with no space after it. Only the state behind the tab prints, which is why one line is
  // expected.
  const auto lines = Run("# a first start\n\n   \nframes 2 # two frames\n\tstate\n#state\n");
  EXPECT_EQ(status_, 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["frame"], 2);
}

// A script line that must fail, and the exact error text it must print.
struct BadLine {
  const char* line;
  const char* error;
};

class AutomationErrorTest : public AutomationTest, public ::testing::WithParamInterface<BadLine> {};

TEST_P(AutomationErrorTest, PrintsAnErrorRunsOnAndEndsWithStatusOne) {
  // The bad line comes first, so its error must be the first thing printed. The commands after it
  // show that an error neither stops the script nor uses up a frame, while the status still
  // remembers it.
  const auto lines = Run(std::string(GetParam().line) + "\nframes 3\nstate\n");
  EXPECT_EQ(status_, 1);
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_TRUE(lines[0].contains("error"));
  EXPECT_EQ(lines[0]["error"], GetParam().error);
  EXPECT_EQ(lines[1]["frame"], 3);  // the rest of the script still ran
}

// Command names are matched with their case, so Frames is unknown. A count must be whole and not
// negative, and nan is turned down although number parsers commonly accept it. The last case fails
// because this test's own driver has no gm setter.
INSTANTIATE_TEST_SUITE_P(
    Lines, AutomationErrorTest,
    ::testing::Values(BadLine{"jump 3", "unknown command \"jump\""},
                      BadLine{"Frames 3", "unknown command \"Frames\""},
                      BadLine{"frames", "frames needs a whole number of frames, got \"\""},
                      BadLine{"frames -1", "frames needs a whole number of frames, got \"-1\""},
                      BadLine{"frames 2.5", "frames needs a whole number of frames, got \"2.5\""},
                      BadLine{"frames ten", "frames needs a whole number of frames, got \"ten\""},
                      BadLine{"wait soon", "wait needs a number of seconds, got \"soon\""},
                      BadLine{"wait -1", "wait needs a number of seconds, got \"-1\""},
                      BadLine{"wait nan", "wait needs a number of seconds, got \"nan\""},
                      BadLine{"set", "set needs a target and a value"},
                      BadLine{"set gm.Money 5", "unknown target \"gm.Money\""}));

TEST_F(AutomationTest, QuitEndsTheScript) {
  // The state after quit prints nothing, and the frame count stays at the one frame run before it.
  // Quitting is a normal end, so the status is 0.
  const auto lines = Run("frames 1\nquit\nstate\n");
  EXPECT_EQ(status_, 0);
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(engine::Engine::Get().QuitRequested());
  EXPECT_EQ(engine::Time::frameCount(), 1u);
}

TEST_F(AutomationTest, AQuitFromTheGameStopsTheFramesAndTheScript) {
  int frames = 0;
  // The request comes from inside the fifth of 100 frames. The driver has to look for it after
  // each frame, or the counter would pass 5, and it must then leave the rest of the script unread.
  automation().SetFrameRunner([&frames] {
    engine::Engine::Get().RunFrame(1.0f / 60.0f);
    if (++frames == 5) engine::Engine::Get().RequestQuit();
  });
  const auto lines = Run("frames 100\nstate\n");
  EXPECT_EQ(frames, 5);
  EXPECT_TRUE(lines.empty());
}

TEST_F(AutomationTest, SectionsKeepTheOrderOfTheirFirstRegistration) {
  automation().AddStateSection("player", [] { return OrderedJson{{"coins", 100}}; });
  automation().AddStateSection("field", [] { return OrderedJson(); });
  automation().AddStateSection("menu", [] { return OrderedJson("MAIN"); });
  // Registering a name again swaps the function but keeps the place: player stays ahead of field
  // and now reports 7 coins.
  automation().AddStateSection("player", [] { return OrderedJson{{"coins", 7}}; });  // replaced
  automation().AddSinceSection("sounds", [] { return OrderedJson::array({"Accept"}); });
  automation().AddSinceSection("effects", [] { return OrderedJson::array({"Hit"}); });
  const auto lines = Run("state\n");
  ASSERT_EQ(lines.size(), 1u);
  // The built-in entries come first and since comes last, with the registered sections between
  // them. The field section returns null and still gets its key, so a reader can count on the same
  // keys being there.
  EXPECT_EQ(Keys(lines[0]),
            (std::vector<std::string>{"frame", "time", "realtime", "timeScale", "keyboard",
                                      "player", "field", "menu", "since"}));
  // The driver's own log count follows the registered since sections.
  EXPECT_EQ(Keys(lines[0]["since"]), (std::vector<std::string>{"sounds", "effects", "logs"}));
  EXPECT_EQ(lines[0]["player"]["coins"], 7);
  EXPECT_TRUE(lines[0]["field"].is_null());
  EXPECT_EQ(lines[0]["since"]["sounds"][0], "Accept");
}

TEST_F(AutomationTest, SinceSectionsAreDrainedAtEachState) {
  std::vector<std::string> played = {"Coin", "Coin"};
  // The driver keeps no record of what was reported; the section empties its own list as it hands
  // it over. It must therefore be called once per state: a second call would lose the two coins.
  automation().AddSinceSection("sfx", [&played] {
    // The copy has to be made before the list is cleared.
    OrderedJson out = played;
    played.clear();
    return out;
  });
  const auto lines = Run("state\nstate\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["since"]["sfx"].size(), 2u);
  EXPECT_EQ(lines[1]["since"]["sfx"].size(), 0u);
}

TEST_F(AutomationTest, LogsCountsTheLinesSinceThePreviousState) {
  automation().AddCommand("echo", [](const engine::ScriptArgs& args) {
    for (const std::string& word : args.words) engine::Log::Info(word);
    // An empty optional means the command has nothing to print, so the script's four commands give
    // three lines.
    return std::optional<OrderedJson>();
  });
  // The first state sets the starting point, so lines logged during set-up do not count. The three
  // words then make three log lines, and the last state finds none.
  const auto lines = Run("state\necho a b c\nstate\nstate\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1]["since"]["logs"], 3);
  EXPECT_EQ(lines[2]["since"]["logs"], 0);
}

TEST_F(AutomationTest, SetHandsTheNameAndTheRestOfTheLineToTheSetter) {
  std::vector<std::pair<std::string, std::string>> calls;
  automation().AddSetter("gm", [&calls](const std::string& name, const std::string& value) {
    // The call is noted before the answer is given, so a refused name would be recorded as well.
    // That is why the list is compared before the failing run below.
    calls.emplace_back(name, value);
    return name != "Nope";
  });
  automation().AddSetter("ads", [&calls](const std::string& name, const std::string& value) {
    calls.emplace_back(name, value);
    return true;
  });
  // The target is split at the dot, and a target without one, such as ads, passes an empty name.
  // Spaces around the value are cut off but the one inside is kept, so the setter gets "Ann Lee".
  const auto lines = Run("set gm.Money 500\nset gm.PlayerName  Ann Lee \nset ads ready\n");
  EXPECT_EQ(status_, 0);
  EXPECT_TRUE(lines.empty());  // a set that works prints nothing
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Money", "500"}, {"PlayerName", "Ann Lee"}, {"", "ready"}};
  EXPECT_EQ(calls, expected);

  // A setter that returns false turns into an error line quoting the whole target and value, and
  // into status 1.
  const auto failed = Run("set gm.Nope 1\n");
  EXPECT_EQ(status_, 1);
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0]["error"], "cannot set \"gm.Nope\" to \"1\"");
}

TEST_F(AutomationTest, ARegisteredCommandGetsItsWordsAndItsText) {
  engine::ScriptArgs seen;
  automation().AddCommand("echo", [&seen](const engine::ScriptArgs& args) {
    seen = args;
    // A command reports failure by returning Automation::Error; the driver prints it like any
    // other result and ends the script with status 1.
    if (args.words.empty()) return std::optional<OrderedJson>(Automation::Error("nothing"));
    return std::optional<OrderedJson>(OrderedJson{{"text", args.text}});
  });
  // The text keeps the three spaces between the words and loses those at the ends. The bare echo
  // has no words, which leads to the error branch.
  const auto lines = Run("echo  Ann   Lee \necho\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["text"], "Ann   Lee");
  EXPECT_EQ(lines[1]["error"], "nothing");
  EXPECT_EQ(status_, 1);
}

TEST_F(AutomationTest, DumpPrintsTheTreeWithActiveFlagsAndComponentTypes) {
  engine::SceneObject* root = scene().CreateObject("Canvas");
  root->AddComponent<Probe>();
  engine::SceneObject* child = scene().CreateObject("Menu", root);
  child->SetActive(false);
  engine::SceneObject* gone = scene().CreateObject("Gone");
  scene().Destroy(gone);  // still in the scene until the frame ends, but not shown

  const auto lines = Run("dump\n");
  ASSERT_EQ(lines.size(), 1u);
  const OrderedJson expected = OrderedJson::parse(R"({"scene": [
      {"name": "Canvas", "active": true, "components": ["Probe"], "children": [
        {"name": "Menu", "active": false, "components": [], "children": []}]}]})");
  // Comparing the whole object also checks key order, that the inactive child is still listed, and
  // that Gone is absent.
  EXPECT_EQ(lines[0], expected);
}

TEST_F(AutomationTest, AnUnregisteredComponentIsDumpedByItsClassName) {
  // This class is not registered, so the dump has to fall back on its type name. The check
  // searches within the result, since compilers may decorate the name of a class local to a
  // function.
  class Unlisted : public engine::Component {};
  scene().CreateObject("Thing")->AddComponent<Unlisted>();
  const OrderedJson dump = Automation::Dump();  // the same on every driver
  const std::string name = dump["scene"][0]["components"][0];
  EXPECT_NE(name.find("Unlisted"), std::string::npos) << name;
}

TEST_F(AutomationTest, ABrokenTextIsPrintedWithReplacementRatherThanLost) {
  automation().AddCommand("echo", [](const engine::ScriptArgs&) {
    // The byte FF cannot occur in valid UTF-8, and the JSON library's default output throws on it.
    // The driver must replace the byte and still print the line.
    return std::optional<OrderedJson>(OrderedJson{{"text", std::string("bad \xFF byte")}});
  });
  // Reads the raw output instead of going through Run, as only the surviving text matters here and
  // not its parsed form.
  std::istringstream in("echo\n");
  std::ostringstream out;
  automation().RunScript(in, out);
  EXPECT_NE(out.str().find("bad"), std::string::npos);
}

}  // namespace
