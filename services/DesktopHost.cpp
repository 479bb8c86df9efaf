/*
 * Ties the exit request to the game's own confirmation card. Registration files exitPopup under
 * the class name, method name and signature that ObjClass::exitGame calls with, so both sides have
 * to keep using the same three constants.
 */
#include "services/DesktopHost.h"

#include "app/GameState.h"
#include "engine/automation/Trace.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "screens/ExitCard.h"
#include "services/ObjClass.h"

namespace services {

namespace {

void exitPopup() {
    vt::Trace::instance().write("host", vt::JsonObject().add("call", ObjClass::kExitMethod));
    vt::Platform& platform = vt::Platform::current();
    // The trace line is already written, so a headless run still shows the request without
    // building a card.
    if (platform.isHeadless()) return;
    vt::Scene* scene = vt::Director::instance().runningScene();
    if (scene) screens::ExitCard::showOver(*scene, [] { vt::Platform::current().quit(); });
}

} // namespace

void registerDesktopHost() {
    vt::HostMethods::instance().registerMethod(AppActivityClassName, ObjClass::kExitMethod,
                                               ObjClass::kExitSignature, exitPopup);
}

} // namespace services
