// The soccer ground's steps, in the order the child makes them.

#include "crafts/Exp_3.h"
#include "crafts/Exp_3Layout.h"

#include "app/GameState.h"
#include "engine/actions/Action.h"
#include "engine/audio/Audio.h"

using namespace soccer;

namespace {

// A numbered item (from 1), or null when the number lies outside the list.
vt::Sprite* numberedItem(const std::vector<vt::Sprite*>& items, int number) {
    // The number can lie outside the list: selectedIndex is set to 0 once the straws are joined.
    // With five items, 1 gives items[0] and 5 gives items[4], while 0 and 6 give null, which the
    // callers take as nothing to do.
    if (number < 1 || number > static_cast<int>(items.size())) return nullptr;
    return items[static_cast<size_t>(number - 1)];
}

} // namespace

// Each row copies the sprite pointers it names as it is built, so the sprites must exist before
// this runs. The phases go 0 to 4, then 20 and 21 for cutting and laying the strips, 5, 50 for
// joining the straws, and 6 to 9.
std::vector<StepRow> Exp_3::stepTable() {
    std::vector<StepRow> rows{placeBox(),           openBox(),        tapeBox(),
                              lineWithGreenPaper(), takeWhitePaper(), cutStrip()};
    for (int piece = 5; piece >= 1; --piece)
        rows.push_back(layStrip(piece));
    rows.push_back(takeStraws());
    for (int straw = 4; straw >= 1; --straw)
        rows.push_back(joinStraw(straw));
    rows.push_back(glueBox());
    rows.push_back(placeGoal(1));
    rows.push_back(placeGoal(2));
    rows.push_back(putInBall());
    return rows;
}

// The finger picks the panel picture, but what it drags is the big pizzaBox, and tag 1 on that box
// marks it as held. Letting go too early clears the tag and puts the z-order back to 1.
StepRow Exp_3::placeBox() {
    return {.phase = 0,
            .pick = panelCloseBox,
            .form = PickForm::dragCopy(pizzaBox, 200),
            .label = N_("Empty Pizza Box"),
            .onPick = [this] { pizzaBox->setTag(1); },
            .held = hasTag(pizzaBox, 1),
            .labelOffset = vt::Vec2{0, -200},
            .target = kBoxCentre,
            .drop = {.placeOnTarget = {pizzaBox},
                     .placedZ = 1,
                     .hint = Hint{1, {530, 106}},
                     .nextPhase = 1,
                     .also = [this] { boxSign->setVisible(true); }},
            .release = ReleaseRow{
                .form = ReleaseRow::Form::FlyOffTop, .hint = Hint{0.5, {168, 579}}, .also = [this] {
                    pizzaBox->setTag(0);
                    pizzaBox->setLocalZOrder(1);
                }}};
}

// The box opens when the finger that touched it lifts, wherever it lifts.
StepRow Exp_3::openBox() {
    // With no target there is no drop, so the release itself carries the step on to phase 2. Tag 3
    // keeps this hold apart from the drag in placeBox, which looks for tag 1 on the same sprite.
    return {.phase = 1,
            .pick = pizzaBox,
            .onPick = [this] { pizzaBox->setTag(3); },
            .held = hasTag(pizzaBox, 3),
            .release = ReleaseRow{.tagAfter = 0, .hint = Hint{0.5, {324, 528}}, .also = [this] {
                                      boxSign->setVisible(false);
                                      pizzaBox->setLocalZOrder(1);
                                      pizzaBox->setTexture("Exp_3_Open-Box.png");
                                      burstAt(positionOf(pizzaBox));
                                      phase = 2;
                                  }}};
}

