/*
 * Lays out a photo frame craft as data: sprites are built first, then a table of twelve steps says
 * what is picked up, where it goes and what changes when it gets there. The steps share their
 * sprites, so the texture, place and visibility one drop leaves behind are what a later step
 * starts from. Callbacks in the rows run during play and read the sprites through this, while the
 * rows' own sprite fields are filled when the table is made. The two cutting steps and the two
 * gluing steps share helpers whose timings fit the input pauses set in the rows.
 */
#include "crafts/Exp_1.h"

#include "app/GameState.h"
#include "engine/actions/Action.h"
#include "engine/audio/Audio.h"

namespace {

ActivitySettings photoFrameSettings() {
    ActivitySettings s;
    s.project = 1;
    return s;
}

// Around the cap laid on the photograph.
const std::vector<vt::Vec2> kCapCircle{{505, 440}, {595, 441}, {625, 380}, {600, 321},
                                       {541, 301}, {487, 336}, {472, 391}};
// Around the cardboard on its target.
const std::vector<vt::Vec2> kCardboardCircle{{606, 423}, {670, 431}, {720, 390}, {718, 330},
                                             {670, 296}, {597, 308}, {571, 375}};

// The same point at which buildPanel puts the scissors; change both together, or they come back to
// a different place from where they started.
constexpr vt::Vec2 kScissorsHome{687, 661};
constexpr vt::Vec2 kScissorsGrip{-20, -20};
constexpr vt::Vec2 kScissorsProbe{-100, 10};
constexpr vt::Vec2 kScissorsTip{-90, 10};
// Repeats the glue stick's position in buildPanel, so the two have to agree.
constexpr vt::Vec2 kGlueStickHome{458, 674};
constexpr vt::Vec2 kGlueNozzle{-90, -100};
// Where layCardboard drops the cardboard; glueCardboard and stickPhoto aim here too, as the piece
// is cut without being moved.
constexpr vt::Vec2 kCardboardSpot{649, 361};
// Where cutPhoto sends the cap; glueCap and pressIntoCap then use it as their target.
constexpr vt::Vec2 kCapInFrame{348, 237};

void playGum() {
    vt::Audio::instance().playEffect("gum.mp3");
}

} // namespace

Exp_1::Exp_1() : ActivityLayer(photoFrameSettings()) {}

std::shared_ptr<vt::Scene> Exp_1::createScene(vt::Sprite* picture) {
    return createSceneOf<Exp_1>(picture);
}

// The panel comes first because the hint is placed below jarPanel. The steps come last because
// stepTable copies the sprite pointers into its rows, so each sprite a row names must exist by
// then.
void Exp_1::buildCraft() {
    buildPanel();
    addToolHint(5000, Spot::below(jarPanel, 70));
    addTargetCircle(500);
    addTipProbe(0.1f, 10);
    addStarBurst(500);
    addFinaleBurst();
    buildTable();
    setSteps(stepTable());
}

void Exp_1::buildPanel() {
    jarPanel = addSprite("jarPanel", "Ex1_Jar.png", {90, 653});
    cardboardPanel = addSprite("cardboardPanel", "Ex1_Cardboard_Pnl.png", {331, 649});
    pencil = addSprite("pencil", "Ex1_Pencil.png", {273, 666});
    glueStick = addSprite("glueStick", "Ex1_Glue_stick.png", {458, 674});
    scissors = addSprite("scissors", "Ex1_Scissor_1.png", {687, 661});
    photoPanel = addSprite("photoPanel", "Ex1_Photo_Pnl.png", {908, 654});
}

