/*
 * Drives the game from text: Execute cuts a line into a command name and arguments and calls the
 * handler registered under that name, and RunLine prints the JSON it returns. Handlers, setters
 * and report sections live in registries that the constructor and outside callers fill. Frames are
 * run through one replaceable function, so the same script works with whatever frame loop is
 * installed. A reply holding an "error" key marks the run as failed but does not stop it. Reading
 * the state also consumes the since sections and moves the log mark.
 */
#include "engine/automation/Automation.h"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <utility>

#include "engine/automation/SinceReaders.h"
#include "engine/core/CharConv.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

constexpr float kDefaultFrameDelta = 1.0f / 60.0f;
constexpr double kClockTolerance = 1e-6;  // seconds: float deltas add up a little short
constexpr double kStateRounding = 1e6;    // clocks are printed to the microsecond
constexpr int kStalledFrameLimit = 1000;  // `wait` gives up when the clock does not move

std::string Trim(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t\r\n");
  // Past this check at least one character is worth keeping, so the search from the end must find
  // one too.
  if (begin == std::string::npos) return "";
  const size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

// "#" starts a comment at the start of a line or after white space ("#FF0000" in a value
// stays).
std::string StripComment(const std::string& line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
      return line.substr(0, i);
    }
  }
  return line;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// 1.23456789 becomes 1.234568, which keeps float noise out of the printed clocks.
double Rounded(double seconds) {
  return std::round(seconds * kStateRounding) / kStateRounding;
}

// Prefers the name the component is registered under and falls back to the C++ type name, so a
// component unknown to the registry still shows up in a dump.
std::string TypeName(const Component& component) {
  std::string name = ComponentRegistry::Get().NameOf(component);
  if (!name.empty()) return name;
  int status = 0;
  // The demangler allocates its result with malloc, so the pointer has to release it with free,
  // not delete.
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(typeid(component).name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && demangled ? demangled.get() : typeid(component).name();
}

// Recurses through the children. Inactive objects are listed with their own flag, while a
// destroyed child is left out together with everything below it.
OrderedJson DumpObject(const SceneObject& object) {
  OrderedJson node;
  node["name"] = object.name();
  node["active"] = object.activeSelf();
  node["components"] = OrderedJson::array();
  for (const auto& component : object.components()) {
    if (!component->IsDestroyed()) node["components"].push_back(TypeName(*component));
  }
  node["children"] = OrderedJson::array();
  for (const SceneObject* child : object.children()) {
    if (!child->IsDestroyed()) node["children"].push_back(DumpObject(*child));
  }
  return node;
}

}  // namespace

Automation& Automation::Get() {
  // The initializer runs once, on the first call, so a single reset listener is added. A driver
  // built directly with the constructor gets none and keeps its run state.
  static Automation& automation = []() -> Automation& {
    static Automation instance;
    // Registrations stay (the game makes them once); what belongs to one run starts over.
    Engine::Get().AddResetListener([] { instance.ResetRun(); });
    return instance;
  }();
  return automation;
}

Automation::Automation() {
  SetFrameRunner(nullptr);
  AddBuiltInCommands();
  ResetRun();
}

void Automation::ResetRun() {
  hadError_ = false;
  quit_ = false;
  // Moves the mark to the present total: with 40 lines logged before this and 3 after, the next
  // state reports 3.
  logsAtLastState_ = Log::Count();
}

// Keeps names unique within a list, which lets TakeSince stop at the first match. Replacing in
// place preserves the order of the printed keys.
void Automation::Put(std::vector<Named<Section>>& list, const std::string& name, Section section) {
  for (auto& entry : list) {
    if (entry.name == name) {
      entry.value = std::move(section);
      return;
    }
  }
  list.push_back({name, std::move(section)});
}

void Automation::AddStateSection(const std::string& name, Section section) {
  Put(stateSections_, name, std::move(section));
}
void Automation::AddSinceSection(const std::string& name, Section drain) {
  Put(sinceSections_, name, std::move(drain));
}
void Automation::AddSetter(const std::string& prefix, Setter setter) {
  setters_[prefix] = std::move(setter);
}
void Automation::AddCommand(const std::string& name, Command command) {
  commands_[name] = std::move(command);
}
void Automation::RemoveStateSection(const std::string& name) {
  std::erase_if(stateSections_, [&](const auto& entry) { return entry.name == name; });
}
void Automation::RemoveSinceSection(const std::string& name) {
  std::erase_if(sinceSections_, [&](const auto& entry) { return entry.name == name; });
}
void Automation::RemoveSetter(const std::string& prefix) {
  setters_.erase(prefix);
}
void Automation::RemoveCommand(const std::string& name) {
  commands_.erase(name);
}

