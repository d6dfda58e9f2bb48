// The README's table of what `state` reports matches what the built game reports: every key of
// the snapshot and of its `since` is in the table and nothing else is, and the rows that name
// a section's fields (battle, ads) name all of them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameProcess;
using Json = nlohmann::ordered_json;

// The words in backticks of a piece of table text.
std::vector<std::string> Quoted(const std::string& text) {
  std::vector<std::string> words;
  for (size_t at = text.find('`'); at != std::string::npos; at = text.find('`', at)) {
    const size_t end = text.find('`', at + 1);
    if (end == std::string::npos) break;
    words.push_back(text.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  return words;
}

// The table under "What `state` reports:": each key of its first column, with the words in
// backticks of its second.
std::map<std::string, std::vector<std::string>> StateTable() {
  std::ifstream in(fs::path(LANEFALL_TESTS_DIR) / ".." / "README.md");
  std::map<std::string, std::vector<std::string>> rows;
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (line.find("What `state` reports:") != std::string::npos) inTable = true;
    if (!inTable || line.rfind("| `", 0) != 0) {
      if (inTable && !rows.empty() && line.rfind("|", 0) != 0) break;
      continue;
    }
    const size_t split = line.find('|', 1);
    for (const std::string& key : Quoted(line.substr(1, split - 1))) {
      rows[key] = Quoted(line.substr(split + 1));
    }
  }
  return rows;
}

TEST(ReadmeStateTest, TheAutomationTableListsWhatStateReports) {
  const testing_support::ScratchFolder dir("readme");
  // A state in play, where every section has its fields.
  const GameProcess::Result run = GameProcess::Run(dir.path(), dir / "save",
                                                   "wait 5\n"
                                                   "tap InputName.inputField\n"
                                                   "type Ann\n"
                                                   "tap InputName.accept\n"
                                                   "wait 1\n"
                                                   "tap MainMenu.play\n"
                                                   "wait 0.5\n"
                                                   "tap PrepScreen.battle\n"
                                                   "wait 3\n"
                                                   "state\n"
                                                   "quit\n");
  ASSERT_EQ(run.lines.size(), 1u) << run.log;
  const Json state = Json::parse(run.lines[0]);
  ASSERT_TRUE(state["battle"].is_object()) << "no level loaded: " << state;

  std::set<std::string> reported;
  for (const auto& [key, value] : state.items()) {
    if (key != "since") reported.insert(key);
  }
  for (const auto& [key, value] : state["since"].items()) reported.insert("since." + key);
  const std::map<std::string, std::vector<std::string>> table = StateTable();
  std::set<std::string> documented;
  for (const auto& [key, words] : table) documented.insert(key);
  EXPECT_EQ(documented, reported);

  for (const char* section : {"battle", "ads"}) {
    SCOPED_TRACE(section);
    ASSERT_EQ(table.count(section), 1u);
    const std::vector<std::string>& words = table.at(section);
    const std::set<std::string> named(words.begin(), words.end());
    for (const auto& [field, value] : state[section].items()) {
      EXPECT_EQ(named.count(field), 1u) << field;
    }
  }
}

}  // namespace
