// The program's own flag for where the child's drawings go: played through the real program.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Spawns the built program without a window, lets it play a script with its drawings and settings
// folders set by flags, then expects a normal exit with code 0 and exactly one PNG in the drawings
// folder.
TEST(DrawingsFlag, TheCrayonDrawingGoesToTheFolderTheFlagNames) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path folder =
        fs::temp_directory_path() / ("vorlentide_drawings_flag_" + std::to_string(getpid()));
    fs::remove_all(folder);
    const std::string drawings = (folder / "kept").string();
    const std::string settings = (folder / "settings").string();
    // The list must end in a null pointer, and the named strings must outlive the spawn because
    // only their character pointers are stored here.
    const char* argv[] = {VT_BINARY_DIR "/vorlentide",
                          "--headless",
                          "--script",
                          VT_SOURCE_DIR "/scripts/playthrough_exp4.txt",
                          "--drawings",
                          drawings.c_str(),
                          "--settings",
                          settings.c_str(),
                          nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(drawings))
        kept += entry.path().extension() == ".png";
    EXPECT_EQ(kept, 1);
    fs::remove_all(folder);
}

} // namespace
