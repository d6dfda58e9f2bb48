// Names nobody should type: ten thousand letters, broken UTF-8, control characters, text that
// looks like rich-text tags. The name entry cuts them to its limit and keeps them as letters;
// the record stores them as valid JSON, and the built game reads them back after a restart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/DeviceEvents.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Utf8.h"
#include "game/battle/Base.h"
#include "game/battle/LevelController.h"
#include "game/core/UserData.h"
#include "game/robustness/SaveFile.h"
#include "game/ui/ScreenFixture.h"
#include "game/ui/UIInputName.h"
#include "support/GameProcess.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::ui::Utf8;
using testing_support::GameProcess;
using Json = nlohmann::ordered_json;

std::string Repeat(const std::string& text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

struct TypedName {
  const char* name;
  std::string typed;
  std::string letters;  // what is left of it once filtered, before the entry's limit
};

const std::vector<TypedName>& TypedNames() {
  static const std::vector<TypedName> names = {
      {"TenThousandLetters", std::string(10000, 'A'), std::string(10000, 'A')},
      {"TenThousandTwoByteLetters", Repeat("\xc3\xa9", 10000), Repeat("\xc3\xa9", 10000)},
      {"FourByteLetters", Repeat("\xf0\x9f\x8e\xae", 20), Repeat("\xf0\x9f\x8e\xae", 20)},
      {"BrokenUtf8",
       "\xff\xfe"
       "Bob\xc3"
       "\x80\x80"
       "\xe2\x82",
       "Bob\xc3\x80"},
      {"OverlongAndSurrogate",
       "A\xc0\xaf"
       "B\xed\xa0\x80"
       "C",
       "ABC"},
      {"ControlCharacters", std::string("A\x01\tB\nC\x7f\x1b[2J\rD\0E", 15), "ABC[2JDE"},
      {"C1Controls", "X\xc2\x85Y\xc2\x9bZ", "XYZ"},
      {"RichTextTags", "<color=#FF0000>Ann</color>", "<color=#FF0000>Ann</color>"},
  };
  return names;
}

// The name entry of the game's own template, in a scene with the game manager.
class NameEntryTest : public ui_screens_test::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    engine::SceneObject* screen =
        engine::ResourceStore::Get().Instantiate("Prefabs/UI/InputName", &canvas->object());
    ASSERT_NE(screen, nullptr);
    entry = screen->GetComponent<game::UIInputName>();
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->inputField);
    limit = static_cast<size_t>(entry->inputField->characterLimit);
    ASSERT_GT(limit, 0u);
    Frames(1);
  }

  // Focuses the field, types `typed` as the keyboard would send it and accepts.
  void TypeAndAccept(const std::string& typed) {
    entry->inputField->Focus();
    engine::DeviceEvents::Text(typed);
    Frames(1);
    entry->Accept();
    Frames(1);
  }

  game::UIInputName* entry = nullptr;
  size_t limit = 0;  // the template's character limit
};

class TypedNameTest : public NameEntryTest, public ::testing::WithParamInterface<TypedName> {
 protected:
  std::string Kept() const { return Utf8::Prefix(GetParam().letters, limit); }
};

TEST_P(TypedNameTest, TheEntryKeepsLettersUpToItsLimitAndTheRecordStoresThem) {
  TypeAndAccept(GetParam().typed);
  EXPECT_EQ(gm->PlayerName(), Kept());
  EXPECT_LE(Utf8::Length(gm->PlayerName()), limit);

  const std::string stored = engine::Prefs::Get().GetString(game::UserData::kDataKey);
  std::string reason;
  const auto record = game::UserData::FromJsonText(stored, &reason);
  ASSERT_TRUE(record.has_value()) << reason << ": " << stored;
  EXPECT_EQ(record->playerName, Kept());
}

TEST_P(TypedNameTest, TheFieldShowsTheNameAsLettersNotAsTags) {
  TypeAndAccept(GetParam().typed);
  const engine::ui::Text* label = entry->inputField->textComponent.get();
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->richText);
  EXPECT_EQ(label->GetText(), Kept());
}

