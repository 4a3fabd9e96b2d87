// What every frame-level test shares: a fresh fake platform, fresh game state and its own
// empty working folder (where the save file lands), and helpers to start the game and run
// frames exactly as main does.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/fake_platform.h"

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // StartUp as main runs it; the test fails if the game refuses to start.
    void Start();
    // n frames of the main loop.
    void Frame(int n = 1);
    // A click (press and release within one frame) at a screen point, then the two frames that
    // see the press and the release.
    void ClickAt(float x, float y);

    std::string folder;  // this test's working folder

private:
    std::string previousFolder;
};

// The whole content of a file, or "" when it cannot be read.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);
bool FileExists(const std::string& path);
