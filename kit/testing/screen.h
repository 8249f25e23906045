#pragma once

// The screen headless tests and benchmarks run on. The offscreen platform's
// own screen is 800 x 600, smaller than the main window, which the kit would
// then draw zoomed out; tests of the window at its own size need a desktop's
// screen.

namespace kit::testing {

// Before the application object is made: on the offscreen platform, or with
// no platform chosen, one screen of 1280 x 1024 at 96 dots per inch. Any
// other platform, or an offscreen one with its own settings, stays as it is.
void UseDesktopScreen();

} // namespace kit::testing
