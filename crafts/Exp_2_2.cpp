/*
 * Runs the table lamp craft, in which the lid is taken off a tube, coloured in a popup and put
 * back over a torch. The phases run 0, 1, 2, 10, 3, 4, then 5 and 6: phase 10 is the colouring,
 * which finishes through craftTouchMoved instead of a drop, and 5 and 6 have no step row and are
 * handled by craftTouchEnded. Several sprites serve twice, above all lid, tube and popupShade,
 * which later becomes the darkness of the room. Each callback therefore has to leave position,
 * layer, picture and visibility as the next phase expects them.
 */
#include "crafts/Exp_2_2.h"

#include "app/GameState.h"
#include "engine/actions/Action.h"
#include "engine/automation/Json.h"

#include <utility>
#include <vector>

namespace {

ActivitySettings tableLampSettings() {
    ActivitySettings s;
    s.project = 3;
    return s;
}

// The cap's outline in the guide popup, in tracing order.
const std::vector<vt::Vec2> kCapOutline{{358, 457}, {430, 471}, {492, 421}, {575, 430}, {668, 468},
                                        {622, 416}, {548, 381}, {454, 396}, {399, 413}, {620, 417}};
// Where the first five checkpoints go for the colouring.
const std::vector<vt::Vec2> kRubPoints{{409, 449}, {458, 424}, {530, 406}, {597, 427}, {646, 455}};
// The demonstrating hand's round of the outline, from its start point.
const std::vector<std::pair<double, vt::Vec2>> kDemoRound{
    {0.2, {364, 458}}, {0.3, {444, 463}}, {0.5, {507, 422}}, {0.4, {579, 430}},
    {0.4, {657, 473}}, {0.5, {597, 395}}, {0.4, {491, 392}}, {0.5, {383, 442}}};

// The popup, the cap drawing and its colour layer share this centre, so the three pictures stay in
// register; move them only together.
constexpr vt::Vec2 kPopupCentre{525, 423};
constexpr vt::Vec2 kWindowCentre{512, 384};
constexpr vt::Vec2 kMarkerHome{503, 648};
constexpr vt::Vec2 kTorchHome{757, 648};
constexpr vt::Vec2 kLidOnTube{529, 453};
// This is the target when the lid comes off and the place it returns to when a try at putting it
// back fails.
constexpr vt::Vec2 kLidAside{775, 200};
constexpr int kRubStep = 4;
// Has to equal the number of points in kRubPoints, which are the checkpoints the rub works with.
constexpr int kRubPointCount = 5;
constexpr float kReleaseJump = 20;

} // namespace

Exp_2_2::Exp_2_2() : ActivityLayer(tableLampSettings()) {}

std::shared_ptr<vt::Scene> Exp_2_2::createScene(vt::Sprite* picture) {
    return createSceneOf<Exp_2_2>(picture);
}

// The step rows copy sprite pointers, so setSteps comes after all the build calls.
// placeCheckpoints likewise needs addCheckpoints before it, and the ten checkpoints match the ten
// points of kCapOutline.
void Exp_2_2::buildCraft() {
    addStarBurst(500525);
    addFinaleBurst();
    buildPanel();
    addToolHint(10000, {168, 579});
    addDemoHand(500000);
    addTargetCircle(500);
    addTipProbe(0.1f, 200);
    buildTable();
    buildPopup();
    addCheckpoints(10, "HintCircle.png", 0.2f, 1000);
    placeCheckpoints(kCapOutline);
    addDrawSurface(199);
    buildLamp();
    setSteps(stepTable());
}

void Exp_2_2::buildPanel() {
    marker = addSprite("marker", "Exp2_2_Marker.png", kMarkerHome, 200);
    tubeBox = addSprite("tubeBox", "Exp2_2_Potato_Box.png", {170, 643});
    torch = addSprite("torch", "Exp2_2_Torch.png", kTorchHome);
}

