/*
 * Runs a glitter jar craft as a table of drag-and-drop steps chosen by phase. buildCraft creates
 * the sprites, many of them hidden, then gives setSteps one row per drag step. Touch moves go to
 * dragStep, which can land an item and advance phase while the finger is still down; lifting the
 * finger goes to releaseStep, which deals with a miss. A row's callbacks swap the carried panel
 * item for a prepared sprite and start timed sequences while input is off. The sprite pointers and
 * phase are the state that all steps share.
 */
#include "crafts/Exp_8.h"

#include "app/GameState.h"
#include "engine/actions/Action.h"
#include "engine/audio/Audio.h"

namespace {

constexpr int kAboveAll = 1000000000;
// Lifts a carried item over the table pieces, whose z values here run from 0 to 5.
constexpr int kHeldZ = 200;
constexpr double kJumpSeconds = 0.5;
constexpr float kJumpHeight = 20;
// Sets the length of the picture sequences: 7 pictures of a liquid take 2.8 s, the 6 of the sequin
// stream 2.4 s, and one round of the 30 swirl pictures 12 s.
constexpr double kFrameSeconds = 0.4;
// Seconds without input after a pouring drop. The delays in startPouring and startSequins are
// tuned to it: the tilted jug sets off at 5 s, just as input returns, and the sequin jar is gone
// by 4 s. Change them together.
constexpr double kPourGate = 5;

constexpr vt::Vec2 kLidOnJar{410, 439};
// The lid rests here from phase 1 until it is picked up in phase 8. kUnderLid, the glue mark at
// {758, 210} and the doll's target at {755, 210} are separate numbers close to this point, so
// moving the lid means moving them too.
constexpr vt::Vec2 kLidAside{762, 207};
constexpr vt::Vec2 kLidHint{410, 370};
constexpr vt::Vec2 kUnderLid{759, 202};
constexpr vt::Vec2 kGunHome{812, 639};
constexpr vt::Vec2 kGunHint{780, 570};
constexpr vt::Vec2 kDollHome{933, 658};
constexpr vt::Vec2 kDollHint{942, 570};
constexpr vt::Vec2 kJugHome{303, 656};
constexpr vt::Vec2 kJugHint{303, 576};
constexpr vt::Vec2 kGlycerolHome{467, 654};
constexpr vt::Vec2 kGlycerolHint{468, 578};
constexpr vt::Vec2 kSequinsHome{627, 654};
constexpr vt::Vec2 kSequinsHint{631, 569};
constexpr vt::Vec2 kOverJar{287, 425};
constexpr float kOffLeftX = -500;

ActivitySettings calmJarSettings() {
    ActivitySettings s;
    s.project = 9;
    s.menuZ = kAboveAll;
    s.finaleZ = kAboveAll;
    s.inputSwitchesKeys = true;
    s.widenDrawSurface = false;
    return s;
}

// Expands a numbered picture name into a list that counts from 1: "Exp_8_Star_Ani_%d.png" with 6
// gives Exp_8_Star_Ani_1.png to Exp_8_Star_Ani_6.png. The pattern must contain %d, because the
// position found is used directly. A count of 0 gives an empty list.
std::vector<std::string> frames(const std::string& pattern, int count) {
    std::vector<std::string> files;
    const size_t at = pattern.find("%d");
    for (int i = 1; i <= count; ++i)
        files.push_back(pattern.substr(0, at) + std::to_string(i) + pattern.substr(at + 2));
    return files;
}

} // namespace

Exp_8::Exp_8() : ActivityLayer(calmJarSettings()) {}

std::shared_ptr<vt::Scene> Exp_8::createScene(vt::Sprite* picture) {
    return createSceneOf<Exp_8>(picture);
}

// The panel comes first because the tool hint is placed relative to jarIcon. setSteps comes last
// because the rows copy the sprite pointers while stepTable runs; built earlier, they would hold
// nullptr.
void Exp_8::buildCraft() {
    buildPanel();
    buildTable();
    addToolHint(500000, Spot::below(jarIcon, 80));
    addTargetCircle(500000);
    addTipProbe(0.2f, 200000);
    addStarBurst(500);
    addFinaleBurst();
    // Waits where the lid will be put aside, at z 2 so that it shows over the lid, which is
    // dropped at z 1.
    glueMark = addSprite("glueMark", "Ex1_Glue_on_Card.png", {758, 210}, 2);
    glueMark->setVisible(false);
    buildPouring();
    setSteps(stepTable());
}

