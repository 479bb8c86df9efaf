/*
 * Runs the focus light craft as five step rows, phases 0 to 4, followed by a free phase 5 in which
 * the room light can be switched. buildCraft creates the sprites first, many of them hidden or
 * parked, then hands over the rows from stepTable, whose callbacks reveal, swap and move those
 * sprites. The marker and cutter steps share one guide popup, one set of checkpoints and one
 * closing sequence of about five seconds whose delays must keep their order. After the last step
 * craftTouchEnded toggles the darkness and offers the button that starts the finale.
 */
#include "crafts/Exp_2_1.h"

#include "app/GameState.h"
#include "engine/actions/Action.h"
#include "engine/automation/Json.h"

namespace {

ActivitySettings focusLightSettings() {
    ActivitySettings s;
    s.project = 2;
    s.wideShift = 100;
    return s;
}

// buildTable makes one dot sprite for each of these eighteen points, so a point added here needs
// no other change.
const std::vector<vt::Vec2> kHoleDots{{479, 435}, {531, 432}, {586, 434}, {496, 395}, {561, 393}, {484, 342},
                                      {530, 353}, {586, 349}, {505, 299}, {558, 300}, {480, 265}, {532, 257},
                                      {585, 268}, {507, 214}, {560, 213}, {488, 170}, {539, 170}, {586, 170}};
// The shape in the guide popup; a tenth checkpoint stays parked and never counts.
const std::vector<vt::Vec2> kShape{{451, 406}, {478, 432}, {505, 459}, {534, 436}, {563, 401},
                                   {542, 375}, {513, 346}, {488, 360}, {467, 383}};
constexpr int kCheckpointCount = 10;
// More than eight passed checkpoints finish a line.
constexpr int kLineDone = 9;
// The last point repeats the first, so the endless demonstration closes its loop instead of
// jumping from {508, 342} back to the start.
const std::vector<vt::Vec2> kDemoPath{{455, 396}, {508, 440}, {564, 382}, {508, 342}, {455, 396}};
constexpr vt::Vec2 kDemoStart{508, 396};
constexpr double kDemoLeg = 0.5;

constexpr vt::Vec2 kToolTip{80, 77};
constexpr vt::Vec2 kCapHome{534, 473};
constexpr vt::Vec2 kLedSpot{780, 590};
constexpr double kPopupStays = 5;
// Must stay later than the 5.1 s events, so that touches and the next hint return only once the
// popup has folded. Raise it together with kPopupStays.
constexpr double kAfterLine = 5.5;

} // namespace

Exp_2_1::Exp_2_1() : ActivityLayer(focusLightSettings()) {}

std::shared_ptr<vt::Scene> Exp_2_1::createScene(vt::Sprite* picture) {
    return createSceneOf<Exp_2_1>(picture);
}

// Order matters. The tool hint takes its spot from tubePanel, so buildPanel comes before it, and
// stepTable copies sprite pointers into its rows, so it comes last. A row made before its sprites
// would hold null pointers.
void Exp_2_1::buildCraft() {
    buildGuidePopup();
    blackout = addSprite("blackout", "Ex2_1_Black_Screen.png", {512, 384});
    blackout->setVisible(false);
    widenWithLayout(blackout);
    tubeCutPart = addSprite("tubeCutPart", "Ex_2_1PanelCutPart.png", {533, 300});
    tubeCutPart->setVisible(false);
    addStarBurst(50000);
    addFinaleBurst();
    buildPanel();
    tube = addParkedSprite("tube", "Ex2_1_Tube_Combine.png");
    addToolHint(10000, Spot::below(tubePanel, 50));
    addDemoHand(500000);
    addTargetCircle(5000);
    addTipProbe(0.1f, 10);
    buildTable();
    setSteps(stepTable());
}

void Exp_2_1::buildGuidePopup() {
    popupShade = addSprite("popupShade", "Ex2_1_Black_Screen.png", {512, 384}, 510);
    popupShade->setOpacity(180);
    widenWithLayout(popupShade);
    guidePopup = addSprite("guidePopup", "Exp_2_1_Pop_upwithPipe.png", {533, 413}, 510);
    guidePicture = addSprite("guidePicture", "Exp_2_2cut.png", {508, 401}, 510);
    // The popup is built once and kept folded; openGuidePopup unfolds the same sprites for the
    // marker and for the cutter.
    foldAway({popupShade, guidePopup, guidePicture});
    guideText = guidePopup->addChild(vt::Sprite::create("Exp_2_1_Text_pop_up.png"), 510);
    guideText->setName("guideText");
    place(guideText, {548, 312});
    guideText->setAnchorPoint({0.3f, 0});
    // The text stays at zero scale while the popup is open for drawing and gets its size only when
    // a line is finished.
    guideText->setScale(0);
}

