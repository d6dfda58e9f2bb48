// Paths: what the store resolves inside its root, what it refuses, and what it lists.
#include <gtest/gtest.h>

#include "ResourceFixture.h"
#include "engine/log/Log.h"

namespace resources_test {
namespace {

using engine::ResourceStore;

// A path and whether the rules accept it; the check looks at the text alone, so the files need not
// exist.
struct PathCase {
  const char* path;
  bool safe;
};

class SafePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(SafePathTest, AcceptsOnlyRelativeForwardSlashPathsWithoutParentSegments) {
  EXPECT_EQ(ResourceStore::IsSafePath(GetParam().path), GetParam().safe) << GetParam().path;
}

// Two dots are refused only as a whole segment: "Prefabs/..Unit" and "Prefabs/Unit.." are ordinary
// names, while "Prefabs/../Unit" is refused although it would stay inside the root. A backslash is
// refused wherever it stands.
INSTANTIATE_TEST_SUITE_P(
    Paths, SafePathTest,
    ::testing::Values(PathCase{"Prefabs/Unit", true}, PathCase{"Unit", true},
                      PathCase{"Prefabs/UI/Menu", true}, PathCase{"./Prefabs/Unit", true},
                      PathCase{"Prefabs/..Unit", true}, PathCase{"Prefabs/Unit..", true},
                      PathCase{"", false}, PathCase{"/etc/passwd", false},
                      PathCase{"/Prefabs/Unit", false}, PathCase{"..", false},
                      PathCase{"../secret", false}, PathCase{"Prefabs/../Unit", false},
                      PathCase{"Prefabs/..", false}, PathCase{"Prefabs\\Unit", false},
                      PathCase{"..\\..\\Windows", false}));

class ResourceStoreTest : public ResourceFixture {};

// Callers pass the path without its extension, and Resolve adds the one given and returns a value
// only for a file that exists.
TEST_F(ResourceStoreTest, ResolvesAFileInsideTheRoot) {
  const auto file = store().Resolve("Prefabs/Unit", ".json");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(*file, FixtureRoot() / "Prefabs/Unit.json");
  EXPECT_FALSE(store().Resolve("Prefabs/Nope", ".json").has_value());
}

TEST_F(ResourceStoreTest, RefusedPathsReadAsMissingEvenWhenTheFileExists) {
  // Each of these names a real file, reached from outside the rules.
  const std::string absolute = (FixtureRoot() / "Prefabs/Unit").string();
  const std::vector<std::string> paths = {"../assets/Prefabs/Unit", absolute, "Prefabs\\Unit"};
  // Proves that the file can be reached through the parent folder, so the refusals below come from
  // the path rules and not from a missing file.
  ASSERT_TRUE(std::filesystem::exists(FixtureRoot() / "../assets/Prefabs/Unit.json"));
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    int warnings = 0;
    // The listener holds a reference to warnings, so it is removed before that variable goes out
    // of scope. The checks in between are EXPECTs, which don't leave the loop early.
    const int id = engine::Log::AddListener([&](engine::LogLevel level, const std::string&) {
      warnings += level == engine::LogLevel::Warning;
    });
    EXPECT_FALSE(store().Resolve(path, ".json").has_value());
    EXPECT_FALSE(store().LoadTemplate(path).IsValid());
    EXPECT_FALSE(store().ReadText(path, ".json").has_value());
    EXPECT_EQ(store().Instantiate(path), nullptr);
    engine::Log::RemoveListener(id);
    EXPECT_GE(warnings, 1);
  }
  // A refused path is treated as a missing file: it logs a warning but adds no content error and
  // creates no object.
  EXPECT_TRUE(store().TakeContentErrors().empty());
  EXPECT_EQ(scene().LiveObjectCount(), 0);
}

TEST_F(ResourceStoreTest, ListsEveryTemplateUnderTheRootWithoutItsExtension) {
  // The comparison includes the order, so the listing must be sorted. A template added to the test
  // assets has to be added here too.
  const std::vector<std::string> expected = {"Prefabs/Spawner", "Prefabs/Tower", "Prefabs/Unit",
                                             "Scenes/Field"};
  EXPECT_EQ(store().ListTemplates(), expected);
}

TEST_F(ResourceStoreTest, LoadsOtherResourcesThroughTheirLoaderAndKeepsThem) {
  auto clip = store().Load<TestClip>("Clips/Hit");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->path, "Clips/Hit");
  // The second load returns the same pointer, not an equal copy, so callers share one instance.
  EXPECT_EQ(store().Load<TestClip>("Clips/Hit"), clip);
  EXPECT_EQ(store().Load<TestClip>("Clips/Nope"), nullptr);
  EXPECT_EQ(store().Load<TestClip>("../Clips/Hit"), nullptr);
  EXPECT_EQ(store().Load<TestMarker>("Clips/Hit"), nullptr);  // no loader for that kind
}