void Exp_8::buildPanel() {
    jarIcon = addSprite("jarIcon", "Exp_8_Main_jar-small.png", {108, 653});
    waterJug = addSprite("waterJug", "Exp_8_Water_Jug.png", kJugHome);
    glycerolBottle = addSprite("glycerolBottle", "Exp_8_Pnl_Glysrol-small.png", kGlycerolHome);
    glueGun = addSprite("glueGun", "Exp_8_Pnl_Gun.png", kGunHome);
    dollIcon = addSprite("dollIcon", "Exp_8_Pnl_Doll.png", kDollHome, 2);
    sequinsJar = addSprite("sequinsJar", "Exp_8_Pnl_jar.png", kSequinsHome);
}

void Exp_8::buildTable() {
    jarLid = addSprite("jarLid", "Exp_8_Jug_Cap.png", kLidOnJar, 2);
    jarLid->setVisible(false);
    // A child of the lid, so once the doll step shows it, it travels along when the lid is carried
    // back to the jar.
    lidDoll = addChildSprite(jarLid, "lidDoll", "Exp_8_Pnl_Doll.png", {108, 128}, 2);
    lidDoll->setVisible(false);
    jarSprite = addParkedSprite("jarSprite", "Exp_8_main_jar.png");
    jarTopCap = addChildSprite(jarSprite, "jarTopCap", "Exp_8_Cap_Ulti.png", {165, 226}, 0);
    jarTopCap->setVisible(false);
    // Tilted twins of the three panel vessels. A drop shows one of them here and hides the item
    // the finger carried.
    pouringJug = addSprite("pouringJug", "Exp_8_Moving_water_jug.png", {234, 480});
    pouringGlycerol = addSprite("pouringGlycerol", "Exp_MOving_glysrol.png", {234, 480});
    pouringSequins = addSprite("pouringSequins", "Exp_8_Star_Jar.png", {243, 489});
    for (vt::Node* tilted : {pouringJug, pouringGlycerol, pouringSequins})
        tilted->setVisible(false);
}

void Exp_8::buildPouring() {
    waterStream = addSprite("waterStream", "Exp_8_Water_Ani_1.png", {381, 339}, 5);
    glycerolStream = addSprite("glycerolStream", "Exp_8_Glysrol_Ani_1.png", {381, 339}, 5);
    sequinsSwirl = addSprite("sequinsSwirl", "Exp_8_Star_Inside_jar_1.png", {418, 320}, 5);
    sequinsStream = addSprite("sequinsStream", "Exp_8_Star_Ani_1.png", {407, 348}, 5);
    for (vt::Node* sprite : {waterStream, glycerolStream, sequinsSwirl, sequinsStream})
        sprite->setVisible(false);
    waterLevel = addLevelBar("waterLevel", "Exp_8_water_level.png");
    glycerolLevel = addLevelBar("glycerolLevel", "Exp_8_Glycerol_level.png");
}

// Pieces carried by another piece take no scale of their own.
vt::Sprite* Exp_8::addChildSprite(vt::Node* parent, const std::string& name, const std::string& file,
                                  vt::Vec2 at, int z) {
    vt::Sprite* sprite = parent->addChild(vt::Sprite::create(file), z);
    sprite->setName(name);
    sprite->setPosition(game::designPoint(at.x, at.y));
    return sprite;
}

// The liquid rises from the jar's floor; the bar keeps scale 1.
vt::ProgressTimer* Exp_8::addLevelBar(const std::string& name, const std::string& file) {
    vt::ProgressTimer* bar = addChild(vt::ProgressTimer::create(vt::Sprite::create(file)));
    bar->setName(name);
    bar->setType(vt::ProgressTimer::Type::Bar);
    bar->setMidpoint({0.5f, 0});
    // The width stays full and the percentage acts on the height alone, so 50 shows the lower half
    // of the picture.
    bar->setBarChangeRate({0, 1});
    bar->setPercentage(0);
    place(bar, {410, 284});
    return bar;
}

