#pragma once

#include "runtime/FrontEnd.h"

#include <functional>
#include <memory>
#include <string>

namespace hx {

struct FrontEndSpec {
    int width = 450;  // logical window size
    int height = 975;
    bool offscreen = false;  // draw without a window (screenshots), pixels reproducible
    bool withAudio = true;
    bool recordAudio = false;  // mix even without a sound device (to record it)
};

// Makes a front end, or null (with a log line) when none can be opened.
using FrontEndFactory = std::function<std::unique_ptr<FrontEnd>(const FrontEndSpec&)>;

// The whole program: parses the command line and runs the game in a window,
// headless with a scenario script, or offscreen for a screenshot. Without a
// factory (a build without a front end) only headless runs are possible.
int RunApp(int argc, char** argv, const FrontEndFactory& factory = {});

}  // namespace hx
