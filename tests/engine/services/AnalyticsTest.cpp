/*
 * Checks how analytics events are kept, printed and logged, both with the save database open and
 * while they can only wait in memory. The tests log events under a clock that moves one second per
 * reading, then read them back through the printer as parsed JSON lines. Some tests close the
 * store and reset the engine before reading, so that only what reached the table can answer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/Analytics.h"
#include "support/EngineFixture.h"

using namespace engine;
using json = nlohmann::ordered_json;

namespace {

constexpr int64_t kMay1Noon = 1714564800000;  // 2024-05-01T12:00:00Z

class AnalyticsTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // A directory named after the running test keeps the tests apart, and clearing it drops what
    // an interrupted run left behind. The store stays closed here because some tests need the time
    // before it opens.
    dir =
        std::filesystem::path(testing::TempDir()) /
        ("analytics_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    UseFixedClock();
  }
  void TearDown() override {
    // The store closes before its directory is deleted, so no database file is removed while still
    // in use.
    Prefs::Get().Close();
    std::filesystem::remove_all(dir);
    EngineFixture::TearDown();
  }

  void UseFixedClock() {
    // Successive readings give 12:00:00, 12:00:01 and so on. The counter belongs to the fixture,
    // so time runs on across a restart instead of going back to noon.
    Analytics::Get().SetClock([this] { return kMay1Noon + 1000 * ticks++; });
  }

  // A new run of the game on the same save folder.
  void Restart() {
    // Closing comes before the reset and opening after it, so the new run takes its events from
    // the files alone. A failed ASSERT leaves only this helper; the calling test carries on.
    Prefs::Get().Close();
    Engine::Get().ResetForTests();
    UseFixedClock();
    ASSERT_TRUE(Prefs::Get().Open(dir));
  }

  static std::vector<json> Printed() {
    std::ostringstream out;
    const int count = Analytics::PrintStored(out);
    std::vector<json> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    // EXPECT is used because ASSERT needs a function that returns void. It ties the returned count
    // to the lines really printed; a line that is not complete JSON has already thrown in the
    // parser.
    EXPECT_EQ(count, static_cast<int>(lines.size()));
    return lines;
  }

  std::filesystem::path dir;
  int64_t ticks = 0;
};

TEST_F(AnalyticsTest, AnEventIsStoredWithItsTimeAndPrintedAsAJsonLine) {
  ASSERT_TRUE(Prefs::Get().Open(dir));
  Analytics::Get().LogEvent("level_start", "level", "1");
  const std::vector<json> lines = Printed();
  ASSERT_EQ(lines.size(), 1u);
  // Ordered JSON objects compare key by key in sequence, so this also fixes the order id, time,
  // name, params.
  EXPECT_EQ(lines[0], json::parse(R"({"id": 1, "time": "2024-05-01T12:00:00.000Z",
                                      "name": "level_start", "params": {"level": "1"}})"));
}

TEST_F(AnalyticsTest, StoredEventsOutliveTheRun) {
  ASSERT_TRUE(Prefs::Get().Open(dir));
  Analytics::Get().LogEvent("level_start", "level", "1");
  Analytics::Get().LogEvent("level_end", "level", "1");
  Restart();
  // The list of recorded events lives in memory and starts empty in a new run, while the table
  // keeps its rows. Ids carry on from the table: two events before the restart make the next one
  // 3.
  EXPECT_TRUE(Analytics::Get().TakeRecorded().empty());
  Analytics::Get().LogEvent("level_start", "level", "2");
  const std::vector<json> lines = Printed();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1]["name"], "level_end");
  EXPECT_EQ(lines[2]["params"]["level"], "2");
  EXPECT_EQ(lines[2]["id"], 3);
}

TEST_F(AnalyticsTest, EventsBeforeTheStoreOpensAreStoredWithTheNextOne) {
  Analytics::Get().LogEvent("button_click", "button_name", "play");
  EXPECT_EQ(Printed().size(), 1u) << "printed from memory";
  ASSERT_TRUE(Prefs::Get().Open(dir));
  Analytics::Get().LogEvent("level_start", "level", "1");
  // The restart empties the memory, so both lines below must come from the table: the second event
  // took the waiting first one with it, in the order they were logged.
  Restart();
  const std::vector<json> lines = Printed();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], "button_click");
  EXPECT_EQ(lines[1]["name"], "level_start");
}

TEST_F(AnalyticsTest, TheThreeOverloadsKeepTheirParametersInOrder) {
  Analytics& analytics = Analytics::Get();
  analytics.TakeRecorded();  // the test reads from here on
  analytics.LogEvent("app_open");
  analytics.LogEvent("button_click", "button_name", "multiply");
  analytics.LogEvent("purchase", {{"item", "hero"}, {"amount", "2000"}, {"currency", "coin"}});
  const std::vector<AnalyticsEvent> events = analytics.TakeRecorded();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_TRUE(events[0].params.empty());
  EXPECT_EQ(events[1].params, (AnalyticsParameters{{"button_name", "multiply"}}));
  // Taking the recorded events does not remove them from what is printed; the two are kept
  // separately.
  const std::vector<json> lines = Printed();
  EXPECT_EQ(lines[0]["params"], json::object());
  // The text is compared because it shows the order. A map sorted by key would give amount,
  // currency, item instead.
  EXPECT_EQ(lines[2]["params"].dump(), R"({"item":"hero","amount":"2000","currency":"coin"})");
}

TEST_F(AnalyticsTest, TextIsStoredExactlyAsGivenWhateverItHolds) {
  ASSERT_TRUE(Prefs::Get().Open(dir));
  // Each text would do harm if it were pasted into a statement or a line unescaped: SQL
  // punctuation, JSON quotes and backslashes, a line break that would split the printed line in
  // two, multi-byte letters, and SQL parameter marks.
  const std::vector<std::string> texts = {"x'); DROP TABLE analytics; --", "\"quoted\" \\ back",
                                          "two\nlines", "Ünïcödé ★", "?1 ?2 :name @p $v"};
  for (const std::string& text : texts) Analytics::Get().LogEvent(text, text, text);
  Restart();
  const std::vector<json> lines = Printed();
  ASSERT_EQ(lines.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(lines[i]["name"], texts[i]);
    EXPECT_EQ(lines[i]["params"][texts[i]], texts[i]);
  }
}

TEST_F(AnalyticsTest, TextThatIsNotUtf8IsPrintedWithReplacementCharacters) {
  ASSERT_TRUE(Prefs::Get().Open(dir));
  Analytics::Get().LogEvent("bad\xff", "p", "\xc3");
  const std::vector<json> lines = Printed();
  ASSERT_EQ(lines.size(), 1u);
  // The byte 0xFF cannot occur in UTF-8, so it becomes U+FFFD, whose bytes are EF BF BD. The
  // parameter is a lead byte without its continuation. The JSON library's default is to throw on
  // such text.
  EXPECT_EQ(lines[0]["name"], "bad\xEF\xBF\xBD");
}

TEST_F(AnalyticsTest, EachEventIsWrittenToTheLog) {
  std::vector<std::string> lines;
  const int id =
      Log::AddListener([&](LogLevel, const std::string& line) { lines.push_back(line); });
  Analytics::Get().LogEvent("level_fail", "level", "4");
  // The listener writes to a local vector, so it is removed before that vector goes away.
  Log::RemoveListener(id);
  EXPECT_EQ(lines, std::vector<std::string>{R"(Analytics: level_fail {"level":"4"})"});
}

// A save played for years keeps a window of the newest events, in the table and while the
// table cannot be reached.
TEST_F(AnalyticsTest, OnlyTheNewestEventsAreKeptOldestDroppedFirst) {
  constexpr size_t kOver = 7;
  for (const bool storeOpen : {true, false}) {
    SCOPED_TRACE(storeOpen ? "in the table" : "waiting for the table");
    // Each round begins from nothing: store closed, files deleted, engine reset. Restart() would
    // not do, since it opens the store again.
    Prefs::Get().Close();
    std::filesystem::remove_all(dir);
    Engine::Get().ResetForTests();
    UseFixedClock();
    if (storeOpen) {
      ASSERT_TRUE(Prefs::Get().Open(dir));
    }
    for (size_t i = 0; i < Analytics::kStoredEvents + kOver; ++i) {
      Analytics::Get().LogEvent("tick", "n", std::to_string(i));
    }
    const std::vector<json> lines = Printed();
    ASSERT_EQ(lines.size(), Analytics::kStoredEvents);
    // With a limit of 10, the 17 events numbered 0 to 16 would leave 7 to 16: the first kept is
    // kOver, the last is the limit plus kOver minus 1.
    EXPECT_EQ(lines.front()["params"]["n"], std::to_string(kOver));
    EXPECT_EQ(lines.back()["params"]["n"], std::to_string(Analytics::kStoredEvents + kOver - 1));
  }
}

TEST_F(AnalyticsTest, TimesAreUtcWithMilliseconds) {
  struct Case {
    int64_t ms;
    const char* text;
  };
  // The cases cover the zero time, milliseconds that are not zero, and the last millisecond before
  // 29 February in a leap year.
  for (const Case& c :
       {Case{0, "1970-01-01T00:00:00.000Z"}, Case{kMay1Noon + 123, "2024-05-01T12:00:00.123Z"},
        Case{951782399999, "2000-02-28T23:59:59.999Z"}}) {
    EXPECT_EQ(Analytics::FormatTime(c.ms), c.text);
  }
}

}  // namespace
