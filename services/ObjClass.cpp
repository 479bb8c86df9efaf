/*
 * Forwards the exit request to the host method registered for this class, name and signature.
 */
#include "services/ObjClass.h"

#include "app/GameState.h"
#include "engine/platform/Application.h"

void ObjClass::exitGame() {
    vt::HostMethods::instance().callStatic(AppActivityClassName, kExitMethod, kExitSignature);
}
