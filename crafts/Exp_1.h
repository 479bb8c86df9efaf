#pragma once
// The photo frame from a jar cap: jar on the table, cap off, photograph down, cap on it, trace around
// the cap, cut the photograph, cardboard down and cut, glue, stick, glue the cap, press it all in.

#include "activity/ActivityLayer.h"

class Exp_1 : public ActivityLayer {
  public:
    Exp_1();
    static std::shared_ptr<vt::Scene> createScene(vt::Sprite* picture);

    void Screen_Replace();

  protected:
    void buildCraft() override;
    void exitActivity() override { Screen_Replace(); }

  private:
    void buildPanel();
    void buildTable();
    std::vector<StepRow> stepTable();

    StepRow bringJar();
    StepRow capAside();
    StepRow layPhoto();
    StepRow capOnPhoto();
    StepRow traceAroundCap();
    StepRow cutPhoto();
    StepRow layCardboard();
    StepRow cutCardboard();
    StepRow glueCardboard();
    StepRow stickPhoto();
    StepRow glueCap();
    StepRow pressIntoCap();

    void startCutting();
    // Scissors back in their place (or off the edge) once a cut is done.
    DropRow cutDone(int nextPhase, Spot nextHint, std::function<void()> pieces);
    ReleaseRow scissorsBack(std::optional<int> tagAfter, Hint hint);
    void smearGlue(vt::Vec2 stickAt, vt::Vec2 markAt, int markZ, vt::Vec2 stickAway);

    vt::Sprite* jarPanel = nullptr;
    vt::Sprite* cardboardPanel = nullptr;
    vt::Sprite* pencil = nullptr;
    vt::Sprite* glueStick = nullptr;
    vt::Sprite* scissors = nullptr;
    vt::Sprite* photoPanel = nullptr;
    vt::Sprite* openJar = nullptr;
    vt::Sprite* tableJar = nullptr;
    vt::Sprite* jarCap = nullptr;
    vt::Sprite* photoCopy = nullptr;
    vt::Sprite* photo = nullptr;
    vt::Sprite* capOutline = nullptr;
    vt::Sprite* cardboardPiece = nullptr;
    vt::Sprite* glueMark = nullptr;
};