// An empty function selects the fixed 1/60 s step, so runFrame_ can be called without a check;
// calling an empty std::function would throw.
void Automation::SetFrameRunner(std::function<void()> runFrame) {
  runFrame_ = runFrame ? std::move(runFrame) : [] { Engine::Get().RunFrame(kDefaultFrameDelta); };
}

bool Automation::Finished() const {
  return quit_ || Engine::Get().QuitRequested();
}

// The quit test comes before each frame, so the frame in which a quit is asked for still runs to
// its end.
void Automation::RunFrames(int count) {
  for (int i = 0; i < count && !Finished(); ++i) runFrame_();
}

void Automation::RunFor(double seconds) {
  const double end = Time::unscaledTime() + seconds;
  int stalled = 0;
  // For a wait of 1 s, a clock at 0.9999999 after 60 frames counts as arrived; without the
  // tolerance a 61st frame would run.
  while (Time::unscaledTime() + kClockTolerance < end && !Finished()) {
    const double before = Time::unscaledTime();
    runFrame_();
    // Counts frames in a row that leave the clock where it was; any progress sets it back to 0.
    // Without the limit, a frame runner that never advances time would hold the script here
    // forever.
    stalled = Time::unscaledTime() > before ? 0 : stalled + 1;
    if (stalled >= kStalledFrameLimit) break;
  }
}

OrderedJson Automation::Error(const std::string& message) {
  return OrderedJson{{"error", message}};
}

void Automation::AddBuiltInCommands() {
  AddCommand("frames", [this](const ScriptArgs& args) -> std::optional<OrderedJson> {
    int count = -1;
    const std::string text = args.words.empty() ? "" : args.words[0];
    // The parse must use up the whole word: "12x" stops at the x and is refused, as are "1.5" and
    // a number too large for an int. "-1" parses but fails the sign test, and "0" is accepted and
    // runs nothing.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (args.words.size() != 1 || error != std::errc() || end != text.data() + text.size() ||
        count < 0) {
      return Error("frames needs a whole number of frames, got \"" + args.text + "\"");
    }
    RunFrames(count);
    return std::nullopt;
  });
  AddCommand("wait", [this](const ScriptArgs& args) -> std::optional<OrderedJson> {
    double seconds = -1.0;
    size_t used = 0;
    try {
      // stod throws on text that is no number and on one out of range; both end up as -1, which
      // the test below refuses.
      if (args.words.size() == 1) seconds = std::stod(args.words[0], &used);
    } catch (const std::exception&) {
      seconds = -1.0;
    }
    // The word count is tested first because the next test reads words[0]. "1.5s" fails since only
    // 3 of its 4 characters were used. Writing the range test as a negated >= also refuses NaN,
    // which stod accepts as a word, and the last test refuses infinity.
    if (args.words.size() != 1 || used != args.words[0].size() || !(seconds >= 0.0) ||
        !std::isfinite(seconds)) {
      return Error("wait needs a number of seconds, got \"" + args.text + "\"");
    }
    RunFor(seconds);
    return std::nullopt;
  });
  AddCommand("set", [this](const ScriptArgs& args) { return Set(args); });
  AddCommand("state", [this](const ScriptArgs&) -> std::optional<OrderedJson> { return State(); });
  AddCommand("dump", [](const ScriptArgs&) -> std::optional<OrderedJson> { return Dump(); });
  AddCommand("quit", [this](const ScriptArgs&) -> std::optional<OrderedJson> {
    // This flag ends the script of this driver, and the request below tells the engine; Finished
    // looks at both.
    quit_ = true;
    Engine::Get().RequestQuit();
    return std::nullopt;
  });
}

std::optional<OrderedJson> Automation::Set(const ScriptArgs& args) {
  if (args.words.empty()) return Error("set needs a target and a value");
  const std::string& target = args.words[0];
  const size_t dot = target.find('.');
  // Only the first dot splits, so "a.b.c" goes to setter "a" with the name "b.c". Without a dot
  // the whole target is the prefix and the name is empty.
  const std::string prefix = target.substr(0, dot);
  const std::string name = dot == std::string::npos ? "" : target.substr(dot + 1);
  // Cut from the raw text rather than joined from the words, so runs of spaces inside a value
  // survive. A target with nothing after it hands the setter an empty value.
  const std::string value = Trim(args.text.substr(target.size()));  // the text starts with it
  auto setter = setters_.find(prefix);
  if (setter == setters_.end()) return Error("unknown target \"" + target + "\"");
  const SetResult result = setter->second(name, value);
  if (result.done) return std::nullopt;
  if (!result.why.empty()) return Error("cannot set \"" + target + "\": " + result.why);
  return Error("cannot set \"" + target + "\" to \"" + value + "\"");
}