void Exp_2_2::buildTable() {
    tube = addParkedSprite("tube", "Exp2_2_Potato-Chips-tube_with_cap.png");
    // The front of the tube, at layer 5. The torch is dropped at layer 4 and the tube at 1, so the
    // torch sinks between the two and seems to go inside.
    tubeTop = addSprite("tubeTop", "Exp_2_2_UpPart.png", {533, 300}, 5);
    tubeTop->setVisible(false);
    lid = addSprite("lid", "Ex_2_2_Cap-open.png", kLidOnTube, 2);
    lid->setVisible(false);
}

void Exp_2_2::buildPopup() {
    popupShade = addSprite("popupShade", "Exp_2_2_Black_screen_pop_up.png", kWindowCentre, 10);
    popupShade->setOpacity(220);
    guidePopup = addSprite("guidePopup", "Exp_2_2Pop_up.png", kPopupCentre, 10);
    capDrawing = addSprite("capDrawing", "Exp_2_2Cap_drwaing.png", kPopupCentre, 10);
    capColour = addSprite("capColour", "Exp_2_2_Cap_Marker.png", kPopupCentre, 10);
    // The colour layer opens with the popup but stays unseen at zero opacity until the rubbing
    // brings it out.
    capColour->setOpacity(0);
    talkBubble = addSprite("talkBubble", "Exp_2_2_Talking_Pop_up.png", {730, 510}, 10);
    talkBubble->setAnchorPoint({0.3f, 0});
    foldAway({popupShade, guidePopup, capDrawing, capColour, talkBubble});
}

void Exp_2_2::buildLamp() {
    lightButton = addSprite("lightButton", "Exp_2_2_Light-btn.png", {963, 165});
    // The three controls appear one after another: this button when the lid is back on, the switch
    // when the lamp is lit, and the done button at the first use of the switch.
    lightButton->setVisible(false);
    lightSwitch = addSprite("lightSwitch", "Exp_2_1_switch_on.png", {1080, 574});
    lightSwitch->setVisible(false);
    doneButton = addSprite("doneButton", "Exp_2_1_Cont.png", {1050, 290});
    doneButton->setScale(0.7f * game::designScaleX(), 0.7f * game::designScaleY());
    doneButton->setVisible(false);
}

std::vector<StepRow> Exp_2_2::stepTable() {
    return {bringTube(), capOff(), traceCap(), colourCap(), torchIn(), shadeOn()};
}

StepRow Exp_2_2::bringTube() {
    return {.phase = 0,
            .pick = tubeBox,
            .form = PickForm::dragCopy(tube, 200),
            .label = N_("Potato Chips Tube"),
            .labelOffset = vt::Vec2{0, -230},
            .target = vt::Vec2{533, 300},
            .drop = {.placeOnTarget = {tube},
                     .placedZ = 1,
                     .hint = Hint{1, {532, 393}},
                     .also =
                         [this] {
                             // The front part and the separate lid were waiting hidden at their
                             // places on the tube; from here on the lid can be picked by itself.
                             tubeTop->setVisible(true);
                             lid->setVisible(true);
                         }},
            .release = ReleaseRow{.form = ReleaseRow::Form::FlyOffTop,
                                  .onEveryEnd = true,
                                  .hint = Hint{0.5, Spot::below(tubeBox, 50)},
                                  .also = [this] { tube->setLocalZOrder(1); }}};
}

StepRow Exp_2_2::capOff() {
    return {.phase = 1,
            .pick = lid,
            .form = PickForm::holdItem(1, 200),
            .onPick = [this] { tube->setTexture("Exp_2_2Potato-chips-tube_open.png"); },
            .target = kLidAside,
            .drop = {.placeOnTarget = {lid}, .placedZ = 1, .hint = Hint{1, {501, 562}}},
            .release = ReleaseRow{.form = ReleaseRow::Form::Jump,
                                  .home = kLidOnTube,
                                  .jumpHeight = kReleaseJump,
                                  .tagAfter = 0,
                                  .hint = Hint{0.5, {532, 393}},
                                  .also = [this] {
                                      lid->setLocalZOrder(1);
                                      // The wait gives the lid time to jump back before the tube
                                      // is drawn closed again.
                                      tube->runAction(vt::sequence(
                                          vt::delay(0.5), vt::call([this] {
                                              tube->setTexture("Exp2_2_Potato-Chips-tube_with_cap.png");
                                          })));
                                  }}};
}