// Links inside the content folder are followed; a link out of it is refused as missing,
// whether it names the file or a folder on the way.
TEST_F(ResourceStoreTest, ALinkOutOfTheContentFolderIsRefused) {
  namespace fs = std::filesystem;
  UseScratchRoot();
  // The name is appended to the scratch path itself, which makes a sibling folder that begins with
  // the same text. A check that only compared path prefixes as strings would take it for part of
  // the root.
  const fs::path outside = scratch_.string() + "_outside";
  // Clears what an interrupted earlier run may have left, since the links and files are created
  // afresh.
  fs::remove_all(outside);
  fs::create_directories(outside / "Prefabs");
  std::ofstream(outside / "Secret.json") << R"({"name": "Secret"})";
  std::ofstream(outside / "Prefabs/Other.json") << R"({"name": "Other"})";
  // Must come before the links, because writing this file also creates the Prefabs folder they are
  // placed in.
  WriteFile("Prefabs/Unit.json", R"({"name": "Unit"})");
  fs::create_symlink(outside / "Secret.json", scratch_ / "Prefabs/Secret.json");
  fs::create_directory_symlink(outside / "Prefabs", scratch_ / "Elsewhere");
  // The counterpart to the refused links: its target lies inside the root, so it must resolve and
  // be listed under its own name.
  fs::create_symlink(scratch_ / "Prefabs/Unit.json", scratch_ / "Prefabs/Alias.json");
  struct Case {
    const char* path;
    bool found;
  };
  for (const Case& c : {Case{"Prefabs/Secret", false}, Case{"Elsewhere/Other", false},
                        Case{"Prefabs/Alias", true}, Case{"Prefabs/Unit", true}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(store().Resolve(c.path, ".json").has_value(), c.found);
    EXPECT_EQ(store().LoadTemplate(c.path).IsValid(), c.found);
  }
  EXPECT_EQ(store().ListTemplates(), (std::vector<std::string>{"Prefabs/Alias", "Prefabs/Unit"}));
  EXPECT_TRUE(store().TakeContentErrors().empty());
  // The folder lies beside the scratch folder, so it has to be removed separately.
  fs::remove_all(outside);
}

// Asking for a name that doesn't exist leaves the error list empty, so code may probe for optional
// templates without failing a content check.
TEST_F(ResourceStoreTest, AMissingTemplateIsAWarningNotAContentError) {
  EXPECT_FALSE(store().LoadTemplate("Prefabs/Nope").IsValid());
  EXPECT_EQ(store().Instantiate("Prefabs/Nope"), nullptr);
  EXPECT_TRUE(store().TakeContentErrors().empty());
}

TEST_F(ResourceStoreTest, AForgottenTemplateIsReadAgainAndItsPrefabsStayValid) {
  const engine::Prefab kept = store().LoadTemplate("Prefabs/Unit");
  ASSERT_TRUE(kept.IsValid());
  store().ForgetTemplate("Prefabs/Unit");
  // The prefab was taken before the template was forgotten and must still create objects, so
  // dropping the stored entry may not invalidate what callers hold.
  EXPECT_NE(store().Instantiate(kept), nullptr);
  const engine::Prefab again = store().LoadTemplate("Prefabs/Unit");
  ASSERT_TRUE(again.IsValid());
  EXPECT_NE(store().Instantiate(again), nullptr);
  EXPECT_TRUE(store().TakeContentErrors().empty());
}

}  // namespace
}  // namespace resources_test