StepRow Exp_3::tapeBox() {
    return {.phase = 2,
            .pick = panelTape,
            .form = PickForm::holdItem(1, 200),
            .label = N_("Duct Tape"),
            .onPick =
                [this] {
                    nameLabel->setLocalZOrder(200);
                    // The first two glue rings double as tape marks. A ring with tag 1 already has
                    // its strip, so picking the tape up again shows only what is left: with ring 0
                    // done, just ring 1 appears.
                    for (size_t k = 0; k < tapeStrips.size(); ++k)
                        glueRings[k]->setVisible(glueRings[k]->tag() != 1);
                },
            .labelOffset = vt::Vec2{0, -100},
            .release = ReleaseRow{.form = ReleaseRow::Form::Move,
                                  .home = kTapeHome,
                                  .seconds = 0.1,
                                  .tagAfter = 0,
                                  .hint = Hint{0.5, {324, 528}},
                                  .also = [this] {
                                      panelTape->setLocalZOrder(1);
                                      for (size_t k = 0; k < tapeStrips.size(); ++k)
                                          glueRings[k]->setVisible(false);
                                  }}};
}

void Exp_3::tapeWhereTouched() {
    for (size_t k = 0; k < tapeStrips.size(); ++k) {
        vt::Sprite* ring = glueRings[k];
        // A ring is hidden once it is taped, and also when the tape is let go, so neither case can
        // set off another burst. The break limits one call to one strip.
        if (!ring->isVisible() || !probeMeets(ring)) continue;
        ring->setVisible(false);
        ring->setTag(1);
        burstAt(positionOf(tapeStrips[k]));
        tapeStrips[k]->setVisible(true);
        break;
    }
    if (glueRings[0]->tag() == 1 && glueRings[1]->tag() == 1) finishTaping();
}

// The phase moves on at once while the pictures catch up over 1.5 seconds: the tape waits 1 and
// takes 0.5 to leave, and the box changes its picture at 1.5. Input is off for just as long, so
// the green paper cannot be picked before the box is ready.
void Exp_3::finishTaping() {
    phase = 3;
    hideNameLabel();
    inputOffFor(1.5);
    panelTape->runAction(vt::sequence(vt::delay(1), moveToPoint(0.5, {-300, finger().y})));
    pizzaBox->runAction(
        vt::sequence(vt::delay(1.5), vt::call([this] { pizzaBox->setTexture("Exp_3_Tape_box.png"); })));
    hintAfter(1.5, {790, 618});
    // The same rings mark the glue spots later. If rings 0 and 1 kept tag 1, glueBox would show
    // only two of the four, and glueWhereTouched would finish after two dots.
    for (vt::Sprite* ring : glueRings)
        ring->setTag(0);
}

StepRow Exp_3::lineWithGreenPaper() {
    return {
        .phase = 3,
        .pick = panelGreenPaper,
        .form = PickForm::holdItem(1, 200),
        .label = N_("Green Paper"),
        .labelOffset = vt::Vec2{0, -110},
        .target = vt::Vec2{260, 267},
        .drop = {.placeOnTarget = {panelGreenPaper},
                 .input = InputGate::offFor(3.8),
                 .hint = Hint{3.8, {634, 547}},
                 .nextPhase = 4,
                 .also =
                     [this] {
                         // The paper's times add up to the 3.8 seconds that input is off: 0.3 of
                         // pause, 3 to cross the box from x 260 to 777, and 0.5 to leave on the
                         // right. The box turns green at 3.5, when the paper is already 0.2 into
                         // its way out.
                         greenRoll->setVisible(true);
                         greenRoll->runAction(vt::animate({"Exp_3_Green_Ani_1.png", "Exp_3_Green_Ani_2.png",
                                                           "Exp_3_Green_Ani_3.png", "Exp_3_Green_Ani_4.png"},
                                                          1.1));
                         panelGreenPaper->setTexture("Exp_3_moving_Roll.png");
                         panelGreenPaper->runAction(vt::sequence(vt::delay(0.3), moveToPoint(3, {777, 277}),
                                                                 moveToPoint(0.5, {1500, finger().y})));
                         pizzaBox->runAction(vt::sequence(vt::delay(3.5), vt::call([this] {
                                                              starBurst->setPosition(greenRoll->position());
                                                              particle();
                                                              pizzaBox->setTexture("Exp_3_Green_box.png");
                                                          })));
                     }},
        .release = ReleaseRow{.form = ReleaseRow::Form::Move,
                              .home = kGreenPaperHome,
                              .seconds = 0.1,
                              .tagAfter = 0,
                              .hint = Hint{0.5, {790, 618}},
                              .also = [this] { panelGreenPaper->setVisible(true); }}};
}

