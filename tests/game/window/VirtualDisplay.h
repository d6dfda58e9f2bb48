// VirtualDisplay: an X server of its own (Xvfb) for a test, and a person's hands on it (xdotool).
//
//   VirtualDisplay display;                      // starts Xvfb on a free display number
//   if (!display.ok()) FAIL() << display.error();
//   setenv("DISPLAY", display.name().c_str(), 1) // or pass name() to a child
//   display.Click(window, {270, 410});           // real X pointer events
//   display.Type(window, "Ann");                 // real X key events
//
// Both come from Debian's xvfb and xdotool packages (scripts/setup installs them). The server
// ends with the object.
#pragma once

#include <sys/types.h>

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace window_test {

class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& name() const { return name_; }  // ":N"

  // The id of the first window with this title, waiting up to `seconds`; "" when none came.
  std::string FindWindow(const std::string& title, double seconds) const;

  // Pointer and keys at window pixels of `window` (an id from FindWindow). False when
  // xdotool failed.
  bool Click(const std::string& window, glm::vec2 at) const;
  bool PressButton(const std::string& window, glm::vec2 at) const;  // down, held
  bool ReleaseButton() const;
  bool Type(const std::string& window, const std::string& text) const;
  bool Key(const std::string& window, const std::string& key) const;  // "Escape"

 private:
  void StartServer();
  bool Xdotool(const std::vector<std::string>& args) const;

  pid_t server_ = -1;
  std::string name_;
  std::string error_;
};

}  // namespace window_test
