#include "engine/demo/DemoApp.h"
#include "engine/platform/Runner.h"

int main(int argc, char** argv) {
    vt::DemoApp app;
    return vt::runApplication(app, argc, argv);
}
