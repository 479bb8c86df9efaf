#pragma once
// The application object: the start-up sequence and the background/foreground notices.

#include "engine/platform/Application.h"

class CraftApp : public vt::Application {
  public:
    static constexpr const char* kViewTitle = "Vorlentide";
    static constexpr const char* kProgramName = "vorlentide";
    static constexpr const char* kMusicFile = "brimble_bg.mp3";
    static constexpr float kMusicVolume = 0.15f;

    std::string programName() const override { return kProgramName; }
    std::string displayName() const override { return kViewTitle; }
    // The menu entry's StartupWMClass and the icon of the packaged asset folder.
    std::string windowClass() const override { return "org.vorlentide.Vorlentide"; }
    std::string windowIconFile() const override { return "vorlentide_icon.png"; }
    std::string missingAssetsAdvice() const override {
        return "Install them again: on Debian, sudo apt install --reinstall vorlentide-data.\n"
               "Or name their folder: vorlentide --assets DIR.";
    }
    vt::SurfaceBits surfaceBits() const override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