// --- the strips popup ---

StepRow Exp_3::takeWhitePaper() {
    return {.phase = 4, .pick = panelWhitePaper, .onPick = [this] {
                panelWhitePaper->setTag(1);
                panelWhitePaper->setVisible(false);
                openPopup();
                for (vt::Sprite* strip : paperStrips)
                    popOpen({strip});
                popOpen({scissors});
                phase = 20;
                hintAfter(0.5, {81, 332});
            }};
}

// The same dimmer and panel serve the strips and, later, the straws. Both are closed by a scale of
// 0, not by hiding, so giving them a scale again is enough to bring them back.
void Exp_3::openPopup() {
    // The backdrop is a full-screen picture, widened with the layout like the pause menu's dimmer.
    popupDimmer->setScale(game::designScaleX() * (isIphon5 ? game::kWideFill : 1.0f), game::designScaleY());
    popOpen({popupPanel});
}

StepRow Exp_3::cutStrip() {
    return {.phase = 20,
            // Only while the popup is open: its closed scale is 0.
            .pick = scissors,
            .pickIf =
                [this] {
                    // The comparison is exact, so the scissors can be taken only when they stand
                    // at full design size.
                    return scissors->scaleX() == game::designScaleX() &&
                           scissors->scaleY() == game::designScaleY();
                },
            .form = PickForm::holdItem(1, 515),
            .startsLine = true,
            .onPick =
                [this] {
                    startCutSound();
                    Scissor_Animation();
                    // Beside the strip, so that its cut line stays in view.
                    toolHint->setTexture(kSideHand);
                    // cutCount is the number of strips already cut, so it is also the index of the
                    // next: after two cuts the hand and the line go to entry 2 of both lists. It
                    // stays below 5 here because the fifth cut moves the phase on to 21.
                    toolHint->setPosition(paperStrips[static_cast<size_t>(cutCount)]->position());
                    placeCheckpoints(kCutLines[static_cast<size_t>(cutCount)]);
                },
            .probeOffset = kCutStroke.tipOffset,
            // The scissors keep their tag: a later drag anywhere moves them again.
            .release = ReleaseRow{.form = ReleaseRow::Form::Move,
                                  .home = kScissorsHome,
                                  .hint = Hint{0.5, {81, 332}},
                                  .dropsLine = true,
                                  .stopsEffects = true,
                                  .stopsItemActions = true}};
}

// The count goes up first, so the strip just cut is at cutCount - 1. It waits 0.5 seconds and
// flies for 1; the scissors start home at 1.5, as it is gone, and arrive at 2.5. The next hint
// comes at 3, when input returns.
void Exp_3::finishCut() {
    inputOffFor(3);
    requestTouchDisable(1.5, 1.5);
    ++cutCount;
    vt::Audio::instance().stopAllEffects();
    vt::Sprite* strip = paperStrips[static_cast<size_t>(cutCount - 1)];
    burstAt(positionOf(strip));
    clearStrokes();
    strip->runAction(vt::sequence(vt::delay(0.5), moveToPoint(1, kStripGone)));
    if (cutCount < static_cast<int>(paperStrips.size())) {
        scissors->runAction(vt::sequence(vt::delay(1.5), moveToPoint(1, kScissorsHome),
                                         vt::call([this] { scissors->stopAllActions(); })));
        hintAfter(3, {81, 332});
        return;
    }
    closeStripsPopup();
}

