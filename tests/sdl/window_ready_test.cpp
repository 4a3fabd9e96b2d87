// Whether the SDL layer has a window: one on the X server in $DISPLAY, and none at all where
// no display can be reached, instead of one drawn into memory where nobody sees it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace {

TEST(SdlWindowReadyTest, ReadyFromInitWindowToCloseWindow) {
    EXPECT_FALSE(IsWindowReady());
    InitWindow(1280, 800, " ");
    EXPECT_TRUE(IsWindowReady());
    EXPECT_FALSE(WindowShouldClose());
    CloseWindow();
    EXPECT_FALSE(IsWindowReady());
}

TEST(SdlWindowReadyTest, NoDisplayNoWindow) {
    const char* display = std::getenv("DISPLAY");
    const std::string kept = display != nullptr ? display : "";
    for (const char* unreachable : {"", ":219"}) {
        SCOPED_TRACE(std::string("DISPLAY \"") + unreachable + "\"");
        if (unreachable[0] == '\0') {
            unsetenv("DISPLAY");
        } else {
            setenv("DISPLAY", unreachable, 1);
        }
        InitWindow(1280, 800, " ");
        EXPECT_FALSE(IsWindowReady());
        EXPECT_TRUE(WindowShouldClose());  // a frame loop started anyway would end at once
        EXPECT_EQ(ShowYesNoWarningBox("indebt test question", "nobody sees it"), MESSAGE_BOX_FAILED);
        CloseWindow();
    }
    if (display != nullptr) setenv("DISPLAY", kept.c_str(), 1);
}

}  // namespace
