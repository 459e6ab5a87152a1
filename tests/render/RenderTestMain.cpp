#include "render/RenderEngine.h"

#include <gtest/gtest.h>

// Every render test runs as zelmox-cli does from cron: no display, no platform chosen, only the
// preparation the renderer provides.
int main(int argc, char* argv[]) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        qunsetenv(name);
    }
    const auto application = zelmox::MakeRenderApplication(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