// Rows for phases 0, 1 and 3 to 8. Phase 2 has none, because turning the lid over is a tap, which
// craftTouchEnded handles.
std::vector<StepRow> Exp_8::stepTable() {
    return {jarOnTable(), lidOff(),       glueUnderLid(), dollOnGlue(),
            pourWater(),  pourGlycerol(), pourSequins(),  lidBackOn()};
}

// The finger picks jarIcon but drags jarSprite. A landed jar brings up the lid, which was waiting
// hidden at its place on top. A missed jar flies off the top, and the hint goes back below the
// icon.
StepRow Exp_8::jarOnTable() {
    return {.phase = 0,
            .pick = jarIcon,
            .form = PickForm::dragCopy(jarSprite, kHeldZ, 1),
            .label = N_("Glass Jar"),
            .labelOffset = vt::Vec2{0, -200},
            .target = vt::Vec2{408, 312},
            .drop = {.placeOnTarget = {jarSprite},
                     .placedZ = 1,
                     .hint = Hint{1, kLidHint},
                     .also = [this] { jarLid->setVisible(true); }},
            .release = ReleaseRow{.form = ReleaseRow::Form::FlyOffTop,
                                  .tagAfter = 0,
                                  .hint = Hint{0.5, Spot::below(jarIcon, 80)}}};
}

// The jar switches to its open picture at pick-up, before the lid has landed. A landed lid leads
// to phase 2, which waits for a tap on it; a missed one jumps back to kLidOnJar.
StepRow Exp_8::lidOff() {
    return {.phase = 1,
            .pick = jarLid,
            .form = PickForm::holdItem(1, kHeldZ),
            .onPick = [this] { jarSprite->setTexture("Exp_8_Expopen_main_jar1.png"); },
            .target = kLidAside,
            .drop = {.placeOnTarget = {jarLid}, .placedZ = 1, .hint = Hint{1, {758, 186}}, .nextPhase = 2},
            .release = ReleaseRow{.form = ReleaseRow::Form::Jump,
                                  .home = kLidOnJar,
                                  .jumpHeight = kJumpHeight,
                                  .tagAfter = 0,
                                  .hint = Hint{0.5, kLidHint}}};
}

// Several nodes run on one clock after the drop: at 1 s the stars burst and the glue mark appears,
// at 2 s the gun sets off, and at 2.5 s it has left, input returns and the doll hint is due.
// Changing one delay means checking the others.
StepRow Exp_8::glueUnderLid() {
    return {
        .phase = 3,
        .pick = glueGun,
        .form = PickForm::holdItem(1, kHeldZ),
        .label = N_("Glue Gun"),
        .onPick = [this] { glueGun->setRotation(-90); },
        .probeOffset = {-103, -100},
        .labelOffset = vt::Vec2{0, -120},
        // The lid lies where it was put aside.
        .target = kLidAside,
        .drop = {.burst = false,
                 .input = InputGate::offFor(2.5),
                 .hint = Hint{2.5, kDollHint},
                 .also =
                     [this] {
                         starBurst->runAction(
                             vt::sequence(vt::delay(1), vt::call([this] { burstAt(kUnderLid); })));
                         // Adding the probe offset {-103, -100} gives {766, 215}, so the gun's tip
                         // sits beside the glue mark at {758, 210}.
                         place(glueGun, {869, 315});
                         // finger() is read now, while the sequence is built, so the gun leaves
                         // towards the height the finger has at the drop, not the one it has two
                         // seconds later.
                         glueGun->runAction(vt::sequence(vt::delay(2), moveToPoint(0.5, {1600, finger().y})));
                         glueMark->runAction(vt::sequence(vt::delay(1), vt::show()));
                     }},
        // Turned back only once home: a glue gun that did its job leaves still turned.
        .release = jumpHome(glueGun, kGunHome, Hint{1, kGunHint}, [this] {
            // Undoes the -90 degrees set in onPick; with 0 seconds the turn takes a single step.
            glueGun->runAction(
                vt::sequence(jumpToPoint(kJumpSeconds, kGunHome, kJumpHeight, 1), vt::rotateTo(0, 0)));
        })};
}