// The phase is 21 from this moment, but the loose pieces are shown only when the popup folds a
// second later. finishCut has already switched input off for 3 seconds, which covers that gap.
void Exp_3::closeStripsPopup() {
    runAction(vt::sequence(vt::delay(1), vt::call([this] {
                               popupDimmer->setScale(0);
                               popupPanel->setScale(0);
                               for (vt::Sprite* strip : paperStrips)
                                   strip->setScale(0);
                               for (vt::Sprite* piece : joinPieces)
                                   piece->setVisible(true);
                               shapeShadow->setVisible(true);
                           })));
    scissors->runAction(vt::sequence(vt::delay(1), moveToPoint(1, {-200, finger().y}), vt::call([this] {
                                         scissors->stopAllActions();
                                         scissors->setVisible(false);
                                     })));
    hintAfter(1, {91, 574});
    phase = 21;
}

// --- the field lines ---

StepRow Exp_3::layStrip(int piece) {
    // Pieces count from 1 and the lists from 0, so piece 5 is joinPieces[4] and belongs on
    // joinSlots[4]. The pieces lie close together, so one touch can hit several; only the topmost
    // may be taken, which makes the order of these rows in the table unimportant.
    vt::Sprite* item = joinPieces[static_cast<size_t>(piece - 1)];
    return {
        .phase = 21,
        .pick = item,
        .pickIf = [this, piece] { return topmostTouched(joinPieces) == piece; },
        .onPick =
            [this, item, piece] {
                item->setLocalZOrder(200);
                targetCircle->setPosition(joinSlots[static_cast<size_t>(piece - 1)]->position());
                selectedIndex = piece;
            },
        .held = [this, item, piece] { return selectedIndex == piece && item->isVisible(); },
        .followers = {item},
        .release =
            ReleaseRow{.form = ReleaseRow::Form::Move, .home = kPiecePile, .input = InputGate::untouched()}};
}

// A strip fits when its picture covers the slot's position, so the finger itself may be off the
// spot. Hiding the loose piece also ends the hold, since layStrip holds only a visible one.
void Exp_3::layStripIfOnSlot() {
    vt::Sprite* piece = numberedItem(joinPieces, selectedIndex);
    vt::Sprite* slot = numberedItem(joinSlots, selectedIndex);
    if (!piece || !slot || !itemCovers(piece, slot->position())) return;
    burst();
    park(targetCircle);
    piece->setVisible(false);
    slot->setVisible(true);
    // Pieces one to four stop here. After the fifth both counters are reset, because the straws
    // use the same two fields: a placedCount left at 5 would close the straw popup after its first
    // straw.
    if (++placedCount < static_cast<int>(joinPieces.size())) return;
    phase = 5;
    selectedIndex = 1;
    placedCount = 0;
    pizzaBox->setTexture("Exp_3_Maze-box1.png");
    pizzaBox->setLocalZOrder(20);
    hintAfter(1.5, {356, 632});
}

// --- the straw popup ---

StepRow Exp_3::takeStraws() {
    return {.phase = 5, .pick = panelStraw, .onPick = [this] {
                panelStraw->setTag(1);
                panelStraw->setVisible(false);
                popupPanel->setTexture("Exp_3_pop_up_for_strips_show.png");
                openPopup();
                for (vt::Sprite* node : strawShadows)
                    node->setVisible(true);
                for (vt::Sprite* node : popupStraws)
                    node->setVisible(true);
                toolHint->setPosition(game::designPoint(243, 511));
                phase = 50;
            }};
}

