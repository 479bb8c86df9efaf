/*
 * Sets up the soccer ground craft and routes its touches. buildCraft resets the counters, creates
 * the panel, the box and two popups' worth of sprites, mostly hidden, and then installs the steps.
 * After that the phase number decides what a touch means: craftTouchBegan lets the step table
 * pick, and craftTouchMoved drags and then calls the check that belongs to the phase, such as
 * taping, gluing, cutting or fitting pieces.
 */
#include "crafts/Exp_3.h"

#include "app/GameState.h"
#include "crafts/Exp_3Layout.h"
#include "engine/actions/Action.h"
#include "engine/audio/Audio.h"
#include "engine/automation/Json.h"

using namespace soccer;

namespace {

ActivitySettings soccerGroundSettings() {
    ActivitySettings s;
    s.project = 4;
    return s;
}

// One picture of a numbered family ("Exp_Straw_" 2 is "Exp_Straw_2.png").
std::string numbered(const char* stem, size_t k) {
    return stem + std::to_string(k) + ".png";
}

// Builds the sprite names for list entries. Callers pass k + 1, so the first entry, at index 0, is
// named "tapeStrips[1]".
std::string member(const char* name, size_t k) {
    return std::string(name) + "[" + std::to_string(k) + "]";
}

} // namespace

Exp_3::Exp_3() : ActivityLayer(soccerGroundSettings()) {}

std::shared_ptr<vt::Scene> Exp_3::createScene(vt::Sprite* picture) {
    return createSceneOf<Exp_3>(picture);
}

void Exp_3::buildCraft() {
    // Counting starts afresh here, before any step can run.
    selectedIndex = 1;
    placedCount = 0;
    cutCount = 0;
    buildPanel();
    buildBox();
    buildStripsPopup();
    buildCommonNodes();
    buildField();
    buildStrawPopup();
    // Installed last, when the builders above have made their sprites.
    setSteps(stepTable());
}

void Exp_3::buildPanel() {
    panelCloseBox = addSprite("panelCloseBox", "Exp_3_Panel_close-box.png", kCloseBoxHome);
    panelTape = addSprite("panelTape", "Exp_3_Panel_Tape-roll.png", kTapeHome);
    panelBall = addSprite("panelBall", "Exp_3_Panel_Ball.png", kBallHome);
    panelGreenPaper = addSprite("panelGreenPaper", "Exp_3_Panel_Green-paper.png", kGreenPaperHome);
    panelWhitePaper = addSprite("panelWhitePaper", "Exp_3_Panel_White-Paper.png", {607, 628});
    panelGlueGun = addSprite("panelGlueGun", "Exp_3_Panel_Gun.png", kGlueGunHome);
    panelStraw = addSprite("panelStraw", "Exp_3_Panel_Straw.png", {376, 683});
}

// The box starts with its decorations already in their final spots but invisible, so later steps
// need only reveal them.
void Exp_3::buildBox() {
    pizzaBox = addParkedSprite("pizzaBox", "Exp_3_Close-box_big.png");
    boxSign = addSprite("boxSign", "Exp_3_Sign.png", {530, 274}, 10);
    boxSign->setVisible(false);
    for (size_t k = 0; k < kTapeSpots.size(); ++k) {
        // Sprite name and picture share the number k + 1: the first strip is "tapeStrips[1]" and
        // shows Exp_3_Shape1.png.
        tapeStrips.push_back(
            addSprite(member("tapeStrips", k + 1), numbered("Exp_3_Shape", k + 1), kTapeSpots[k], 10));
        tapeStrips.back()->setVisible(false);
    }
    greenRoll = addSprite("greenRoll", "Exp_3_Green_Ani_1.png", {515, 268}, 10);
    greenRoll->setVisible(false);
    // Four rings are made at the box's centre and then moved onto the tape spots by the next loop.
    // That loop indexes glueRings by kTapeSpots, so the spots must never outnumber the rings.
    for (size_t k = 0; k < 4; ++k) {
        vt::Sprite* ring = addSprite(member("glueRings", k + 1), "HintCircle.png", kBoxCentre, 200000);
        ring->setScale(0.8f * game::designScaleX(), 0.8f * game::designScaleY());
        ring->setVisible(false);
        glueRings.push_back(ring);
    }
    for (size_t k = 0; k < kTapeSpots.size(); ++k)
        place(glueRings[k], kTapeSpots[k]);
    for (size_t k = 0; k < kGlueDots.size(); ++k) {
        glueDots.push_back(addSprite(member("glueDots", k + 1), "Exp_3_Box_Glue.png", kGlueDots[k], 200000));
        glueDots.back()->setVisible(false);
    }
    for (size_t k = 0; k < kGoalHomes.size(); ++k) {
        goalStraws.push_back(
            addSprite(member("goalStraws", k + 1), "Exp_3_Straw-Joint.png", kGoalHomes[k], 2));
        goalStraws.back()->setVisible(false);
    }
}