// Makes the things that appear on the table in the course of play. tableJar, photo and capOutline
// wait hidden exactly on the targets of bringJar, layPhoto and capOnPhoto, so showing them needs
// no move. The parked sprites are brought in by the steps that use them.
void Exp_1::buildTable() {
    openJar = addParkedSprite("openJar", "Ex1_Jar_Open.png");
    // This cap is a child of openJar and so travels with it; jarCap below is a separate sprite
    // that can be picked up alone once the jar stands on the table.
    vt::Sprite* cap = openJar->addChild(vt::Sprite::create("Ex1_Jar_Cap.png"));
    place(cap, {109, 311});
    tableJar = addSprite("tableJar", "Ex1_Jar_Open.png", {413, 270});
    tableJar->setVisible(false);
    jarCap = addSprite("jarCap", "Ex1_Jar_Cap.png", {413, 400});
    jarCap->setVisible(false);
    photoCopy = addParkedSprite("photoCopy", "Ex1_Photo.png");
    photo = addSprite("photo", "Ex1_Photo.png", {554, 355});
    photo->setVisible(false);
    capOutline = addSprite("capOutline", "Ex1_Pencil_Draw.png", {548, 377}, 2);
    capOutline->setVisible(false);
    addDrawSurface(10);
    // Seven, one for each point of kCapCircle and of kCardboardCircle: the same seven serve both
    // outlines, so a circle with more or fewer points needs this count changed too.
    addCheckpoints(7, "dummy_dot.png", 1.4f, 0);
    placeCheckpoints(kCapCircle);
    cardboardPiece = addParkedSprite("cardboardPiece", "Ex1_Cardboard_Big.png");
    glueMark = addParkedSprite("glueMark", "Ex1_Glue_on_Card.png");
    glueMark->setVisible(false);
}

// Rows stand in the order of their phase, 0 to 11. cutPhoto and cutCardboard also name the phase
// that follows them (6 and 8), so inserting or moving a step means renumbering those as well.
std::vector<StepRow> Exp_1::stepTable() {
    return {bringJar(),     capAside(),     layPhoto(),      capOnPhoto(), traceAroundCap(), cutPhoto(),
            layCardboard(), cutCardboard(), glueCardboard(), stickPhoto(), glueCap(),        pressIntoCap()};
}

StepRow Exp_1::bringJar() {
    return {.phase = 0,
            .pick = jarPanel,
            .form = PickForm::dragCopy(openJar, 200),
            .label = N_("Broken Glass Jar"),
            .labelOffset = vt::Vec2{0, -200},
            .target = vt::Vec2{413, 270},
            .drop = {.hint = Hint{1, {416, 363}},
                     .also =
                         [this] {
                             // The dragged jar gives way to a jar and a cap drawn separately on
                             // the same spot, which lets the next step take the cap off.
                             openJar->setVisible(false);
                             tableJar->setVisible(true);
                             jarCap->setVisible(true);
                         }},
            .release = ReleaseRow{.form = ReleaseRow::Form::FlyOffTop,
                                  .onEveryEnd = true,
                                  .hint = Hint{0, Spot::below(jarPanel, 80)}}};
}

// The cap can be picked only once bringJar has shown it. Its release home, {413, 400}, is its
// place on the jar from buildTable.
StepRow Exp_1::capAside() {
    return {
        .phase = 1,
        .pick = jarCap,
        .pickIf = [this] { return jarCap->isVisible(); },
        .form = PickForm::holdItem(3, 200),
        .target = vt::Vec2{904, 196},
        .drop = {.placeOnTarget = {jarCap},
                 // Input on after 1 s, asked again after 2 s in the same handler: on after 2 s.
                 .input = InputGate::offFor(2),
                 .hint = Hint{1, Spot::below(photoPanel, 110)},
                 .also =
                     [this] {
                         // Moves by an amount, not to a point: the emptied jar slides from x 413
                         // to 163, clearing the table for the photograph.
                         tableJar->runAction(vt::sequence(vt::delay(1), moveByAmount(0.5, {-250, 0})));
                     }},
        .release = ReleaseRow{
            .form = ReleaseRow::Form::Jump, .home = {413, 400}, .tagAfter = 4, .hint = Hint{0, {416, 363}}}};
}

StepRow Exp_1::layPhoto() {
    return {.phase = 2,
            .pick = photoPanel,
            .form = PickForm::dragCopy(photoCopy, 200),
            .label = N_("Photograph"),
            .labelOffset = vt::Vec2{0, -150},
            .target = vt::Vec2{554, 355},
            .drop = {.hint = Hint{1, {911, 150}},
                     .also =
                         [this] {
                             // The copy and photo carry the same picture and the target is photo's
                             // own position, so the exchange does not show. From here on the steps
                             // work with photo.
                             photoCopy->setVisible(false);
                             photo->setVisible(true);
                         }},
            .release = ReleaseRow{.form = ReleaseRow::Form::FlyOffTop,
                                  .onEveryEnd = true,
                                  .hint = Hint{1, Spot::below(photoPanel, 110)}}};
}

