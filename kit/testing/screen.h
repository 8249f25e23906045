#pragma once

// The screens headless tests and benchmarks run on. The offscreen platform's
// own screen is 800 x 600, smaller than the main window, which the kit would
// then draw zoomed out; tests of the window at its own size need a desktop's
// screen, and tests of zooming and of moving between ratios need several.

#include <initializer_list>

namespace kit::testing {

// A virtual screen of the offscreen platform, at 96 dots per inch, in device
// pixels, drawn at `scale` device pixels per logical one.
struct VirtualScreen {
    const char* name;
    int x;
    int y;
    int width;
    int height;
    double scale = 1;
};

// Before the application object is made: the offscreen platform with these
// screens. False when their description could not be written.
bool UseVirtualScreens(std::initializer_list<VirtualScreen> screens);

// Before the application object is made: on the offscreen platform, or with
// no platform chosen, one screen of 1280 x 1024. Any other platform, or an
// offscreen one with its own settings, stays as it is.
void UseDesktopScreen();

} // namespace kit::testing
