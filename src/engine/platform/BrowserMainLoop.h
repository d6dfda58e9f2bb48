// BrowserMainLoop: the browser build's frame loop. The page gives the game one call per
// animation frame (the display's rate, none while the tab is hidden) and must get control back
// after each, so the loop is handed to the browser instead of spinning in main().
#pragma once

#include <functional>

namespace engine {

class BrowserMainLoop {
 public:
  // Calls `frame` on every animation frame from now on and does not return (the page keeps the
  // game alive). Only in the browser build; elsewhere it runs `frame` until a quit is asked.
  static void Run(std::function<void()> frame);
};

}  // namespace engine
