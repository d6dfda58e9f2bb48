// ScriptReader: the lines of a script, read on a thread of their own.
//
// A windowed game that runs a script must keep drawing and taking a person's input while the
// script's next line has not come yet (a test that writes a command, looks at the window, then
// writes the next). The reader takes the lines as they arrive; the frame loop asks for one
// between frames and never waits:
//
//   ScriptReader reader(std::make_unique<std::ifstream>(path));   // or a null stream: stdin
//   while (!reader.Ended()) {
//     if (auto line = reader.NextLine()) automation.RunLine(*line, std::cout);
//     else RunOneFrame();
//   }
//
// The thread ends with the input. One still blocked on standard input when the game ends is
// left behind (the process ends with it), so the reader never holds up a quit.
#pragma once

#include <istream>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class ScriptReader {
 public:
  // Reads `input`, or standard input when it is null.
  explicit ScriptReader(std::unique_ptr<std::istream> input);

  std::optional<std::string> NextLine();  // the next whole line, if one has arrived
  bool Ended() const;                     // the input ended and every line was taken

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace engine
