#include "services/DesktopHost.h"

#include "app/GameState.h"
#include "engine/automation/Trace.h"
#include "engine/platform/Application.h"
#include "services/ObjClass.h"

namespace services {

namespace {

void exitPopup() {
    vt::Trace::instance().write("host", vt::JsonObject().add("call", ObjClass::kExitMethod));
    vt::Platform& platform = vt::Platform::current();
    if (platform.isHeadless()) return;
    if (platform.confirm("Vorlentide", "Do you want to leave the game?", "Yes", "No")) platform.quit();
}

} // namespace

void registerDesktopHost() {
    vt::HostMethods::instance().registerMethod(AppActivityClassName, ObjClass::kExitMethod,
                                               ObjClass::kExitSignature, exitPopup);
}

} // namespace services