INSTANTIATE_TEST_SUITE_P(Names, TypedNameTest, ::testing::ValuesIn(TypedNames()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NameEntryTest, TypingOnInAFullFieldChangesNothing) {
  entry->inputField->Focus();
  engine::DeviceEvents::Text(std::string(limit, 'B'));
  for (int i = 0; i < 100; ++i) engine::DeviceEvents::Text("xyz\xff");
  Frames(1);
  entry->Accept();
  EXPECT_EQ(gm->PlayerName(), std::string(limit, 'B'));
}

// --- The player's name on the battlefield. ---

// Every stage writes the saved name on the player's base. A name that looks like tags must
// come out as the same letters, not as colours, sizes or icons.
TEST_F(NameEntryTest, EveryStageShowsTheNameOnTheBaseAsLetters) {
  const std::string name = "<color=#F00><size=200>Ann";
  gm->SetPlayerName(name);
  std::vector<std::string> stages;
  for (const std::string& path : engine::ResourceStore::Get().ListTemplates()) {
    if (path.rfind("Prefabs/Stages/", 0) == 0) stages.push_back(path);
  }
  if (stages.empty()) GTEST_SKIP() << "no stage templates under Prefabs/Stages";
  std::vector<std::string> readingTags;
  for (const std::string& path : stages) {
    SCOPED_TRACE(path);
    engine::SceneObject* stage = engine::ResourceStore::Get().Instantiate(path);
    ASSERT_NE(stage, nullptr);
    auto* level = stage->GetComponent<game::LevelController>();
    ASSERT_NE(level, nullptr);
    level->Init();
    ASSERT_TRUE(level->ourBase && level->ourBase->name);
    const engine::ui::Text& label = *level->ourBase->name;
    EXPECT_EQ(label.GetText(), name);
    std::string shown;
    for (const engine::ui::PlacedRun& run : label.Layout(painter).runs) {
      if (run.kind == engine::ui::TextRun::Kind::Text) shown += run.text;
    }
    if (shown != name) readingTags.push_back(path + " shows \"" + shown + "\"");
    engine::Destroy(stage);
    Frames(1);
  }
  EXPECT_TRUE(readingTags.empty())
      << "the base's name label reads tags in " << readingTags.size() << " of " << stages.size()
      << " stages, e.g. " << readingTags.front();
}

// --- The built game: a bad name in the record survives a restart as valid text. ---

class StoredNameTest : public ::testing::Test {
 protected:
  // The gm sections of the run's states; every line must be JSON.
  std::vector<Json> Play(const std::string& script) {
    const GameProcess::Result run = GameProcess::Run(dir_, dir_ / "save", script);
    EXPECT_TRUE(run.exit.exited && run.exit.status == 0)
        << "the game ended with " << run.exit.Describe() << "\n"
        << run.log;
    std::vector<Json> gm;
    for (const std::string& line : run.lines) {
      const Json parsed = Json::parse(line, nullptr, false);
      EXPECT_FALSE(parsed.is_discarded()) << "not JSON: " << line;
      if (!parsed.is_discarded() && parsed.contains("gm")) gm.push_back(parsed["gm"]);
    }
    return gm;
  }

  testing_support::ScratchFolder dir_{"name"};
};

// The entry's character limit, read from its template.
size_t TemplateLimit() {
  std::ifstream in(LANEFALL_ASSETS_DIR "/Prefabs/UI/InputName.json");
  const Json screen = Json::parse(in, nullptr, false);
  size_t limit = 0;
  std::function<void(const Json&)> find = [&](const Json& node) {
    if (node.is_object() && node.contains("characterLimit") && limit == 0) {
      limit = node["characterLimit"].get<size_t>();
    }
    if (node.is_structured()) {
      for (const Json& child : node) find(child);
    }
  };
  find(screen);
  return limit;
}

// A first start of the built game with the name typed on its name entry, then a restart.
class TypedNameEndToEndTest : public StoredNameTest,
                              public ::testing::WithParamInterface<TypedName> {};

TEST_P(TypedNameEndToEndTest, TheNameIsCutStoredAndReadBackAfterARestart) {
  const size_t limit = TemplateLimit();
  ASSERT_GT(limit, 0u);
  // A script line ends at a line break: the rest of what is typed stays on the line. The
  // entry takes taps once the loading screen in front of it has faded (about 5 s).
  std::string typed = GetParam().typed;
  std::erase(typed, '\n');
  const std::string kept = Utf8::Prefix(GetParam().letters, limit);

  const std::vector<Json> first = Play("wait 6\ntap InputName.inputField\ntype " + typed +
                                       "\ntap InputName.accept\nwait 1\nstate\nquit\n");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]["FirstOpen"], false) << "the entry refused the name";
  EXPECT_EQ(first[0]["PlayerName"], kept);
  const std::vector<Json> later = Play("wait 3\nstate\nquit\n");
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0]["PlayerName"], kept);
}

INSTANTIATE_TEST_SUITE_P(Names, TypedNameEndToEndTest, ::testing::ValuesIn(TypedNames()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoredNameTest, ALongBrokenNameIsStoredAsValidTextAndCutToTheEntrysLimitOnLoad) {
  // Set straight on the game manager, past the entry's filters: 10,000 letters with broken
  // bytes and control characters among them (the last as JSON escapes).
  const std::string name = std::string(5000, 'N') + "\xff\xc3" + std::string(5000, 'M');
  Play("wait 3\nset gm.PlayerName " + name + "\nset gm.PlayerExp 7\nquit\n");
  robustness::SaveFile stored(dir_ / "save" / "save.db");
  const std::string text = stored.Read(game::UserData::kDataKey)->text;
  const std::string kept = game::UserData::FromJsonText(text, nullptr)->playerName;
  EXPECT_EQ(Utf8::Sanitize(kept), kept);  // whole characters only
  EXPECT_EQ(kept.substr(kept.size() - 5000), std::string(5000, 'M'));

  Play("wait 3\nset gm.Level 3\nquit\n");
  const std::vector<Json> gm = Play("wait 3\nstate\nquit\n");
  ASSERT_EQ(gm.size(), 1u);
  // A name longer than the entry allows is cut to it when the record loads.
  EXPECT_EQ(gm[0]["PlayerName"], std::string(game::UserData::kNameLimit, 'N'));
  EXPECT_EQ(gm[0]["PlayerExp"], 7);
  EXPECT_EQ(gm[0]["Level"], 3);

  robustness::SaveFile save(dir_ / "save" / "save.db");
  EXPECT_TRUE(save.Keys(game::UserData::kCorruptKey).empty());
}

TEST_F(StoredNameTest, ControlCharactersInTheRecordComeBackEscaped) {
  Play("wait 3\nset gm.PlayerName \"A\\u0000B\\u001b[2J\\nC\"\nquit\n");
  const std::vector<Json> gm = Play("wait 3\nstate\nquit\n");
  ASSERT_EQ(gm.size(), 1u);
  EXPECT_EQ(gm[0]["PlayerName"], std::string("A\0B\x1b[2J\nC", 9));
  robustness::SaveFile save(dir_ / "save" / "save.db");
  const auto data = save.Read(game::UserData::kDataKey);
  ASSERT_TRUE(data.has_value());
  // One line of text: nothing in it that a terminal or a log would act on.
  EXPECT_TRUE(std::none_of(data->text.begin(), data->text.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20;
  })) << data->text;
}

}  // namespace
