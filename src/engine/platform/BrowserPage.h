// BrowserPage: what the game asks of the web page it runs in (the browser build only; on other
// platforms every call does nothing).
//
// The canvas is kept at the largest 9:16 portrait box that fits the page, centred with bars
// around it. Its drawing buffer follows the device's pixel ratio up to a pixel budget: a phone
// of ratio 3 would otherwise fill 2.4 million pixels a frame, twice as many as at ratio 2, for
// a picture the eye barely tells apart. Where the browser draws WebGL on the CPU (no GPU, or
// one it refuses) the buffer has the page's own pixels, which is what such a renderer keeps up
// with. The page itself neither scrolls, zooms nor selects text on touch (its style sheet).
// Sound starts on the player's first touch, click or key, since browsers keep it silent until
// then. Text entry goes through a hidden input element of
// the page, which is what opens a phone's on-screen keyboard: what is typed there reaches the
// game as SDL text and key events. A hidden tab arrives as SDL's window-hidden event, which the
// platform turns into the app-hidden event.
#pragma once

struct SDL_Window;

namespace engine {

class BrowserPage {
 public:
  // Fits the window's canvas to the page now and whenever the page's size changes, and lets
  // the current GL context name the GPU behind WebGL. Called once the context exists.
  static void Attach(SDL_Window* window);
  static void Detach();
  // Opens (focuses the page's text input) or closes the on-screen keyboard.
  static void SetTextEntryActive(bool active);
  // The browser's vibration, where it has one.
  static void Vibrate(int milliseconds);

  // The largest width x height of ratio 9:16 within the page's width x height (CSS pixels).
  static void FitPortrait(double pageWidth, double pageHeight, int& width, int& height);
  // Drawing-buffer pixels per CSS pixel for a canvas of width x height CSS pixels: the device's
  // ratio, lowered so that the buffer holds at most kMaxDrawingPixels, but never below one
  // (never coarser than the page's own pixels); one when the CPU draws the frames.
  static double DrawingRatio(double devicePixelRatio, int width, int height, bool drawnByCpu);

  static constexpr double kMaxDrawingPixels = 1.1e6;  // a 9:16 box of about 790 x 1400
};

}  // namespace engine
