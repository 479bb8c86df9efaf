/*
 * Carries out script steps on the running game: touches and the back key go to the Director's
 * event dispatcher, as dumps and screenshots go to their writers.
 */
#include "engine/automation/DirectorScriptHost.h"

#include "engine/automation/Dump.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"

namespace vt {

namespace {
EventDispatcher& events() {
    return Director::instance().eventDispatcher();
}
} // namespace

void DirectorScriptHost::touchDown(Vec2 p) {
    events().touchDown(p);
}
void DirectorScriptHost::touchMove(Vec2 p) {
    events().touchMove(p);
}
void DirectorScriptHost::touchUp(Vec2 p) {
    events().touchUp(p);
}
void DirectorScriptHost::backKey() {
    events().key(KeyCode::Back);
}
void DirectorScriptHost::dump() {
    writeDumpEvent();
}

void DirectorScriptHost::shot(const std::string& name) {
    // Without a folder the shot is skipped and failed_ stays unset; only a screenshot that could
    // not be written sets it.
    if (shotsDir_.empty()) {
        log::warnOnce("no-shots-folder", "no --shots folder given: screenshots are skipped");
        return;
    }
    const std::string path = shotsDir_ + "/" + name + ".png";
    std::string error;
    if (!saveScreenshot(path, &error)) {
        log::warn("screenshot " + path + " not written: " + error);
        failed_ = true;
    }
}

} // namespace vt