// The cap shows its inner side while it is held and keeps it once dropped on the photograph;
// letting go elsewhere restores the outer side and sends it back to {904, 196}, where capAside
// left it.
StepRow Exp_1::capOnPhoto() {
    return {.phase = 3,
            .pick = jarCap,
            .pickIf = [this] { return jarCap->isVisible(); },
            .form = PickForm::holdItem(1, 200),
            .onPick = [this] { jarCap->setTexture("Ex1_Cap_Inner.png"); },
            .target = vt::Vec2{548, 377},
            .drop = {.placeOnTarget = {jarCap}, .hint = Hint{1, Spot::below(pencil, 40)}},
            .release = ReleaseRow{.form = ReleaseRow::Form::Jump,
                                  .home = {904, 196},
                                  .tagAfter = 0,
                                  .hint = Hint{0.2, {911, 150}},
                                  .also = [this] { jarCap->setTexture("Ex1_Jar_Cap.png"); }}};
}

StepRow Exp_1::traceAroundCap() {
    return {
        .phase = 4,
        .pick = pencil,
        .form = PickForm::holdItem(1, 2000),
        .label = N_("Pencil"),
        .startsLine = true,
        .probeOffset = {-73, -77},
        .labelOffset = vt::Vec2{-100, 0},
        .stroke = StrokeStep{.tipOffset = {-65, -77}},
        .drop = {.input = InputGate::offFor(2),
                 .hint = Hint{2, Spot::below(scissors, 50)},
                 .also =
                     [this] {
                         // finger().y is read when the drop happens, so the pencil leaves to the
                         // right at the height where the child finished. No later step picks it
                         // up, so it need not return to the panel. The hand-drawn strokes are
                         // exchanged for the ready-made outline.
                         pencil->runAction(vt::sequence(vt::delay(1.5), moveToPoint(1, {1700, finger().y})));
                         clearStrokes();
                         capOutline->setVisible(true);
                     }},
        // The pencil stays where it was let go, still held; passed checkpoints stay tagged.
        .release = ReleaseRow{.dropsLine = true, .stopsEffects = true}};
}

// The checkpoints still stand on kCapCircle, where buildTable put them, so the cut follows the
// line that was traced.
StepRow Exp_1::cutPhoto() {
    return {.phase = 5,
            .pick = scissors,
            .form = PickForm::holdItem(1, 2000),
            .label = N_("Scissors"),
            .startsLine = true,
            .onPick = [this] { startCutting(); },
            .itemOffset = kScissorsGrip,
            .probeOffset = kScissorsProbe,
            .labelOffset = vt::Vec2{0, -150},
            .stroke = StrokeStep{.tipOffset = kScissorsTip},
            .drop = cutDone(
                6, Spot::below(cardboardPanel, 50),
                [this] {
                    // Goes back home, as cutCardboard needs the scissors again.
                    putToolAway(scissors, kScissorsHome);
                    jarCap->runAction(vt::sequence(vt::delay(1), moveToPoint(0.5, kCapInFrame)));
                    // The photograph changes at 1.2 s, shrinks at 2.2 s and reaches its place at
                    // 2.7 s, just before cutDone's input pause ends at 3 s. Longer delays here
                    // need a longer pause there.
                    photo->runAction(vt::sequence(
                        vt::delay(1.2), vt::call([this] { photo->setTexture("Ex1_Photo_Cut.png"); }),
                        vt::delay(1), vt::call([this] { photo->setTexture("Ex1_Cut_Photo_Small.png"); }),
                        moveToPoint(0.5, {346, 375})));
                }),
            .release = scissorsBack(0, Hint{1, {694, 593}})};
}