void Exp_2_1::buildPanel() {
    ledPanel = addSprite("ledPanel", "Ex_2_1_Light.png", {783, 662});
    tubePanel = addSprite("tubePanel", "Ex_2_1_Tool.png", {126, 600});
    lightSwitch = addSprite("lightSwitch", "Exp_2_1_switch_on.png", {1080, 574});
    cutter = addSprite("cutter", "Ex2_1_Cutter.png", {517, 630});
    marker = addSprite("marker", "Ex2_1_Marker.png", {376, 640});
}

void Exp_2_1::buildTable() {
    for (size_t i = 0; i < kHoleDots.size(); ++i) {
        // The names count from 1 while the vector counts from 0: holeDots[0] is named
        // "holeDots[1]".
        vt::Sprite* dot =
            addSprite("holeDots[" + std::to_string(i + 1) + "]", "Ex2_1_Black_Dot_.png", kHoleDots[i], 200);
        dot->setVisible(false);
        holeDots.push_back(dot);
    }
    tubeCap = addSprite("tubeCap", "Exp_2_1_Cap.png", kCapHome, 500);
    tubeCap->setVisible(false);
    ledLight = addParkedSprite("ledLight", "Ex_2_1_Light.png");
    ledLight->setRotation(-90);
    lightBeam = addSprite("lightBeam", "Exp2_1_Dark_light_shape.png", {533, 300}, 1000);
    lightBeam->setVisible(false);
    addCheckpoints(kCheckpointCount, "HintCircle.png", 0.2f, 1000000);
    placeCheckpoints(kShape);
    addDrawSurface(1999);
    // One layer above the dots, which are at 200, so that the drawn shape lies over them.
    markerShape = addSprite("markerShape", "Exp_2_1_marker_shape.png", {534, 289}, 201);
    markerShape->setVisible(false);
    doneButton = addSprite("doneButton", "Exp_2_1_Cont.png", {1050, 180});
    doneButton->setScale(0.7f * game::designScaleX(), 0.7f * game::designScaleY());
    doneButton->setVisible(false);
}

std::vector<StepRow> Exp_2_1::stepTable() {
    return {layTube(), markShape(), cutShape(), takeCapOff(), pushLightIn()};
}

StepRow Exp_2_1::layTube() {
    return {.phase = 0,
            .pick = tubePanel,
            .form = PickForm::dragCopy(tube, 200),
            .label = N_("Potato Chips Tube"),
            .labelAtPick = vt::Vec2{0, -200},
            .labelOffset = vt::Vec2{0, -230},
            .target = vt::Vec2{533, 300},
            .drop = {.placeOnTarget = {tube},
                     .placedZ = 1,
                     .input = InputGate::staysOn(3),
                     .hint = Hint{1, {365, 556}},
                     .also =
                         [this] {
                             // Both parts were built hidden at fixed places that fit the landed
                             // tube. Shown any earlier, they would float over an empty table.
                             tubeCutPart->setVisible(true);
                             tubeCap->setVisible(true);
                         }},
            .release = ReleaseRow{.form = ReleaseRow::Form::FlyOffTop,
                                  .onEveryEnd = true,
                                  .hint = Hint{0.5, Spot::below(tubePanel, 50)}}};
}

StepRow Exp_2_1::markShape() {
    return {.phase = 1,
            .pick = marker,
            .form = PickForm::holdItem(1, 2000),
            .label = N_("Black Marker"),
            .labelAtPick = vt::Vec2{-50, -100},
            .startsLine = true,
            .onPick =
                [this] {
                    // The popup sits at 510, so the label has to be raised above it to stay
                    // readable.
                    nameLabel->setLocalZOrder(2000);
                    openGuidePopup(markerDemoShown);
                },
            .probeOffset = kToolTip,
            .labelOffset = vt::Vec2{100, -120},
            .stroke =
                StrokeStep{.tipOffset = kToolTip, .threshold = kLineDone, .onPass = [this] { stopDemo(); }},
            .drop = {.burst = false,
                     .input = InputGate::offFor(kAfterLine),
                     .hint = Hint{kAfterLine, Spot::below(cutter, 50)},
                     .also =
                         [this] {
                             // The row's own burst is switched off because this step times its
                             // own: one now over the popup, and another on the tube after the
                             // popup has folded.
                             burstAt({500, 425});
                             guideText->setScale(game::designScaleX(), game::designScaleY());
                             guidePicture->setTexture("Exp_2_1_Dot.png");
                             collapseGuidePopup();
                             burstOnShapeLater();
                             // The outline on the tube lies below the popup, so it is shown at the
                             // moment the popup folds.
                             markerShape->runAction(vt::sequence(vt::delay(kPopupStays), vt::show()));
                             sendToolAway(marker);
                             clearStrokes();
                         }},
            // The marker stays where it was let go and must be picked again; the popup stays open.
            .release = ReleaseRow{.tagAfter = 0, .dropsLine = true}};
}

