#pragma once
// The game's own leave-the-game question, drawn over the running scene: a dimmed backdrop that holds
// the scene's touches and keys, a board with the question, and a yes and a no button. The back key
// answers no. The desktop and the browser ask with it alike.

#include "app/Language.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"

#include <functional>

namespace screens {

class ExitCard : public vt::Layer {
  public:
    static constexpr int kZ = 2000000000;
    static constexpr const char* kQuestion = N_("Do you want to leave the game?");

    // Shows the question over `scene` unless it shows there already; `onYes` runs on yes.
    static ExitCard* showOver(vt::Scene& scene, std::function<void()> onYes);
    // The card over `scene`, if it shows.
    static ExitCard* over(vt::Scene& scene);

    explicit ExitCard(std::function<void()> onYes) : onYes_(std::move(onYes)) {}
    // Takes the card away and releases the scene's input; yes then runs `onYes`.
    void answer(bool yes);
    void onKeyReleased(vt::KeyCode code) override;
    void onExit() override;

  private:
    void build();

    std::function<void()> onYes_;
    vt::MenuItemImage* yesButton = nullptr;
    vt::MenuItemImage* noButton = nullptr;
};

} // namespace screens