StepRow Exp_1::layCardboard() {
    return {.phase = 6,
            .pick = cardboardPanel,
            .form = PickForm::dragCopy(cardboardPiece, 200, 1),
            .label = N_("Cardboard"),
            .labelOffset = vt::Vec2{0, -160},
            .target = kCardboardSpot,
            .drop = {.placeOnTarget = {cardboardPiece, capOutline},
                     .hint = Hint{1, Spot::below(scissors, 50)},
                     .also =
                         [this] {
                             // Puts the cardboard under capOutline, which was made with order 2;
                             // otherwise it would cover the line to cut along. The outline has to
                             // be shown again because cutDone hid it after the photograph was cut.
                             cardboardPiece->setLocalZOrder(1);
                             capOutline->setVisible(true);
                         }},
            .release = ReleaseRow{.form = ReleaseRow::Form::FlyOffTop,
                                  .tagAfter = 0,
                                  .hint = Hint{0, Spot::below(cardboardPanel, 50)}}};
}

StepRow Exp_1::cutCardboard() {
    return {.phase = 7,
            .pick = scissors,
            .form = PickForm::holdItem(5, 2000),
            .startsLine = true,
            .onPick =
                [this] {
                    startCutting();
                    // Moves the checkpoints from the cap's circle to the cardboard's. It waits for
                    // the pick because cutPhoto needs them in their first place.
                    placeCheckpoints(kCardboardCircle);
                },
            .itemOffset = kScissorsGrip,
            .probeOffset = kScissorsProbe,
            .stroke = StrokeStep{.tipOffset = kScissorsTip},
            .drop =
                cutDone(8, Spot::below(glueStick, 50),
                        [this] {
                            // This was the last use of the scissors, so they leave the screen
                            // instead of going home.
                            putToolAway(scissors, {1600, finger().y});
                            cardboardPiece->runAction(vt::sequence(
                                vt::delay(1.2),
                                vt::call([this] { cardboardPiece->setTexture("Ex1_Cut_Big_Cubard.png"); }),
                                vt::delay(1),
                                vt::call([this] { cardboardPiece->setTexture("Ex1_Cut_Card_Small.png"); })));
                        }),
            // The scissors keep tag 5 and onPath its value: a later drag anywhere picks up where it left off.
            .release = scissorsBack(std::nullopt, Hint{0.5, {694, 593}})};
}

StepRow Exp_1::glueCardboard() {
    return {.phase = 8,
            .pick = glueStick,
            .form = PickForm::holdItem(1, 200),
            .label = N_("Glue"),
            .probeOffset = kGlueNozzle,
            .labelOffset = vt::Vec2{-70, 30},
            .target = kCardboardSpot,
            .drop = {.burst = false,
                     .input = InputGate::offFor(4),
                     .hint = Hint{4, {345, 323}},
                     .also =
                         [this] {
                             // The stick returns to its panel place because glueCap picks it up
                             // again.
                             smearGlue({746, 466}, {646, 362}, 200, kGlueStickHome);
                         }},
            .release = ReleaseRow{.form = ReleaseRow::Form::Move,
                                  .home = kGlueStickHome,
                                  .tagAfter = 0,
                                  .hint = Hint{1, {490, 624}}}};
}

// The photograph is held at order 201, above the glue mark's 200. Dropping it hides the mark,
// which leaves that sprite free for glueCap to use a second time.
StepRow Exp_1::stickPhoto() {
    return {
        .phase = 9,
        .pick = photo,
        .form = PickForm::holdItem(1, 201),
        .target = kCardboardSpot,
        .drop = {.placeOnTarget = {photo},
                 .input = InputGate::offFor(2),
                 .hint = Hint{2, Spot::below(glueStick, 50)},
                 .also = [this] { glueMark->setVisible(false); }},
        .release = ReleaseRow{
            .form = ReleaseRow::Form::Jump, .home = {343, 379}, .tagAfter = 0, .hint = Hint{3, {345, 337}}}};
}

StepRow Exp_1::glueCap() {
    return {.phase = 10,
            .pick = glueStick,
            .form = PickForm::holdItem(3, 201),
            .probeOffset = kGlueNozzle,
            .target = kCapInFrame,
            .drop = {.burst = false,
                     .input = InputGate::offFor(4),
                     .hint = Hint{4, {655, 326}},
                     .also =
                         [this] {
                             // The stick's last use: it goes off to the left. The mark's order is
                             // 201 this time, against 200 on the cardboard.
                             smearGlue({442, 329}, kCapInFrame, 201, {-1500, finger().y});
                         }},
            .release = ReleaseRow{.form = ReleaseRow::Form::Move,
                                  .home = kGlueStickHome,
                                  .tagAfter = 0,
                                  .hint = Hint{3, {461, 616}}}};
}

