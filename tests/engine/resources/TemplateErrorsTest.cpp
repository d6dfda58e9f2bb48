// Content errors: each one names the file and the field, the template loads as invalid, and
// instantiating it leaves nothing in the scene.
#include <gtest/gtest.h>

#include <algorithm>

#include "ResourceFixture.h"
#include "engine/log/Log.h"
#include "engine/resources/TemplateBuilder.h"
#include "engine/scene/Scene.h"

namespace resources_test {
namespace {

// Feeds malformed templates to the resource store and checks the error text, the invalid result
// and the untouched scene. Most inputs are rows of one table: the parameterized test writes the
// row's JSON to a scratch content root, loads it, takes the collected errors and looks for the
// expected line, then tries to instantiate the same path. The tests after the table cover what a
// substring search cannot show: how many errors one load collects, where the nesting limit falls,
// and what reaches the log. Taking the errors empties the store's list, so each take sees just
// what was reported since the one before.
struct ErrorCase {
  // Becomes the last part of the test's name through the lambda at the end of the table, so it
  // must be unique there and hold only characters GoogleTest accepts in a name, which rules out
  // spaces and dashes.
  const char* name;
  const char* json;      // written to Prefabs/Bad.json
  // Matched as a substring, so it may stop partway through a message, as ComponentWithoutType does
  // after "name".
  const char* expected;  // one of the error lines
};

// A valid template with a Body but no Head. The rows that nest it therefore fail for their own
// mistake: a key beside "template", or a reference to "G/Head".
const char* const kUnit = R"({ "name": "Unit", "children": [ { "name": "Body" } ] })";
// Its one fault is the component type, so a template that nests it or names it in a field has an
// error of its own to report as well as the one from this file.
const char* const kBroken = R"({ "name": "Broken", "components": [ { "type": "Nope" } ] })";

// The resource fixture supplies the test base and the store, and WithParamInterface adds
// GetParam() for the current row.
class TemplateErrorsTest : public ResourceFixture,
                           public ::testing::WithParamInterface<ErrorCase> {};

// The helper files are written for every row, though few rows use them. A broken helper adds no
// errors unless Bad.json leads the loader to it.
TEST_P(TemplateErrorsTest, NamesTheFileAndTheFieldAndLoadsNothing) {
  UseScratchRoot();
  WriteFile("Prefabs/Unit.json", kUnit);
  WriteFile("Prefabs/Broken.json", kBroken);
  WriteFile("Clips/Hit.txt", "clip");
  WriteFile("Prefabs/Bad.json", GetParam().json);

  EXPECT_FALSE(store().LoadTemplate("Prefabs/Bad").IsValid());
  // Must come after the load, which fills the list, and before Instantiate, so that the last check
  // can tell a second report from the first.
  const std::vector<std::string> errors = store().TakeContentErrors();
  // One load may report several lines, in more than one file. Two rows share the JSON that nests
  // Prefabs/Broken: one looks for the line about Bad.json, the other for the line about
  // Broken.json.
  const bool found = std::any_of(errors.begin(), errors.end(), [](const std::string& e) {
    return e.find(GetParam().expected) != std::string::npos;
  });
  EXPECT_TRUE(found) << "wanted: " << GetParam().expected << "\ngot:\n"
                     << ::testing::PrintToString(errors);

  // Asks by path for the template that has just failed. The null result and the zero object count
  // together show that no half-built tree stays behind.
  EXPECT_EQ(store().Instantiate("Prefabs/Bad"), nullptr);
  EXPECT_EQ(scene().LiveObjectCount(), 0);
  EXPECT_TRUE(store().TakeContentErrors().empty()) << "an invalid template reports once";
}

// Expected lines start with the file, then the place. A component's field is written as
// object/Type.field, where the object is the holder's own name and not its full path: TowerLeft
// under Stage gives "TowerLeft/TestTower.character". A nested template is written below its
// parent, by its "name" if it has one ("Root/Guard") and otherwise by its template path
// ("Root/Prefabs/Broken"). An error in an array element such as "waves" names the field without
// the index, while a faulty component entry is named by index, as in "components[0]".
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateErrorsTest,
    ::testing::Values(
        ErrorCase{"NotJson", R"({ "name": )", "Prefabs/Bad.json: not valid JSON"},
        // A number past the largest double must not escape the loader as an exception.
        ErrorCase{"NumberOutOfRange",
                  R"({"name": "Far", "transform": {"position": [1e999, 0, 0]}})",
                  "Prefabs/Bad.json: not valid JSON"},
        ErrorCase{"NotAnObject", "[1, 2]", "Prefabs/Bad.json: expected an object at the top"},
        ErrorCase{"UnknownObjectKey", R"({ "name": "Root", "nmae": "x" })",
                  "Prefabs/Bad.json: Root.nmae: unknown key"},
        ErrorCase{"LayerOutOfRange", R"({ "name": "Root", "layer": 40 })",
                  "Prefabs/Bad.json: Root.layer: expected a whole number from 0 to 31"},
        ErrorCase{"ActiveNotABool", R"({ "name": "Root", "active": 1 })",
                  "Prefabs/Bad.json: Root.active: expected true or false"},
        ErrorCase{"ShortPosition", R"({ "name": "Root", "transform": { "position": [1, 2] } })",
                  "Prefabs/Bad.json: Root.transform.position: expected an array of 3 numbers"},
        ErrorCase{"UnknownTransformKey",
                  R"({ "name": "Root", "transform": { "size": [1, 2, 3] } })",
                  "Prefabs/Bad.json: Root.transform.size: unknown key"},
        ErrorCase{"UnknownComponentType",
                  R"({ "name": "Root", "components": [ { "type": "Towr" } ] })",
                  "Prefabs/Bad.json: Root.components[0]: unknown component type \"Towr\""},
        ErrorCase{"ComponentWithoutType", R"({ "name": "Root", "components": [ { "x": 1 } ] })",
                  "Prefabs/Bad.json: Root.components[0]: expected {\"type\": name"},
        ErrorCase{"UnknownField",
                  R"({ "name": "Root", "components": [ { "type": "TestTower", "helth": 5 } ] })",
                  "Prefabs/Bad.json: Root/TestTower.helth: unknown field"},
        ErrorCase{"TextForANumber",
                  R"({ "name": "Root", "components": [ { "type": "TestTower", "speed": "x" } ] })",
                  "Prefabs/Bad.json: Root/TestTower.speed: expected a number"},
        ErrorCase{"FractionForAWholeNumber",
                  R"({ "name": "Root", "components": [ { "type": "TestTower", "health": 1.5 } ] })",
                  "Prefabs/Bad.json: Root/TestTower.health: expected a whole number"},
        ErrorCase{"UnknownEnumMember",
                  R"({ "name": "Root", "components": [ { "type": "TestTower", "lane": "UP" } ] })",
                  "Prefabs/Bad.json: Root/TestTower.lane: unknown member \"UP\""},
        ErrorCase{"BadVectorElement",
                  R"({ "name": "Root",
                       "components": [ { "type": "TestTower", "waves": [1, "two"] } ] })",
                  "Prefabs/Bad.json: Root/TestTower.waves: expected a number"},
        ErrorCase{"ArrayTooLong",
                  R"({ "name": "Root",
                       "components": [ { "type": "TestTower", "weights": [1, 2, 3, 4] } ] })",
                  "Prefabs/Bad.json: Root/TestTower.weights: expected an array of at most 3"},
        ErrorCase{"BadColour",
                  R"({ "name": "Root", "components": [ { "type": "TestTower", "tint": "#FF" } ] })",
                  "Prefabs/Bad.json: Root/TestTower.tint: expected a colour"},
        ErrorCase{"MissingReference",
                  R"({ "name": "Root",
                       "components": [ { "type": "TestTower", "spawnPos": { "ref": "Nope" } } ] })",
                  "Prefabs/Bad.json: Root/TestTower.spawnPos: no object \"Nope\""},
        ErrorCase{"ReferenceUpTheTree",
                  R"({ "name": "Root", "children": [ { "name": "A",
                       "components": [ { "type": "TestTower", "spawnPos": { "ref": "../A" } } ] } ] })",
                  "Prefabs/Bad.json: A/TestTower.spawnPos: \"..\" is not allowed"},
        ErrorCase{"ReferenceWithoutTheComponent",
                  R"({ "name": "Root", "children": [ { "name": "Plain" } ],
                       "components": [ { "type": "TestTower", "enemy": { "ref": "Plain" } } ] })",
                  "Prefabs/Bad.json: Root/TestTower.enemy: object \"Plain\" has no TestTower "
                  "component"},
        ErrorCase{"MalformedReference",
                  R"({ "name": "Root",
                       "components": [ { "type": "TestTower", "spawnPos": "SpawnPos" } ] })",
                  "Prefabs/Bad.json: Root/TestTower.spawnPos: expected {\"ref\": path}"},
        ErrorCase{"MissingTemplateField",
                  R"({ "name": "Stage", "children": [ { "name": "TowerLeft", "components": [
                       { "type": "TestTower", "character": { "template": "Prefabs/Char/Nope" } } ] } ] })",
                  "Prefabs/Bad.json: TowerLeft/TestTower.character: missing template "
                  "\"Prefabs/Char/Nope\""},
        ErrorCase{"TemplateFieldWithErrors",
                  R"({ "name": "Root", "components": [
                       { "type": "TestTower", "character": { "template": "Prefabs/Broken" } } ] })",
                  "Prefabs/Bad.json: Root/TestTower.character: template \"Prefabs/Broken\" has "
                  "content errors"},
        ErrorCase{"MissingResource",
                  R"({ "name": "Root",
                       "components": [ { "type": "TestTower", "clip": { "clip": "Clips/Nope" } } ] })",
                  "Prefabs/Bad.json: Root/TestTower.clip: missing resource \"Clips/Nope\""},
        ErrorCase{
            "MissingNestedTemplate",
            R"({ "name": "Root", "children": [ { "template": "Prefabs/Nope", "name": "Guard" } ] })",
            "Prefabs/Bad.json: Root/Guard: missing template \"Prefabs/Nope\""},
        ErrorCase{"NestedTemplateWithErrors",
                  R"({ "name": "Root", "children": [ { "template": "Prefabs/Broken" } ] })",
                  "Prefabs/Bad.json: Root/Prefabs/Broken: template \"Prefabs/Broken\" has content "
                  "errors"},
        ErrorCase{"NestedTemplateErrorsNameTheirOwnFile",
                  R"({ "name": "Root", "children": [ { "template": "Prefabs/Broken" } ] })",
                  "Prefabs/Broken.json: Broken.components[0]: unknown component type \"Nope\""},
        ErrorCase{"TemplateContainingItself",
                  R"({ "name": "Root", "children": [ { "template": "Prefabs/Bad" } ] })",
                  "Prefabs/Bad.json: Root/Prefabs/Bad: template \"Prefabs/Bad\" would contain "
                  "itself"},
        ErrorCase{
            "KeyBesideANestedTemplate",
            R"({ "name": "Root",
                       "children": [ { "template": "Prefabs/Unit", "components": [] } ] })",
            "Prefabs/Bad.json: Root/Prefabs/Unit.components: not allowed beside \"template\""},
        ErrorCase{"ReferenceIntoANestedTemplateThatIsNotThere",
                  R"({ "name": "Root", "children": [ { "template": "Prefabs/Unit", "name": "G" } ],
                       "components": [ { "type": "TestTower", "guardHead": { "ref": "G/Head" } } ] })",
                  "Prefabs/Bad.json: Root/TestTower.guardHead: no object \"G/Head\""}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