StepRow Exp_2_2::traceCap() {
    return {.phase = 2,
            .pick = marker,
            .form = PickForm::holdItem(1, 200),
            .label = N_("Black Marker"),
            .startsLine = true,
            .onPick =
                [this] {
                    nameLabel->setLocalZOrder(200);
                    openGuidePopup();
                },
            .probeOffset = {80, 77},
            .labelOffset = vt::Vec2{100, -120},
            .stroke = StrokeStep{.tipOffset = {50, 77}, .onPass = [this] { stopDemo(); }},
            .drop = {.burst = false,
                     .hidesLabel = false,
                     .input = InputGate::offFor(2),
                     .nextPhase = 10,
                     .also =
                         [this] {
                             // The finish is staggered: stars and the finished drawing at 1 s, the
                             // marker moving aside from 1.5 s, and the talk bubble at 2 s. The
                             // popup stays open because the colouring happens in it.
                             place(starBurst, {523, 413});
                             scheduleOnce([this] { particle(); }, 1, "particle");
                             talkBubble->runAction(vt::sequence(
                                 vt::delay(2), vt::scaleTo(0, game::designScaleX(), game::designScaleY())));
                             capDrawing->runAction(vt::sequence(vt::delay(1), vt::call([this] {
                                                                    capDrawing->setTexture("Exp_2_2draw.png");
                                                                })));
                             marker->runAction(vt::sequence(vt::delay(1.5), moveToPoint(1, {866, 238})));
                             clearStrokes();
                         }},
            // The marker stays where it was let go; the checkpoints keep their tags until the next pick.
            .release = ReleaseRow{.tagAfter = 0, .dropsLine = true}};
}

StepRow Exp_2_2::colourCap() {
    return {.phase = 10,
            .pick = marker,
            .form = PickForm::holdItem(3, 200),
            .onPick =
                [this] {
                    talkBubble->runAction(vt::sequence(vt::delay(0.5), vt::scaleTo(0, 0)));
                    // Moves the first five checkpoints from the outline into the cap's inside.
                    // This runs at every pick, so colouring can go on after the marker was let go.
                    placeCheckpoints(kRubPoints);
                },
            .probeOffset = {70, 100},
            // The colour reached so far stays for the next pick.
            .release = ReleaseRow{.tagAfter = 0, .input = InputGate::untouched()}};
}

StepRow Exp_2_2::torchIn() {
    return {.phase = 3,
            .pick = torch,
            .form = PickForm::holdItem(1, 200),
            .label = N_("Torch"),
            .onPick =
                [this] {
                    // Picking turns the torch and switches it on; the release has to undo both,
                    // along with the layer, so that it lies in the panel as before.
                    torch->setRotation(-57);
                    torch->setTexture("Exp_2_2_Torch_On.png");
                },
            .itemOffset = {0, 20},
            .probeOffset = {0, -20},
            .labelOffset = vt::Vec2{0, -200},
            .target = vt::Vec2{520, 488},
            .drop = {.placeOnTarget = {torch},
                     .placedZ = 4,
                     .input = InputGate::offFor(3),
                     .hint = Hint{3, {777, 144}},
                     .also =
                         [this] {
                             // The torch lands at the tube's mouth, waits 1 s and sinks for 1 s,
                             // so it is at rest after 2 s, within the 3 s without input.
                             torch->runAction(vt::sequence(vt::delay(1), moveToPoint(1, {527, 255})));
                         }},
            .release = ReleaseRow{.form = ReleaseRow::Form::Move,
                                  .home = kTorchHome,
                                  .tagAfter = 0,
                                  .hint = Hint{0.5, {777, 557}},
                                  .also = [this] {
                                      torch->setLocalZOrder(1);
                                      torch->setRotation(0);
                                      torch->setTexture("Exp2_2_Torch.png");
                                  }}};
}