// On landing, the carried icon and the glue mark vanish as the lid's own child doll appears, so
// the doll seems to stick.
StepRow Exp_8::dollOnGlue() {
    return {.phase = 4,
            .pick = dollIcon,
            .form = PickForm::holdItem(1, kHeldZ),
            .label = N_("Small Doll"),
            .probeOffset = {0, -100},
            .labelOffset = vt::Vec2{0, -130},
            .target = vt::Vec2{755, 210},
            .drop = {.burst = false,
                     .hint = Hint{1, kJugHint},
                     .also =
                         [this] {
                             burstAt(kUnderLid);
                             place(dollIcon, {752, 282});
                             dollIcon->setVisible(false);
                             glueMark->setVisible(false);
                             lidDoll->setVisible(true);
                         }},
            .release = jumpHome(dollIcon, kDollHome, Hint{1, kDollHint})};
}

// burst is off here and in the glycerol row because startPouring calls burst() itself.
StepRow Exp_8::pourWater() {
    return {.phase = 5,
            .pick = waterJug,
            .form = PickForm::holdItem(1, kHeldZ),
            .label = N_("Water"),
            .labelOffset = vt::Vec2{0, -120},
            .target = kOverJar,
            .drop = {.burst = false,
                     .input = InputGate::offFor(kPourGate),
                     .hint = Hint{5, kGlycerolHint},
                     .also =
                         [this] {
                             // Pour is filled by position, so these values must follow the order
                             // of its fields.
                             startPouring({pouringJug, waterStream, "Exp_8_Water_Ani_%d.png", 7, waterLevel,
                                           waterJug});
                         }},
            .release = jumpHome(waterJug, kJugHome, Hint{1, kJugHint})};
}

StepRow Exp_8::pourGlycerol() {
    return {.phase = 6,
            .pick = glycerolBottle,
            .form = PickForm::holdItem(1, kHeldZ),
            .label = N_("Glycerol"),
            .labelOffset = vt::Vec2{0, -120},
            .target = kOverJar,
            .drop = {.burst = false,
                     .input = InputGate::offFor(kPourGate),
                     .hint = Hint{4, kSequinsHint},
                     .also =
                         [this] {
                             startPouring({pouringGlycerol, glycerolStream, "Exp_8_Glysrol_Ani_%d.png", 7,
                                           glycerolLevel, glycerolBottle});
                         }},
            .release = jumpHome(glycerolBottle, kGlycerolHome, Hint{1, kGlycerolHint})};
}

// Leaves burst unset, unlike the two liquids, since startSequins makes no burst of its own.
StepRow Exp_8::pourSequins() {
    return {.phase = 7,
            .pick = sequinsJar,
            .form = PickForm::holdItem(1, kHeldZ),
            .label = N_("Sequins"),
            .labelOffset = vt::Vec2{0, -120},
            .target = vt::Vec2{252, 477},
            .drop = {.input = InputGate::offFor(kPourGate),
                     .hint = Hint{5, {755, 150}},
                     .also = [this] { startSequins(); }},
            .release = jumpHome(sequinsJar, kSequinsHome, Hint{1, kSequinsHint})};
}

// The lid now starts from kLidAside, so a miss sends it there and not to the jar. On landing, the
// loose lid and its doll give way to jarTopCap, which is a child of the jar.
StepRow Exp_8::lidBackOn() {
    return {.phase = 8,
            .pick = jarLid,
            .form = PickForm::holdItem(3, kHeldZ),
            .target = vt::Vec2{407, 434},
            .drop = {.burst = false,
                     .input = InputGate::untouched(),
                     .finale = Finale{3, 6, "ReplaceScreen"},
                     .also =
                         [this] {
                             burstAt({404, 436});
                             jarTopCap->setVisible(true);
                             jarLid->setVisible(false);
                         }},
            .release = jumpHome(jarLid, kLidAside, Hint{1, kLidAside})};
}