StepRow Exp_2_1::cutShape() {
    return {.phase = 2,
            .pick = cutter,
            .form = PickForm::holdItem(1, 20000),
            .label = N_("Cutter Knife"),
            .labelAtPick = vt::Vec2{-100, -50},
            .startsLine = true,
            .onPick = [this] { openGuidePopup(cutterDemoShown); },
            .probeOffset = kToolTip,
            .labelOffset = vt::Vec2{0, -100},
            .stroke =
                StrokeStep{.tipOffset = kToolTip, .threshold = kLineDone, .onPass = [this] { stopDemo(); }},
            .drop = {.burst = false,
                     .input = InputGate::offFor(kAfterLine),
                     .hint = Hint{kAfterLine, {532, 438}},
                     .also =
                         [this] {
                             burstAt({514, 414});
                             guideText->setTexture("Exp_2_1_pop_uP_cut_view.png");
                             guideText->setScale(game::designScaleX(), game::designScaleY());
                             guidePicture->setTexture("Exp_2_1_marker_.png");
                             collapseGuidePopup();
                             sendToolAway(cutter);
                             markerShape->setVisible(false);
                             // The tube changes at once, while the popup is still up, so it is
                             // already cut when the popup folds five seconds later.
                             tube->setTexture("Ex2_1_Tube_Open.png");
                             burstOnShapeLater();
                             // ChangeTexture shows the dots at 5 s and the hide below follows at
                             // 5.1 s, so they glint for a tenth of a second. Without the extra 0.1
                             // the hide could run before the show and leave them visible.
                             scheduleOnce([this] { ChangeTexture(); }, kPopupStays, "ChangeTexture");
                             for (vt::Sprite* dot : holeDots)
                                 dot->runAction(vt::sequence(vt::delay(kPopupStays + 0.1), vt::hide()));
                             clearStrokes();
                         }},
            .release = ReleaseRow{.tagAfter = 0, .dropsLine = true}};
}

StepRow Exp_2_1::takeCapOff() {
    return {.phase = 3,
            .pick = tubeCap,
            .form = PickForm::holdItem(1, 20000),
            .onPick =
                [this] {
                    // The release below ends by giving the tube another picture, so a second pick
                    // has to put the open one back.
                    tube->setTexture("Ex2_1_Tube_Open.png");
                    for (vt::Sprite* dot : holeDots)
                        dot->setVisible(false);
                },
            .target = vt::Vec2{764, 155},
            .drop = {.placeOnTarget = {tubeCap},
                     .placedZ = 1,
                     .input = InputGate::staysOn(3),
                     .hint = Hint{1, kLedSpot}},
            .release = ReleaseRow{.tagAfter = 0, .hint = Hint{0.5, {549, 417}}, .also = [this] {
                                      // The cap itself carries the action: it jumps home for 0.5 s
                                      // and only then does the tube's picture change, so the swap
                                      // meets the landing.
                                      setTubeLater(tubeCap, jumpToPoint(0.5, kCapHome, 20, 1),
                                                   "Exp2_1_Change.png");
                                  }}};
}

StepRow Exp_2_1::pushLightIn() {
    return {.phase = 4,
            .pick = ledPanel,
            .form = PickForm::dragCopy(ledLight, 0, 1),
            .label = N_("LED Lights"),
            .labelAtPick = vt::Vec2{0, -200},
            .labelOffset = vt::Vec2{0, -200},
            .target = vt::Vec2{532, 521},
            .drop = {.placeOnTarget = {ledLight},
                     .placedZ = 1,
                     .input = InputGate::staysOn(3),
                     .hint = Hint{3, {1083, 510}},
                     .also =
                         [this] {
                             // The light has just been placed at layer 1, so raising the tube to 2
                             // makes the light slide down behind the tube's front.
                             tube->setLocalZOrder(2);
                             // The waits and the slide add up to 1 + 1 + 1 = 3 s, which matches
                             // the 3 s of the input gate and the hint. Change them together.
                             setTubeLater(
                                 ledLight,
                                 vt::sequence(vt::delay(1), moveByAmount(1, {0, -200}), vt::delay(1)),
                                 "Ex2_1_Light.png");
                         }},
            // The hand goes back to the LED light's own panel spot, as for every other returned item.
            .release =
                ReleaseRow{.form = ReleaseRow::Form::FlyOffTop, .tagAfter = 0, .hint = Hint{0.5, kLedSpot}}};
}