StepRow Exp_2_2::shadeOn() {
    return {.phase = 4,
            .pick = lid,
            .form = PickForm::holdItem(3, 200),
            .onPick = [this] { lid->setTexture("Ex_2_2_Cap-open2.png"); },
            .target = vt::Vec2{530, 440},
            .drop = {.hint = Hint{1, {964, 107}},
                     .also =
                         [this] {
                             // From here one picture shows the tube with its lid on, so the lid
                             // sprite is hidden and only moved out of the way. It is shown again
                             // by lightLamp.
                             tube->setLocalZOrder(1);
                             place(tube, {528, 280});
                             tube->setTexture("Exp2_2_Potato-Chips-tube_with_cap2.png");
                             lid->setVisible(false);
                             place(lid, kPopupCentre);
                             lid->setLocalZOrder(2);
                             // The shade is still folded to zero scale from the end of the
                             // colouring; roomDark gives it a size again.
                             popupShade->setLocalZOrder(1);
                             lightButton->setVisible(true);
                             // The front part and the torch would lie over the new tube picture,
                             // so they go as well, one second later.
                             for (vt::Sprite* inside : {tubeTop, torch})
                                 inside->runAction(vt::sequence(vt::delay(1), vt::hide()));
                         }},
            .release = ReleaseRow{.form = ReleaseRow::Form::Jump,
                                  .home = kLidAside,
                                  .jumpHeight = kReleaseJump,
                                  .tagAfter = 0,
                                  .input = InputGate::untouched(),
                                  .also = [this] { lid->setTexture("Exp_2_2_Cap_Marker2.png"); }}};
}

// --- guide popup ---

void Exp_2_2::openGuidePopup() {
    // The talk bubble isn't opened here; it comes up only after the outline has been traced.
    popOpen({guidePopup, popupShade, capDrawing, capColour});
    widenShade(popupShade);
    if (!markerDemoShown) startMarkerDemo();
}

void Exp_2_2::startMarkerDemo() {
    markerDemoShown = true;
    std::vector<vt::ActionPtr> round;
    for (const auto& [seconds, to] : kDemoRound)
        round.push_back(moveToPoint(seconds, to));
    // The hand starts on the round's first point, so the first leg goes nowhere the first time. In
    // later rounds it brings the hand from {383, 442} back to {364, 458}. One round takes 3.2 s.
    demonstrate(kDemoRound.front().second, vt::repeatForever(vt::sequence(std::move(round))));
}

// --- colour rub ---

void Exp_2_2::craftTouchMoved(const vt::Touch& touch) {
    dragStep(touch);
    // Both tests are needed: the marker is also held in phase 2, and in phase 10 a finger can move
    // without holding it.
    if (phase == 10 && marker->tag() == 3) rubCapColour();
}

void Exp_2_2::rubCapColour() {
    if (rubColour(capColour, kRubStep, kRubPointCount)) finishColouring();
}

void Exp_2_2::finishColouring() {
    // The rub may end at a partly opaque colour, so the layer is set to full at once.
    capColour->setOpacity(255);
    marker->runAction(vt::sequence(vt::delay(1), moveToPoint(0.5, {-350, finger().y})));
    for (vt::Sprite* part : {guidePopup, popupShade, capDrawing, capColour})
        part->runAction(vt::sequence(vt::delay(2), vt::scaleTo(0, 0)));
    // The lid on the table changes at 2.2 s, just after the popup has folded at 2 s, and touches
    // return at 3 s, when all of this is over.
    lid->runAction(
        vt::sequence(vt::delay(2.2), vt::call([this] { lid->setTexture("Exp_2_2_Cap_Marker2.png"); })));
    starBurst->setPosition(lid->position());
    scheduleOnce([this] { particle(); }, 2, "particle");
    inputOffFor(3);
    // This row has no drop to move the craft on, so the phase is set by hand. It also makes
    // craftTouchMoved stop rubbing at once, so further movement of the same finger can't run this
    // ending again.
    phase = 3;
    hintAfter(3, {720, 550});
}