// Photograph and cardboard now move as one piece: the pick first sets the cardboard to the
// photograph's position, and both are followers and both are placed on the target.
StepRow Exp_1::pressIntoCap() {
    return {
        .phase = 11,
        .pick = photo,
        .form = PickForm::holdItem(5, 205),
        .onPick = [this] { cardboardPiece->setPosition(photo->position()); },
        .followers = {photo, cardboardPiece},
        .target = kCapInFrame,
        .drop = {.placeOnTarget = {photo, cardboardPiece},
                 .input = InputGate::offFor(3),
                 .finale = Finale{3, 6, "Screen_Replace"},
                 .also =
                     [this] {
                         glueMark->setVisible(false);
                         // All three start from kCapInFrame, and an equal delay and duration keep
                         // them stacked on the way: they set off at 1.5 s and arrive at 2 s,
                         // within the 3 s input pause.
                         for (vt::Sprite* layer : {cardboardPiece, photo, jarCap})
                             layer->runAction(vt::sequence(vt::delay(1.5), moveToPoint(0.5, {582, 307})));
                     }},
        .release = ReleaseRow{
            .form = ReleaseRow::Form::Jump, .home = {618, 358}, .tagAfter = 6, .hint = Hint{1, {626, 364}}}};
}

// Starts a sound and an animation that go on while the scissors are held. scissorsBack ends both
// on a release, through stopsEffects and stopsItemActions, and cutDone stops the sound when the
// cut is complete.
void Exp_1::startCutting() {
    startCutSound();
    Scissor_Animation(scissors, "Ex1_Scissor_1.png", "Ex1_Scissor_2.png");
}

// Builds the drop shared by both cuts. pieces is what differs: it is moved into the callback,
// which runs long after this function has returned. It runs before stopAllEffects, so a sound
// started directly in it would be cut off at once; one started from a delayed action would not.
DropRow Exp_1::cutDone(int nextPhase, Spot nextHint, std::function<void()> pieces) {
    return {.hidesLabel = true,
            // Input stays on while the scissors fly off, then pauses while the pieces change.
            .input = InputGate::offBetween(1.5, 3),
            .hint = Hint{3, nextHint},
            .nextPhase = nextPhase,
            .also = [this, pieces = std::move(pieces)] {
                pieces();
                vt::Audio::instance().stopAllEffects();
                clearStrokes();
                capOutline->setVisible(true);
                // Gone at 1 s, before either caller changes its piece to the cut picture at 1.2 s.
                capOutline->runAction(vt::sequence(vt::delay(1), vt::hide()));
            }};
}

// !tagAfter asks whether a tag was given, not whether it is zero: cutPhoto passes 0, so
// keepsOnPath is false, while cutCardboard passes nullopt, so it is true and the tag is left
// alone.
ReleaseRow Exp_1::scissorsBack(std::optional<int> tagAfter, Hint hint) {
    return {.form = ReleaseRow::Form::Move,
            .home = kScissorsHome,
            .tagAfter = tagAfter,
            .hint = hint,
            .dropsLine = true,
            .keepsOnPath = !tagAfter,
            .stopsEffects = true,
            .stopsItemActions = true};
}

// Sets stick and mark at once, but the mark stays hidden until 2 s, when it appears with the
// sound. The stick leaves at 3.5 s and is away at 4 s, which is why both callers turn input off
// for 4. stickAt has to allow for the nozzle: {746, 466} plus kGlueNozzle is {656, 366}, close to
// the mark at {646, 362}.
void Exp_1::smearGlue(vt::Vec2 stickAt, vt::Vec2 markAt, int markZ, vt::Vec2 stickAway) {
    place(glueStick, stickAt);
    place(glueMark, markAt);
    glueMark->setLocalZOrder(markZ);
    glueMark->runAction(vt::sequence(vt::delay(2), vt::show(), vt::call(playGum)));
    glueStick->runAction(vt::sequence(vt::delay(3.5), moveToPoint(0.5, stickAway)));
}

// pressIntoCap's Finale carries this method's name as a string, so keep the two spelled alike.
void Exp_1::Screen_Replace() {
    pushCompletionScreen();
}
