#pragma once
// The engine's own demonstration: sprites, an action sequence, a particle burst, a label and a
// button that plays a sound. Shown by `vorlentide --demo`; the runner tests play it.

#include "engine/platform/Application.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace vt {

class DemoLayer : public Layer {
  public:
    static std::shared_ptr<Scene> createScene();
    bool init();
    void dumpMembers(JsonObject& out) const override;
    int presses() const { return presses_; }

  private:
    void onButton();
    int presses_ = 0;
    class ParticleSystem* burst_ = nullptr;
    class Label* caption_ = nullptr;
};

class DemoApp : public Application {
  public:
    std::string programName() const override { return "engine-demo"; }
    bool applicationDidFinishLaunching() override;
};

} // namespace vt
