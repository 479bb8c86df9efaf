#include "CraftApp.h"

#include "app/ChildDrawings.h"
#include "app/GameState.h"
#include "app/GrownUpsChoices.h"
#include "app/Language.h"
#include "app/Shelf.h"
#include "crafts/Exp_4Drawings.h"
#include "engine/audio/Audio.h"
#include "engine/automation/Dump.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/settings/Settings.h"
#include "engine/settings/WebFolderStore.h"
#include "screens/Splace_Screen.h"
#include "services/DesktopHost.h"
#include "services/ServicesBridge.h"

#include <filesystem>

namespace {

constexpr const char* kFirstTimeLaunchKey = "FirstTimeLaunch";
constexpr const char* kViewIndicationKey = "toViewIndication";

void writeFirstStartSettings() {
    vt::Settings& settings = vt::Settings::instance();
    // A key that was never stored reads as false, so both flags are written on the first launch
    // and left alone afterwards.
    if (settings.getBool(kFirstTimeLaunchKey, false)) return;
    // One write, so that a stop in between cannot keep the first flag without the other.
    settings.setBool(kFirstTimeLaunchKey, true);
    settings.setBool(kViewIndicationKey, true);
    settings.flush();
}

// The shelf lives in the data folder; a run given a settings folder of its own (a test, a
// demonstration) keeps its shelf there too.
std::filesystem::path shelfFolder(const std::string& programName) {
    const std::string settingsFolder = vt::Settings::instance().folder();
    if (settingsFolder.empty() || settingsFolder == vt::Settings::defaultFolder(programName))
        return game::Shelf::defaultFolder(programName);
    return settingsFolder;
}

#if defined(__EMSCRIPTEN__)
// The page's file system forgets everything on a reload: the shelf and the drawings live in the
// page's storage too.
void keepInPageStorage(const std::filesystem::path& shelf) {
    static vt::WebFolderStore shelfStore(shelf.string(), game::Shelf::kFileName);
    static vt::WebFolderStore drawingsStore(crayons::drawingsFolder().string(), ".png");
    shelfStore.restore();
    drawingsStore.restore();
    game::Shelf::instance().setWriteListener([](const std::filesystem::path&) { shelfStore.mirror(); });
    game::Shelf::instance().setFinishListener([] { drawingsStore.mirror(); });
    game::setDrawingsChangedListener([] { drawingsStore.mirror(); });
}
#endif

void openShelf(const std::string& programName) {
    const std::filesystem::path folder = shelfFolder(programName);
#if defined(__EMSCRIPTEN__)
    keepInPageStorage(folder);
#endif
    game::Shelf::instance().open(folder);
}

vt::View& takeOrCreateView() {
    vt::Director& director = vt::Director::instance();
    // A view the director already holds is kept as it is; the title goes only to a newly created
    // one.
    if (!director.view()) director.setView(vt::View::create(CraftApp::kViewTitle));
    return *director.view();
}

} // namespace

vt::SurfaceBits CraftApp::surfaceBits() const {
    return vt::SurfaceBits{8, 8, 8, 8, 24, 8};
}

bool CraftApp::applicationDidFinishLaunching() {
    services::registerDesktopHost();
    vt::setStateProvider(game::gameStateJson);

    services::startAnalytics();
    services::startPushNotifications();
    writeFirstStartSettings();
    game::startLanguage();
    openShelf(programName());
    game::setDrawingsFolderSource([] { return crayons::drawingsFolder(); });

    vt::View& view = takeOrCreateView();
    isIphon5 = true;
    Scale_XY = 0.8f;
    view.setDesignResolution(1024, 768, vt::ResolutionPolicy::ExactFit);

    vt::Audio::instance().playMusic(kMusicFile, true);
    vt::Audio::instance().setMusicVolume(game::musicOnVolume());
    if (game::effectsLevel() < 1) vt::Audio::instance().setEffectsVolume(game::effectsOnVolume());

    vt::Director& director = vt::Director::instance();
    director.setDisplayStats(false);
    director.setFrameInterval(1.0 / 60);
    // Nothing is ever popped, so a scene pushed over can never show again: let it go once covered.
    director.setKeepCoveredScenes(false);
    director.runWithScene(Splace_Screen::createScene());
    return true;
}

void CraftApp::applicationDidEnterBackground() {
    vt::Director::instance().pause();
}

void CraftApp::applicationWillEnterForeground() {
    vt::Director::instance().resume();
}
