// SDL sizes its canvas's drawing buffer by the device pixel ratio it reads from this function.
// The game decides that ratio itself (BrowserPage::DrawingRatio: the device's ratio within a
// pixel budget) and keeps it in Module.lanefallPage.drawingRatio; until the canvas is first
// fitted to the page it is 1.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function () {
    return (Module.lanefallPage && Module.lanefallPage.drawingRatio) || 1;
  },
});