StepRow Exp_3::joinStraw(int straw) {
    // A straw is held only with tag 1 as well as the selection, so the starting selection of 1
    // does not by itself make straw 1 follow the finger. A straw let go returns to its own home,
    // straw 3 to {626, 584}.
    vt::Sprite* item = popupStraws[static_cast<size_t>(straw - 1)];
    return {.phase = 50,
            .pick = item,
            .pickIf = [this, straw] { return topmostTouched(popupStraws) == straw; },
            .onPick =
                [this, item, straw] {
                    item->setTag(1);
                    targetCircle->setPosition(strawJoins[static_cast<size_t>(straw - 1)]->position());
                    selectedIndex = straw;
                },
            .held = [this, item,
                     straw] { return selectedIndex == straw && item->isVisible() && item->tag() == 1; },
            .followers = {item},
            .release = ReleaseRow{.form = ReleaseRow::Form::Move,
                                  .home = kStrawHomes[static_cast<size_t>(straw - 1)],
                                  .tagAfter = 0,
                                  .hidesLabel = true,
                                  .input = InputGate::untouched()}};
}

void Exp_3::joinStrawIfInPlace() {
    vt::Sprite* straw = numberedItem(popupStraws, selectedIndex);
    vt::Sprite* join = numberedItem(strawJoins, selectedIndex);
    if (!straw || !join || !itemCovers(straw, join->position())) return;
    burst();
    park(targetCircle);
    straw->setVisible(false);
    join->setVisible(true);
    // The count began again from 0, so straws one to three return here and the fourth closes the
    // popup. The phase becomes 6 at once, while the popup folds and the hint appears half a second
    // later.
    if (++placedCount < static_cast<int>(popupStraws.size())) return;
    closeStrawPopup();
    pizzaBox->setTexture("Exp_3_Maze-box1.png");
    // Outside the straws 1 to 4: from here on no straw is read through the selection.
    selectedIndex = 0;
    placedCount = 0;
    hintAfter(0.5, {924, 569});
    phase = 6;
}

void Exp_3::closeStrawPopup() {
    runAction(vt::sequence(vt::delay(0.5), vt::call([this] {
                               std::vector<vt::Sprite*> popup{popupDimmer, popupPanel};
                               for (const auto* group : {&strawShadows, &popupStraws, &strawJoins})
                                   popup.insert(popup.end(), group->begin(), group->end());
                               for (vt::Sprite* node : popup)
                                   node->setScale(0);
                               for (vt::Sprite* goal : goalStraws)
                                   goal->setVisible(true);
                           })));
}

// --- glue, goals and ball ---

StepRow Exp_3::glueBox() {
    // The probe sits 90 left of the finger and 50 below it, so to reach the ring at {251, 330} the
    // finger has to be at about {341, 380}.
    return {.phase = 6,
            .pick = panelGlueGun,
            .form = PickForm::holdItem(1, 200),
            .label = N_("Glue Gun"),
            .onPick =
                [this] {
                    // Taping uses these rings too, so each pick puts them on the glue spots first.
                    // A spot that already has its dot stays hidden.
                    for (size_t k = 0; k < glueRings.size(); ++k) {
                        place(glueRings[k], kGlueRingSpots[k]);
                        glueRings[k]->setVisible(glueRings[k]->tag() != 1);
                    }
                },
            .probeOffset = {-90, -50},
            .labelOffset = vt::Vec2{0, -150},
            .release = ReleaseRow{.form = ReleaseRow::Form::Move,
                                  .home = kGlueGunHome,
                                  .seconds = 0.1,
                                  .tagAfter = 0,
                                  .hint = Hint{1, {932, 576}},
                                  .also = [this] {
                                      panelGlueGun->setLocalZOrder(1);
                                      for (vt::Sprite* ring : glueRings)
                                          ring->setVisible(false);
                                  }}};
}

// Ring k and dot k belong together. One call sets at most one dot, and the step ends only when
// every ring carries tag 1, so the spots can be visited in any order and a gun let go halfway
// loses nothing.
void Exp_3::glueWhereTouched() {
    for (size_t k = 0; k < glueRings.size(); ++k) {
        vt::Sprite* ring = glueRings[k];
        if (!ring->isVisible() || !probeMeets(ring)) continue;
        ring->setVisible(false);
        ring->setTag(1);
        burstAt(positionOf(glueDots[k]));
        glueDots[k]->setVisible(true);
        break;
    }
    for (vt::Sprite* ring : glueRings)
        if (ring->tag() != 1) return;
    finishGluing();
}