// This popup is hidden by scale 0, not by visibility, so opening it means giving its parts a
// scale; making them visible would change nothing.
void Exp_3::buildStripsPopup() {
    popupDimmer = addSprite("popupDimmer", "Ex2_1_Black_Screen.png", {512, 384}, 510);
    popupDimmer->setOpacity(180);
    popupDimmer->setScale(0);
    popupPanel = addSprite("popupPanel", "Exp_2_2Pop_up.png", kPopupCentre, 510);
    popupPanel->setScale(0);
    for (size_t k = 0; k < kStripSpots.size(); ++k) {
        paperStrips.push_back(addSprite(member("paperStrips", k + 1),
                                        numbered("Exp_3_Cut_Paper_Join_", k + 1), kStripSpots[k], 510));
        paperStrips.back()->setScale(0);
    }
    // Layer 515 keeps the scissors above the paper strips and panel on 510.
    scissors = addSprite("scissors", "Ex1_Scissor_1.png", kScissorsHome, 515);
    scissors->setRotation(50);
    // Held so that the blade tips, turned by 50°, lie where the probe is: 100 above the finger.
    scissors->setAnchorPoint(kScissorsGrip);
    scissors->setScale(0);
}

void Exp_3::buildCommonNodes() {
    addToolHint(10000, Spot{168, 579});
    addTargetCircle(5000);
    // The circle pulses between 90% and 100% of design size, 0.1 s each way, so five times a
    // second. The action is endless and started once here.
    targetCircle->runAction(vt::repeatForever(
        vt::sequence(vt::scaleTo(0.1, 0.9f * game::designScaleX(), 0.9f * game::designScaleY()),
                     vt::scaleTo(0.1, game::designScaleX(), game::designScaleY()))));
    addTipProbe(0.2f, 200);
    addStarBurst(2000000);
    addFinaleBurst();
    addDrawSurface(510);
    // The layer is far above the popup's 510, so the checkpoints are not covered by the paper they
    // lie on.
    addCheckpoints(10, "HintCircle.png", 0.2f, 1000000);
    // The checkpoints begin on the first cutting line.
    placeCheckpoints(kCutLines[0]);
}

void Exp_3::buildField() {
    for (size_t k = 0; k < kPieceSpots.size(); ++k) {
        // Pieces and slots draw from the same numbered pictures, so piece and slot with the same
        // index show the same shape. Pieces are at 0.8 of design size, slots at 0.9 and one layer
        // higher.
        const std::string file = numbered("Exp_3_Moving_Join_", k + 1);
        vt::Sprite* piece = addSprite(member("joinPieces", k + 1), file, kPieceSpots[k], 10);
        piece->setScale(0.8f * game::designScaleX(), 0.8f * game::designScaleY());
        piece->setVisible(false);
        joinPieces.push_back(piece);
    }
    for (size_t k = 0; k < kSlotSpots.size(); ++k) {
        const std::string file = numbered("Exp_3_Moving_Join_", k + 1);
        vt::Sprite* slot = addSprite(member("joinSlots", k + 1), file, kSlotSpots[k], 11);
        slot->setScale(0.9f * game::designScaleX(), 0.9f * game::designScaleY());
        slot->setVisible(false);
        joinSlots.push_back(slot);
    }
    shapeShadow = addSprite("shapeShadow", "Exp_3_shape_shadow.png", {515, 267}, 10);
    shapeShadow->setVisible(false);
}

