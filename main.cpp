#include "CraftApp.h"
#include "crafts/CraftRegistry.h"
#include "crafts/Exp_4Drawings.h"
#include "engine/core/Log.h"
#include "engine/demo/DemoApp.h"
#include "engine/platform/Runner.h"

#include <memory>
#include <string>
#include <vector>

namespace {
// The process's only application object; a new one replaces (and destroys) the one before.
std::unique_ptr<vt::Application>& applicationObject() {
    static std::unique_ptr<vt::Application> app;
    return app;
}
} // namespace

int main(int argc, char** argv) {
    // `--demo` shows the engine's own demonstration scene instead of the game; `--drawings DIR` keeps
    // the child's crayon drawings there instead of the data folder.
    std::vector<const char*> args;
    bool demo = false;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i > 0 && arg == "--demo") {
            demo = true;
        } else if (i > 0 && arg == "--drawings" && i + 1 < argc) {
            crayons::setDrawingsFolder(argv[++i]);
        } else {
            args.push_back(argv[i]);
        }
    }
    if (demo) {
        vt::DemoApp app;
        return vt::runApplication(app, static_cast<int>(args.size()), args.data());
    }
    vt::log::debug("main", "Vorlentide starting");
    crayons::recoverDrawings();
    crafts::registerAll();
    applicationObject() = std::make_unique<CraftApp>();
    const int code = vt::runApplication(*applicationObject(), static_cast<int>(args.size()), args.data());
    applicationObject().reset();
    return code;
}