void Exp_3::finishGluing() {
    phase = 7;
    hideNameLabel();
    panelGlueGun->runAction(vt::sequence(vt::delay(1), moveToPoint(0.5, {-300, finger().y})));
    inputOffFor(1.5);
    hintAfter(1.5, {105, 660});
    for (vt::Sprite* ring : glueRings)
        ring->setTag(0);
}

StepRow Exp_3::placeGoal(int goal) {
    // One function makes both rows, goal 1 in phase 7 and goal 2 in phase 8. Only the first shows
    // a name label.
    const size_t k = static_cast<size_t>(goal - 1);
    vt::Sprite* item = goalStraws[k];
    const bool first = goal == 1;
    return {.phase = first ? 7 : 8,
            .pick = item,
            .form = PickForm::holdItem(1, 200),
            .label = first ? N_("Straw") : "",
            .labelOffset = first ? std::optional<vt::Vec2>{vt::Vec2{0, -150}} : std::nullopt,
            .target = kGoalTargets[k],
            .drop = {.hint = Hint{1, first ? vt::Vec2{336, 637} : vt::Vec2{478, 516}},
                     .also =
                         [this, item, k, first] {
                             // Each goal takes two of the four dots, 2k and 2k + 1: goal 1 hides
                             // dots 0 and 1 on the left, goal 2 hides dots 2 and 3 on the right.
                             item->setTag(0);
                             item->setVisible(false);
                             glueDots[2 * k]->setVisible(false);
                             glueDots[2 * k + 1]->setVisible(false);
                             pizzaBox->setTexture(first ? "Exp_3_Maze-Box2.png" : "Exp_3_Maze-Box.png");
                         }},
            .release = ReleaseRow{.form = ReleaseRow::Form::Move,
                                  .home = kGoalReturns[k],
                                  .seconds = 0.1,
                                  .tagAfter = 0,
                                  .hint = Hint{0.5, first ? vt::Vec2{95, 615} : vt::Vec2{341, 616}},
                                  .also = [item] { item->setVisible(true); }}};
}

StepRow Exp_3::putInBall() {
    return {.phase = 9,
            .pick = panelBall,
            .form = PickForm::holdItem(1, 200),
            .label = N_("Small Football"),
            .labelOffset = vt::Vec2{0, -100},
            .target = kBoxCentre,
            .drop = {.placeOnTarget = {panelBall},
                     .input = InputGate::staysOn(3),
                     .finale = Finale{5, 8, "ReplaceScreen"},
                     .also = [this] { flickBall(); }},
            .release = ReleaseRow{.form = ReleaseRow::Form::Move,
                                  .home = kBallHome,
                                  .seconds = 0.1,
                                  .tagAfter = 0,
                                  .hint = Hint{1, {478, 516}},
                                  .also = [this] { panelBall->setVisible(true); }}};
}

// Timed from the drop: the hand flicks the ball up the field, comes round and flicks it back.
void Exp_3::flickBall() {
    // Two sequences run side by side and meet by their times alone. The hand ends its first push
    // at 1.4 seconds and the ball rolls from 1.8 to 2.8; the hand pushes again from 2.5 to 3.0,
    // when the ball starts back, to rest at 4.0. A changed delay in one needs a matching change in
    // the other.
    flickHand->setVisible(true);
    flickHand->runAction(vt::sequence(vt::delay(1), moveToPoint(0.4, {597, 336}), vt::hide(),
                                      vt::call([this] { flickHand->setRotation(40); }), vt::delay(1.1),
                                      vt::show(), vt::place(game::designPoint(348, 128)),
                                      moveToPoint(0.5, {365, 159}), vt::hide()));
    panelBall->runAction(
        vt::sequence(vt::delay(1.8), moveToPoint(1, {431, 213}), vt::delay(0.2), moveToPoint(1, {578, 319})));
}