Automation::SetResult Automation::SetResult::Refused(std::string why) {
  SetResult result(false);
  result.why = std::move(why);
  return result;
}

std::optional<OrderedJson> Automation::Execute(const std::string& line) {
  const std::string text = Trim(StripComment(line));
  if (text.empty()) return std::nullopt;
  const size_t space = text.find_first_of(" \t");
  const std::string name = text.substr(0, space);
  ScriptArgs args;
  // The name ends at the first space or tab. For "type Ann Lee" the text is "Ann Lee" and the
  // words are "Ann" and "Lee".
  args.text = space == std::string::npos ? "" : Trim(text.substr(space));
  args.words = Words(args.text);

  auto command = commands_.find(name);
  std::optional<OrderedJson> printed =
      command == commands_.end()
          ? std::optional<OrderedJson>(Error("unknown command \"" + name + "\""))
          : command->second(args);
  // Goes by the key and not by who made the reply, so a command must not use "error" in ordinary
  // output. The flag stays set until ResetRun.
  if (printed && printed->is_object() && printed->contains("error")) hadError_ = true;
  return printed;
}

int Automation::RunScript(std::istream& in, std::ostream& out) {
  const SinceReaders::ScriptScope reading;  // `since` holds everything from the first line
  // Finished is asked before the next line is read, so nothing after a quit is taken from the
  // input.
  for (std::string line; !Finished() && std::getline(in, line);) RunLine(line, out);
  return ExitStatus();
}

void Automation::RunLine(const std::string& line, std::ostream& out) {
  const std::optional<OrderedJson> printed = Execute(line);
  if (!printed) return;
  // Texts from the game may hold broken UTF-8: replace it rather than lose the line.
  out << printed->dump(-1, ' ', false, OrderedJson::error_handler_t::replace) << '\n';
  // Otherwise a program at the other end of a pipe could wait for an answer that still sits in the
  // buffer.
  out.flush();
}

OrderedJson Automation::Collect(const std::vector<Named<Section>>& list) {
  // Starts as an object so that an empty list yields {} and not null.
  OrderedJson out = OrderedJson::object();
  for (const auto& entry : list) out[entry.name] = entry.value();
  return out;
}

OrderedJson Automation::Snapshot() {
  OrderedJson state;
  state["frame"] = Time::frameCount();
  state["time"] = Rounded(Time::time());
  state["realtime"] = Rounded(Time::unscaledTime());
  state["timeScale"] = Time::timeScale();
  state["keyboard"] = Input::Get().textInputActive();  // a field takes typed text
  const OrderedJson sections = Collect(stateSections_);
  // Copied in last, so a section registered as "time" would replace the built-in value.
  for (const auto& [name, value] : sections.items()) state[name] = value;
  return state;
}

// Takes from the named section alone; the other sections and the log mark stay as they were.
OrderedJson Automation::TakeSince(const std::string& name) {
  for (const auto& entry : sinceSections_) {
    if (entry.name == name) return entry.value();
  }
  return nullptr;
}

OrderedJson Automation::State() {
  // Taken before the since sections are drained, so state sections report the game as it was
  // before any record was emptied.
  OrderedJson state = Snapshot();
  OrderedJson since = Collect(sinceSections_);
  // Read once, after the sections have run: lines they log count in this state, and using the same
  // number for the difference and the new mark means none is lost or counted twice.
  const uint64_t logs = Log::Count();
  since["logs"] = logs - logsAtLastState_;
  logsAtLastState_ = logs;
  state["since"] = since;
  return state;
}

// "2.5" passes and "2.5px" does not, because the parse must end where the word ends. Use value
// only when this returns true.
bool Automation::ReadNumber(const std::string& word, float& value) {
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = CharConv::FromChars(word.data(), end, value);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

OrderedJson Automation::Dump() {
  OrderedJson roots = OrderedJson::array();
  for (const SceneObject* root : Scene::Current().roots()) {
    if (!root->IsDestroyed()) roots.push_back(DumpObject(*root));
  }
  return OrderedJson{{"scene", roots}};
}

}  // namespace engine