// Unlike the strips popup, these parts keep their full scale and are hidden by visibility.
void Exp_3::buildStrawPopup() {
    for (size_t k = 0; k < kStrawShadowSpots.size(); ++k) {
        strawShadows.push_back(addSprite(member("strawShadows", k + 1), "Exp_3_Strow_drop_shadow.png",
                                         kStrawShadowSpots[k], 510));
        strawShadows.back()->setVisible(false);
    }
    for (size_t k = 0; k < kStrawHomes.size(); ++k) {
        popupStraws.push_back(
            addSprite(member("popupStraws", k + 1), numbered("Exp_Straw_", k + 1), kStrawHomes[k], 510));
        popupStraws.back()->setVisible(false);
    }
    for (size_t k = 0; k < kStrawJoinSpots.size(); ++k) {
        strawJoins.push_back(addSprite(member("strawJoins", k + 1), numbered("Exp_Joint_straw", k + 1),
                                       kStrawJoinSpots[k], 510));
        strawJoins.back()->setVisible(false);
    }
    flickHand = addSprite("flickHand", "Hand_Tool.png", kFlickHandStart, 22);
    // The hand is turned here once, so whoever shows it only has to move it.
    flickHand->setRotation(-110);
    flickHand->setVisible(false);
}

// --- touches ---

void Exp_3::craftTouchBegan() {
    // Remembered because pickStep itself may change the phase, and both tests below need the value
    // from before.
    const int before = phase;
    const bool picked = pickStep();
    // The white paper's tap ends the handler; any other step is followed by the two selection tests.
    if (picked && before == 4) return;
    // If the pick has just led into phase 21 or 50, the same touch is offered again so that it can
    // also select an item there. With an unchanged phase there is no second try, or one touch
    // would be picked twice.
    if (phase != before && (phase == 21 || phase == 50)) pickStep();
}

void Exp_3::craftTouchMoved(const vt::Touch& touch) {
    // The drag may move the phase on, so the choice below goes by the phase in which this movement
    // started.
    const int stepPhase = phase;
    // When dragStep reports false, none of the checks below may run.
    if (!dragStep(touch)) return;
    switch (stepPhase) {
    case 2:
        tapeWhereTouched();
        break;
    case 6:
        glueWhereTouched();
        break;
    case 20:
        // Called for each movement along the line; the cut is finished only when traceStroke
        // reports the stroke complete.
        if (traceStroke(kCutStroke, touch)) finishCut();
        break;
    // Phases 21 and 50 test the fit during the movement, so an item can settle before the finger
    // is lifted.
    case 21:
        layStripIfOnSlot();
        break;
    case 50:
        joinStrawIfInPlace();
        break;
    default:
        break;
    }
}

int Exp_3::topmostTouched(const std::vector<vt::Sprite*>& items) const {
    // Returns a position counted from 1, with 0 for no hit. The loop does not stop at the first
    // hit: a later child overwrites an earlier one, which gives the frontmost item as long as
    // children() runs from back to front. If items[0] and items[2] both lie under the finger and
    // items[2] comes later among the children, the result is 3.
    int topmost = 0;
    for (const auto& child : children())
        for (size_t k = 0; k < items.size(); ++k)
            if (child.get() == items[k] && items[k]->isVisible() && touchHits(items[k]))
                topmost = static_cast<int>(k + 1);
    return topmost;
}

void Exp_3::dumpCraftMembers(vt::JsonObject& out) const {
    // These are the values buildCraft resets to 1, 0 and 0.
    out.add("selectedIndex", selectedIndex);
    out.add("placedCount", placedCount);
    out.add("cutCount", cutCount);
}

// --- operations ---

void Exp_3::Scissor_Animation() {
    // The class name is required: this function hides the base one of the same name, so an
    // unqualified call with three arguments would not compile.
    ActivityLayer::Scissor_Animation(scissors, "Ex1_Scissor_1.png", "Ex1_Scissor_2.png");
}