// --- the lamp ---

void Exp_2_2::craftTouchEnded() {
    releaseStep();
    // Because of the else, the tap that lights the lamp and moves to phase 6 can't also work the
    // switch.
    if (phase == 5 && touchHits(lightButton))
        lightLamp();
    else if (phase == 6 && touchHits(lightSwitch))
        toggleRoomLight();
}

void Exp_2_2::lightLamp() {
    park(toolHint);
    lid->setVisible(true);
    lightSwitch->setVisible(true);
    background->setTexture("Exp_2_2_BG.png");
    tube->setTexture("Exp_2_2_Light_bottle.png");
    place(tube, {522, 420});
    place(lid, {523, 537});
    lid->setTexture("Exp_2_2_Capwithlight.png");
    // The hint takes its x from where the switch really is, so it follows the switch if the layout
    // shifts it.
    hintAfter(0.5, {positionOf(lightSwitch).x, 521});
    // Touches now go to the switch, and the lamp button no longer answers, so the lamp is lit only
    // once.
    phase = 6;
}

void Exp_2_2::toggleRoomLight() {
    doneButton->setVisible(true);
    park(toolHint);
    lightsOut = !lightsOut;
    if (lightsOut)
        roomDark();
    else
        roomLight();
}

void Exp_2_2::roomDark() {
    // Tube and lid swing with the same x values and times and differ only in height, so they
    // travel as one lamp.
    swingForever(tube, 390);
    swingForever(lid, 511);
    // The mean of the two scales gives the shade an even size: 1.2 and 1.0 make 1.1. It must be
    // set, since the folded shade has zero scale.
    const float uniform = (game::designScaleX() + game::designScaleY()) / 2;
    popupShade->setScale(uniform);
    popupShade->setTexture("Exp_2_2_Black_Screen.png");
    widenShade(popupShade);
    popupShade->setVisible(true);
    // The shade at 4 dims the tube at 3, while the lit lid at 5 and the switch at 10 stay bright
    // above it.
    popupShade->setLocalZOrder(4);
    lid->setVisible(true);
    lid->setLocalZOrder(5);
    tube->setLocalZOrder(3);
    lightSwitch->setLocalZOrder(10);
    lightSwitch->setTexture("Exp_2_1_Switch_off.png");
}

void Exp_2_2::roomLight() {
    lid->setVisible(false);
    popupShade->setVisible(false);
    // The swings never end by themselves. Without these stops, each new darkness would add another
    // pair to those still running. The tube stays where it was stopped.
    tube->stopAllActions();
    lid->stopAllActions();
    lightSwitch->setLocalZOrder(10);
    lightSwitch->setTexture("Exp_2_1_switch_on.png");
}

void Exp_2_2::swingForever(vt::Node* node, float y) {
    // A full cycle takes 2 + 1 + 2 + 1 = 6 s. The first leg starts wherever the node is, so after
    // a stop it covers a different distance in the same 2 s.
    node->runAction(vt::repeatForever(
        vt::sequence(moveToPoint(2, {730, y}), vt::delay(1), moveToPoint(2, {233, y}), vt::delay(1))));
}

// --- finale ---

void Exp_2_2::craftTouchBegan() {
    // Picking an item goes first; the button is tried only when the touch picked nothing.
    if (!pickStep() && doneButton->isVisible() && touchHits(doneButton)) pressContinue();
}

void Exp_2_2::pressContinue() {
    // A hidden button fails the visibility test in craftTouchBegan, so a second press can't start
    // the finale again.
    doneButton->setVisible(false);
    inputOffFor(3);
    finale(1, 4, "ReplaceScreen");
}

void Exp_2_2::dumpCraftMembers(vt::JsonObject& out) const {
    out.add("lightsOut", lightsOut);
    out.add("markerDemoShown", markerDemoShown);
}
