#pragma once
// The first scene of every run: two full-screen pictures for 4 s, then the main screen.

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <memory>

class Splace_Screen : public vt::Layer {
  public:
    static constexpr double kShowSeconds = 4.0;

    static std::shared_ptr<vt::Scene> createScene();
    bool init();
    void Goto_MainScreen();

  private:
    vt::Sprite* splashBackground = nullptr;
    vt::Sprite* splashPicture = nullptr;
};
