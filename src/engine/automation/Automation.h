// Automation: the script driver that tests and the play bot run the game with.
//
//   lanefall --headless [--save-dir DIR] [--seed N] [--fps N] --script FILE|-
//
// A script has one command a line; "#" at the start of a line or after a space starts a
// comment. Each command that prints writes one JSON object on one line. An unknown command or
// target, or a command that fails, prints {"error": "..."}, and the script then ends with exit
// status 1 (the remaining lines still run). Commands built in here:
//
//   frames N          run N frames
//   wait S            run frames until S seconds of real (unscaled) time have passed
//   set T VALUE       hands VALUE to the setter registered for T's prefix: "player.score 5"
//                     goes to the "player" setter as ("score", "5"), "visible false" to the
//                     "visible" setter as ("", "false")
//   state             {"frame", "time", "realtime", "timeScale", "keyboard" (text entry is on:
//                     a field has the focus), the state sections, "since"}
//   dump              {"scene": [{"name", "active", "components", "children"}...]}
//   quit              ends the script (as does a quit the game asks for)
//
// The engine knows nothing of the game: the game registers its sections, setters and commands
// here at start-up, in one place of its own (its names never appear in the engine):
//   AddStateSection("player", fn)  a key of `state`: fn's JSON, made at each `state`
//   AddSinceSection("sounds", fn)  a key of state's "since": fn returns what happened since the
//                               previous `state` and forgets it ("logs", the count of log
//                               lines, is built in). What a section reports is kept only
//                               while something reads it (SinceRecord): from the start of a
//                               script, or from a reader's first take, so a game that nobody
//                               reads keeps nothing
//   AddSetter("player", fn)     `set player.NAME VALUE`; fn returns false for an unknown name or
//                               a bad value (an error line follows), or SetResult::Refused(why)
//                               for a value it cannot take yet (the error line gives why)
//   AddCommand("tap", fn)       a new command; fn returns the JSON to print, nothing, or
//                               Automation::Error(...)
// Sections appear in the order they were first registered (a second registration under a name
// keeps its place); "since" ends with "logs".
// A function registered here runs long after registration: it must reach what it reports
// through singletons or Refs, never through a captured pointer to a scene object.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

using OrderedJson = nlohmann::ordered_json;

// One script line after its command name.
struct ScriptArgs {
  std::vector<std::string> words;  // split at white space
  std::string text;                // all of it, trimmed (the text of `type Ann Lee`)
};

class Automation {
 public:
  static Automation& Get();  // the game's driver (its run state restarts with ResetForTests)
  Automation();              // a driver of one's own, with the built-in commands only (tests)

  // What a setter answers: true (set), false (an unknown name or a bad value), or a refusal
  // with its reason. A plain true or false converts to it.
  struct SetResult {
    SetResult(bool done) : done(done) {}  // NOLINT(google-explicit-constructor)
    static SetResult Refused(std::string why);
    bool done;
    std::string why;  // empty unless refused
  };

  // Extension points (a second registration under a name replaces the first).
  using Section = std::function<OrderedJson()>;
  using Setter = std::function<SetResult(const std::string& name, const std::string& value)>;
  using Command = std::function<std::optional<OrderedJson>(const ScriptArgs& args)>;
  void AddStateSection(const std::string& name, Section section);
  void AddSinceSection(const std::string& name, Section drain);
  void AddSetter(const std::string& prefix, Setter setter);
  void AddCommand(const std::string& name, Command command);
  void RemoveStateSection(const std::string& name);
  void RemoveSinceSection(const std::string& name);
  void RemoveSetter(const std::string& prefix);
  void RemoveCommand(const std::string& name);

  // How one whole frame runs (the app's: platform events, Engine::RunFrame, presenting).
  // Default: Engine::Get().RunFrame(1/60 s).
  void SetFrameRunner(std::function<void()> runFrame);
  void RunFrames(int count);    // stops early when a quit is requested
  void RunFor(double seconds);  // until the real (unscaled) clock has moved that far

  // Runs every line of `in`, printing to `out` (flushed after each line). Returns the exit
  // status: 1 when any command failed, else 0.
  int RunScript(std::istream& in, std::ostream& out);
  // One line, its JSON (if any) printed to `out` as RunScript does.
  void RunLine(const std::string& line, std::ostream& out);
  int ExitStatus() const { return hadError_ ? 1 : 0; }
  // One line: the JSON it prints, if any. Empty lines and comments print nothing.
  std::optional<OrderedJson> Execute(const std::string& line);
  bool HadError() const { return hadError_; }
  bool Finished() const;  // `quit` ran, or the game asked to quit

  OrderedJson State();  // the `state` snapshot (it drains the since sections)
  // The snapshot without "since": what is, with nothing taken (a reader of the game's state
  // that wants none of the records).
  OrderedJson Snapshot();
  // One since section on its own ("sounds"): what it reports and forgets; null when none has
  // that name.
  OrderedJson TakeSince(const std::string& name);
  static OrderedJson Dump();
  static OrderedJson Error(const std::string& message);  // {"error": message}
  // A command's argument read as a number: the whole word, finite (for commands' own parsing).
  static bool ReadNumber(const std::string& word, float& value);

 private:
  void AddBuiltInCommands();
  std::optional<OrderedJson> Set(const ScriptArgs& args);
  void ResetRun();

  template <class T>
  struct Named {
    std::string name;
    T value;
  };
  static void Put(std::vector<Named<Section>>& list, const std::string& name, Section section);
  static OrderedJson Collect(const std::vector<Named<Section>>& list);

  std::vector<Named<Section>> stateSections_;  // in registration order
  std::vector<Named<Section>> sinceSections_;
  std::map<std::string, Setter> setters_;
  std::map<std::string, Command> commands_;
  std::function<void()> runFrame_;
  uint64_t logsAtLastState_ = 0;
  bool hadError_ = false;
  bool quit_ = false;
};

}  // namespace engine
