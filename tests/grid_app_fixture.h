// The program started on the character grid, as the tests of the main window, its commands and
// its dialogs drive it: images in memory behind a guard page or in temporary files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/image_file.h"
#include "app/main_window.h"
#include "platform/platform.h"
#include "tests/grid_program.h"
#include "tests/guarded_image.h"

// Virtual keys the tests type besides the navigation keys.
constexpr uint32_t kVkReturn = 0x0D;
constexpr uint32_t kVkLetterA = 0x41;
inline uint32_t VkLetter(char letter) {
    return kVkLetterA + static_cast<uint32_t>(letter - 'A');
}
// The character Ctrl with a letter types, Shift or not.
inline int CtrlCharacter(char letter) {
    return letter - 'A' + 1;
}

// Logical bytes that make each row of every view distinct: byte L is (L * 7 + L / 256) & 0xFF.
inline std::vector<uint8_t> PatternedLogicalBytes(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
    return bytes;
}

class GridAppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGridProgram();
        ASSERT_EQ(InitMainWindow(&ProgramResources, SW_SHOWDEFAULT), 1);
        window = AppState.mainWindow;
        ASSERT_NE(window, nullptr);
    }

    void TearDown() override {
        // Only what a load through the open-file dialog holds needs releasing; images in memory
        // have neither a mapping record nor a file.
        ReleaseImage();
        ResetGridProgram();
        image.reset();
        if (!tempDir.empty()) std::filesystem::remove_all(tempDir);
    }

    // Puts an image of these file bytes into AppState as a load would, ending at a guard page.
    void InstallImage(const std::vector<uint8_t>& fileBytes) {
        ReleaseImage();
        AppState.imageFile = kNoFile;
        AppState.imageMapping = nullptr;
        image = std::make_unique<GuardedImage>(fileBytes);
        ASSERT_TRUE(image->ok());
        image->Install();
        AppState.topOffset = 0;
    }
    void InstallPatternedImage(size_t size) { InstallImage(ToFileOrder(PatternedLogicalBytes(size))); }

    // Writes a file into this test's temporary folder and gives its path.
    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        if (tempDir.empty()) {
            char pattern[] = "/tmp/q64-app-XXXXXX";
            const char* made = mkdtemp(pattern);
            EXPECT_NE(made, nullptr);
            tempDir = made != nullptr ? made : "/tmp";
        }
        const std::string path = tempDir + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Runs the loop until it runs dry; a test that reads the quit message says so itself.
    void Pump() { ASSERT_TRUE(PumpProgram()) << "the quit message was read"; }

    void Press(uint32_t virtualKey, int character = -1) {
        PostKey(virtualKey, character);
        Pump();
    }
    void Command(int commandId) {
        PostCommand(commandId);
        Pump();
    }

    std::string Line(int line) { return GridLineText(WindowGrid(window), line); }
    GridWindowState State() { return WindowState(window); }

    Window* window = nullptr;
    std::unique_ptr<GuardedImage> image;
    std::string tempDir;
};
