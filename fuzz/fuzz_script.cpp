// The script parser on arbitrary text; an accepted script is then played against a host that checks
// every touch point it is given.

#include "FuzzCheck.h"
#include "engine/automation/Script.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

bool nearAnyWindow(vt::Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::abs(p.x) <= 1e6f && std::abs(p.y) <= 1e6f;
}

class CheckingHost final : public vt::ScriptHost {
  public:
    void touchDown(vt::Vec2 p) override { check(p); }
    void touchMove(vt::Vec2 p) override { check(p); }
    void touchUp(vt::Vec2 p) override { check(p); }
    void backKey() override {}
    void dump() override {}
    void shot(const std::string& name) override {
        vt::fuzz::require(!name.empty() && name.find('/') == std::string::npos &&
                              name.find("..") == std::string::npos,
                          "a shot name cannot leave the shot folder");
    }

  private:
    static void check(vt::Vec2 p) {
        vt::fuzz::require(nearAnyWindow(p), "touch points are finite and bounded");
    }
};

void checkCommand(const vt::ScriptCommand& c) {
    vt::fuzz::require(std::isfinite(c.seconds) && c.seconds >= 0 && c.seconds <= 86400,
                      "times are finite and within a day");
    for (const vt::Vec2& p : c.points)
        vt::fuzz::require(nearAnyWindow(p), "points are finite and bounded");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = vt::parseScript(text, "fuzz.txt", &error);
    if (!script) {
        vt::fuzz::require(error.rfind("fuzz.txt:", 0) == 0, "a refused script names the file and line");
        vt::fuzz::require(error.size() < 400, "an error line stays short");
        return 0;
    }
    for (const vt::ScriptCommand& c : script->commands)
        checkCommand(c);
    // A minute a frame keeps the longest wait to 1440 frames; the cap bounds a script of many.
    CheckingHost host;
    vt::ScriptPlayer player(std::move(*script), host, 60.0);
    for (int frame = 0; frame < 20000 && player.beginFrame(); ++frame) {
    }
    return 0;
}
