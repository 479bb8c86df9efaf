#pragma once
// The showpiece from a tissue-paper tube: the tube on the table, six ring lines marked and cut (each
// ring flies to the pile), the last part painted and wrapped in duct tape and decorative tape, then
// the seven rolls set into a honeycomb, glued joint by joint, and a toy set into each roll.

#include "activity/ActivityLayer.h"

#include <array>

class Exp_6 : public ActivityLayer {
  public:
    static constexpr int kRings = 6;
    static constexpr int kRolls = 7;

    Exp_6();
    static std::shared_ptr<vt::Scene> createScene(vt::Sprite* picture);

    // The six cut rings in the pile turn into taped rolls.
    void setTexture();

  protected:
    void buildCraft() override;
    void craftTouchBegan() override;
    void craftTouchMoved(const vt::Touch& touch) override;
    void craftTouchEnded() override;
    void dumpCraftMembers(vt::JsonObject& out) const override;

  private:
    // One pass along a ring line, with the marker or the scissors.
    struct RingTool {
        vt::Sprite* tool;
        vt::Vec2 tip;
        float labelDrop;
        int& line;
    };

    void buildPanel();
    void buildTube();
    void buildHoneycomb();
    std::vector<StepRow> stepTable();

    StepRow placeTube();
    StepRow pickMarker();
    StepRow pickScissors();
    StepRow paintRoll();
    StepRow pickTapeRoll();
    StepRow wrapDecoTape();

    // Phases 1 and 2.
    void setUpLine(int line, bool fromPick);
    void traceRing(const RingTool& ring, const vt::Touch& touch);
    void passCheckpoints(const RingTool& ring);
    void ringMarked(int line);
    void ringCut(int line);
    void nextLine(int& line);
    void stopLineHint();
    // Phases 3 and 4.
    void rubPaint();
    void paintDone();
    void tapeOnStrip();
    void decoTapeWraps();
    // Sends a tool off the right edge; it is no longer held.
    void leaveRight(vt::Node* tool, double wait, double seconds, std::function<void()> then = {});

    // Phases 6 to 8.
    void pressNext();
    bool pickRoll();
    bool pickGun();
    bool pickToy();
    void dragRoll();
    void dragGun();
    void dragToy();
    void rollPlaced(vt::Sprite* roll);
    void jointGlued();
    void glueSpot();
    void allSpotsGlued();
    void toyPlaced(vt::Sprite* toy);
    bool releaseRoll();
    bool releaseGun();
    bool releaseToy();
    void hintAboveFirstRoll();

    int markLine = 1;
    int cutLine = 1;
    int rollSlot = 1;
    int heldRoll = 1;
    bool gluePending = false;
    int glueJoint = 1;
    int toyIndex = 1;
    int heldToy = 1;

    vt::Sprite* decoTape = nullptr;
    vt::Sprite* scissorsTool = nullptr;
    vt::Sprite* brushTool = nullptr;
    vt::Sprite* glueGun = nullptr;
    vt::Sprite* tapeRoll = nullptr;
    vt::Sprite* tubeIcon = nullptr;
    vt::Sprite* paintedRoll = nullptr;
    vt::Sprite* tapeStrip = nullptr;
    vt::Sprite* glueDot = nullptr;
    vt::Sprite* markerTool = nullptr;
    vt::Sprite* tubeSprite = nullptr;
    // Indexed from 0 here; the dump names count from 1.
    std::array<vt::Sprite*, kRings> guideLines{};
    std::array<vt::Sprite*, kRings> cutPieces{};
    std::array<vt::Sprite*, kRolls> rolls{};
    std::array<vt::Sprite*, kRolls> assemblyStages{};
    std::array<vt::Sprite*, kRolls> toys{};
    std::array<vt::Sprite*, kRolls> toyGlueDots{};
    std::array<vt::Sprite*, kRolls> glueSpotCircles{};
    vt::Sprite* lineHint = nullptr;
    vt::Sprite* nextButton = nullptr;
};