class TemplateErrorReportTest : public ResourceFixture {};

// The layer is below 0 and two number fields hold text, so there are three independent faults. The
// exact count fails both if reading stops at the first one and if any is reported twice.
TEST_F(TemplateErrorReportTest, ReportsEveryErrorOfATemplateAtOnce) {
  UseScratchRoot();
  WriteFile("Prefabs/Bad.json", R"({ "name": "Root", "layer": -1, "components": [
      { "type": "TestTower", "health": "x", "speed": "y" } ] })");
  EXPECT_FALSE(store().LoadTemplate("Prefabs/Bad").IsValid());
  EXPECT_EQ(store().TakeContentErrors().size(), 3u);
}

// A tree deep enough to exhaust the stack if it were walked, and trees just inside and just
// past the limit, alone and through a nested template.
TEST_F(TemplateErrorReportTest, ObjectsNestedTooDeepAreAnErrorNamingTheFile) {
  using engine::TemplateBuilder;
  // Wraps the leaf from the inside out. The leaf counts as the first level, so the loop adds depth
  // - 1 parents: a depth of 3 gives two wrappers around the leaf, and a depth of 1 returns the
  // leaf alone.
  const auto chain = [](int depth, const std::string& leaf) {
    std::string json = leaf;
    for (int i = 1; i < depth; ++i) json = R"({"name": "a", "children": [)" + json + "]}";
    return json;
  };
  const std::string plain = R"({"name": "a"})";
  // One object in this file, but the template behind it holds two, t and its child u, so the
  // finished tree is one level deeper than the chain's own depth.
  const std::string nested = R"({"name": "n", "template": "Prefabs/Two"})";
  // The name serves only the failure trace; depth and leaf go to chain().
  struct Case {
    const char* name;
    int depth;
    std::string leaf;
    bool valid;
  };
  UseScratchRoot();
  WriteFile("Prefabs/Two.json", R"({"name": "t", "children": [{"name": "u"}]})");
  // With N as the limit, a chain of N - 1 ending in the nested leaf puts t at level N - 1 and u at
  // level N, which still fits. A chain of N puts u at N + 1 and must fail, although the outer file
  // alone is within the limit.
  for (const Case& c :
       {Case{"at the limit", TemplateBuilder::kMaxDepth, plain, true},
        Case{"one past it", TemplateBuilder::kMaxDepth + 1, plain, false},
        Case{"twenty thousand", 20000, plain, false},
        Case{"at it through a template", TemplateBuilder::kMaxDepth - 1, nested, true},
        Case{"past it through a template", TemplateBuilder::kMaxDepth, nested, false}}) {
    // All the cases share one test body, so without the trace a failure would not say which depth
    // it came from.
    SCOPED_TRACE(c.name);
    // Every round overwrites the same path, so the expected results hold only if the load sees the
    // new text and not the template of the round before.
    WriteFile("Prefabs/Deep.json", chain(c.depth, c.leaf));
    EXPECT_EQ(store().LoadTemplate("Prefabs/Deep").IsValid(), c.valid);
    // Taken in every round, valid or not, so that no error carries over into the next case's
    // count.
    const std::vector<std::string> errors = store().TakeContentErrors();
    if (c.valid) {
      EXPECT_TRUE(errors.empty());
      // A tree at the limit has to be built as well as loaded, so loading and building must agree
      // on the deepest level allowed.
      EXPECT_NE(store().Instantiate("Prefabs/Deep"), nullptr);
      continue;
    }
    // One error for the whole tree, however many levels lie past the limit. It is an ASSERT
    // because the next lines index the list; a failure here also ends the remaining cases.
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a "starts with" test. It
    // accepts either Deep.json or Two.json as the file named.
    EXPECT_EQ(errors[0].rfind("Prefabs/", 0), 0u) << errors[0];
    // The number is spelled out here, while the depths above follow kMaxDepth, so a change of the
    // limit has to take this text into account.
    EXPECT_NE(errors[0].find("nested more than 64 deep"), std::string::npos) << errors[0];
  }
}

TEST_F(TemplateErrorReportTest, ContentErrorsAreLoggedAsErrors) {
  UseScratchRoot();
  WriteFile("Prefabs/Bad.json", R"({ "name": "Root", "components": [ { "type": "Nope" } ] })");
  std::vector<std::string> lines;
  // The listener writes to a local vector by reference, so it must be removed before the vector
  // goes out of scope.
  const int id = engine::Log::AddListener([&](engine::LogLevel level, const std::string& text) {
    // Messages of other levels are left out, so they cannot disturb the count below.
    if (level == engine::LogLevel::Error) lines.push_back(text);
  });
  store().LoadTemplate("Prefabs/Bad");
  // Removed before the first ASSERT, which returns from the test on failure and would otherwise
  // leave a listener pointing at a dead vector.
  engine::Log::RemoveListener(id);
  ASSERT_EQ(lines.size(), 1u);
  // Compared whole, unlike in the table: the logged text is the plain error line with nothing
  // added before or after it.
  EXPECT_EQ(lines[0], "Prefabs/Bad.json: Root.components[0]: unknown component type \"Nope\"");
}

}  // namespace
}  // namespace resources_test