// Without andThen the Jump form moves the item. With it the form becomes Stay, so the caller's
// action alone moves the item and two movements do not compete for its position. The lambda keeps
// the raw item pointer, so the item must live as long as the row.
ReleaseRow Exp_8::jumpHome(vt::Node* item, vt::Vec2 home, Hint hint, std::function<void()> andThen) {
    ReleaseRow row{.form = ReleaseRow::Form::Jump,
                   .home = home,
                   .seconds = kJumpSeconds,
                   .jumpHeight = kJumpHeight,
                   .tagAfter = 0,
                   .hint = hint};
    // Has to be tested before the next statement moves andThen into the lambda, since a moved-from
    // std::function no longer tells whether it was set.
    if (andThen) row.form = ReleaseRow::Form::Stay;
    row.also = [item, andThen = std::move(andThen)] {
        item->setLocalZOrder(1);
        if (andThen) andThen();
    };
    return row;
}

void Exp_8::craftTouchMoved(const vt::Touch& touch) {
    // dragStep can advance phase within this call, so the old value is kept to catch the one move
    // in which 8 becomes 9.
    const int before = phase;
    dragStep(touch);
    // The last drop leaves the target marked until the finger lifts.
    if (before == 8 && phase == 9) place(targetCircle, {407, 434});
}

// A touch that releaseStep has dealt with goes no further, so it cannot also count as the tap that
// turns the lid.
void Exp_8::craftTouchEnded() {
    hideNameLabel();
    if (releaseStep()) return;
    if (phase == 2 && touchHits(jarLid)) turnLidOver();
}

// Does by hand what a row does for a drag step: blocks input, advances the phase and sets the next
// hint. Input and the hint both come after 1 s. Leaving phase 2 also keeps a second tap from
// turning the lid again.
void Exp_8::turnLidOver() {
    inputOffFor(1);
    park(toolHint);
    starBurst->setPosition(jarLid->position());
    particle();
    jarLid->setTexture("Exp_8_open_cap.png");
    phase = 3;
    hintAfter(1, kGunHint);
}

// Timeline from the drop: stream pictures from 1 s to 3.8 s, sound at 2 s, level rising from 1.5 s
// to 5.5 s, tilted vessel leaving from 5 s to 5.5 s. The sequences run on separate nodes, so they
// overlap without waiting for one another.
void Exp_8::startPouring(const Pour& pour) {
    burst();
    pour.tilted->setVisible(true);
    pour.stream->setVisible(true);
    pour.panelItem->setVisible(false);
    hideNameLabel();
    runAction(vt::sequence(vt::delay(2), vt::call([this] { playPourSound(); })));
    // The stream is already visible, so its first picture stands still during the delay. hide() is
    // needed at the end because animate keeps the last picture.
    pour.stream->runAction(vt::sequence(
        vt::delay(1), vt::animate(frames(pour.framePattern, pour.frameCount), kFrameSeconds), vt::hide()));
    pour.tilted->runAction(vt::sequence(vt::delay(5), moveToPoint(0.5, {kOffLeftX, finger().y})));
    pour.level->runAction(vt::sequence(vt::delay(1.5), vt::progressFromTo(4, 0, 100)));
}

// The stream runs from 0 to 2.4 s, the jar slides out from 3.5 s to 4 s, and the swirl begins at 4
// s, once the jar has gone.
void Exp_8::startSequins() {
    hideNameLabel();
    pouringSequins->setVisible(true);
    sequinsJar->setVisible(false);
    sequinsStream->runAction(
        vt::sequence(vt::show(), vt::animate(frames("Exp_8_Star_Ani_%d.png", 6), kFrameSeconds), vt::hide()));
    pouringSequins->runAction(vt::sequence(vt::delay(3.5), moveToPoint(0.5, {kOffLeftX, finger().y})));
    // 4294967295 equals vt::kRepeatEndless, so the swirl does not end by itself and a step added
    // after the repeat would not be reached.
    sequinsSwirl->runAction(vt::sequence(
        vt::delay(4), vt::show(),
        vt::repeat(vt::animate(frames("Exp_8_Star_Inside_jar_%d.png", 30), kFrameSeconds), 4294967295u)));
}

void Exp_8::playPourSound() {
    vt::Audio::instance().playEffect("water pour in biker.mp3");
}
