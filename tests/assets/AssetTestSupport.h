#pragma once
// Throw-away folders for tests that write files, and a scoped switch of the asset folder.

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace vt::testing {

// A w x h opaque picture whose red and green rise by `xStep` a pixel across and `yStep` down.
inline Image rampPicture(int w, int h, int xStep, int yStep, uint8_t blue) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y,
                           {static_cast<uint8_t>(x * xStep), static_cast<uint8_t>(y * yStep), blue, 255});
    return image;
}

class TempFolder {
  public:
    TempFolder() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = std::string("vt_") + (test ? test->test_suite_name() : "test") + "_" +
                                 (test ? test->name() : "") + "_" + std::to_string(::getpid());
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

    void write(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories((path_ / name).parent_path());
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }

  private:
    std::filesystem::path path_;
};

// Points the asset folder at a temporary folder for one test, quietly.
class ScopedAssetFolder : public TempFolder {
  public:
    ScopedAssetFolder() : previous_(Assets::instance().root()) {
        Assets::instance().setRoot(path().string());
        log::setQuiet(true);
    }
    ~ScopedAssetFolder() {
        Assets::instance().setRoot(previous_);
        log::setQuiet(false);
    }
    ScopedAssetFolder(const ScopedAssetFolder&) = delete;
    ScopedAssetFolder& operator=(const ScopedAssetFolder&) = delete;

    void writePng(const std::string& name, const Image& image) const {
        std::filesystem::create_directories((path() / name).parent_path());
        ASSERT_TRUE(savePng(file(name), image));
    }

  private:
    std::string previous_;
};

} // namespace vt::testing