// --- guide popup ---

void Exp_2_1::openGuidePopup(bool& demoShown) {
    // The shade keeps the width the wide layout gave the dimmer, so that it covers the whole table.
    popupShade->setScale(dimmer->scaleX(), game::designScaleY());
    // guideText is left out on purpose: as a child of the popup it would otherwise show before the
    // line is done.
    popOpen({guidePopup, guidePicture});
    if (demoShown) return;
    // The reference leads to the picked tool's own flag, so the marker and the cutter each get one
    // demonstration, and picking a tool again after letting it go doesn't replay it.
    demoShown = true;
    runDemoHand();
}

void Exp_2_1::collapseGuidePopup() {
    // The text is folded too, so that it is back at zero scale when the cutter step opens the
    // popup again.
    foldFlatAfter(kPopupStays, {popupShade, guidePopup, guidePicture, guideText});
}

void Exp_2_1::runDemoHand() {
    // The movement never ends by itself; the stroke's onPass callback stops it through stopDemo.
    demonstrate(kDemoStart, vt::repeatForever(moveThrough(kDemoLeg, kDemoPath)));
}

// --- completions ---

void Exp_2_1::sendToolAway(vt::Node* tool) {
    // The finger's height is read now, not after the 1.5 s wait, so the tool leaves at the height
    // where the line was finished.
    tool->runAction(vt::sequence(vt::delay(1.5), moveToPoint(1, {1700, finger().y})));
}

void Exp_2_1::burstOnShapeLater() {
    // The stars move only after the delay, because moving them at once would disturb the burst
    // over the popup. The extra 0.1 s on particle() makes sure that they have moved before they
    // burst.
    starBurst->runAction(vt::sequence(vt::delay(kPopupStays),
                                      vt::call([this] { starBurst->setPosition(markerShape->position()); })));
    scheduleOnce([this] { particle(); }, kPopupStays + 0.1, "particle");
}

void Exp_2_1::setTubeLater(vt::Node* runner, vt::ActionPtr before, const std::string& file) {
    // The lambda keeps its own copy of the file name, since it runs long after the caller's string
    // may be gone. The runner must not have its actions stopped before then, or the tube keeps its
    // old picture.
    runner->runAction(vt::sequence(std::move(before), vt::call([this, file] { tube->setTexture(file); })));
}

void Exp_2_1::ChangeTexture() {
    for (vt::Sprite* dot : holeDots) {
        dot->setVisible(true);
        dot->setTexture("Ex2_1_Transparant.png");
    }
}

// --- room light and finale ---

void Exp_2_1::craftTouchEnded() {
    releaseStep();
    // Phase 5 lies past the last step row, so the switch does nothing until the light is in. The
    // else keeps one touch from both showing the button and pressing it.
    if (phase == 5 && touchHits(lightSwitch)) {
        doneButton->setVisible(true);
        park(toolHint);
        toggleRoomLight();
    } else if (doneButton->isVisible() && touchHits(doneButton)) {
        finish();
    }
}

void Exp_2_1::toggleRoomLight() {
    lightSwitch->setLocalZOrder(10);
    if (lightsOut) {
        lightBeam->setVisible(false);
        blackout->setVisible(false);
        lightsOut = false;
        lightSwitch->setTexture("Exp_2_1_switch_on.png");
        return;
    }
    lightBeam->setVisible(true);
    blackout->setVisible(true);
    // In the dark the layers are tube 3, blackout 4, beam 5 and switch 10: the tube is dimmed,
    // while the beam and the switch stay clear above the blackout.
    lightBeam->setLocalZOrder(5);
    blackout->setLocalZOrder(4);
    tube->setLocalZOrder(3);
    lightSwitch->setTexture("Exp_2_1_Switch_off.png");
    lightsOut = true;
}

void Exp_2_1::finish() {
    // Hiding the button also disarms it, because craftTouchEnded accepts a tap on it only while it
    // is visible.
    doneButton->setVisible(false);
    inputOffFor(3);
    finale(1, 4, "ReplaceScreen");
}

void Exp_2_1::dumpCraftMembers(vt::JsonObject& out) const {
    out.add("lightsOut", lightsOut);
    out.add("markerDemoShown", markerDemoShown);
    out.add("cutterDemoShown", cutterDemoShown);
}
