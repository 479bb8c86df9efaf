#include "crafts/Exp_1.h"

#include "app/GameState.h"
#include "engine/actions/Action.h"
#include "engine/audio/Audio.h"

namespace {

ActivitySettings photoFrameSettings() {
    ActivitySettings s;
    s.project = 1;
    s.mapPage = 2;
    s.recordsEntryAtExit = true;
    s.completionFlag = &isExp1Completed;
    s.pictureGlobal = &_sprt_Exp1;
    return s;
}

// Around the cap laid on the photograph.
const std::vector<vt::Vec2> kCapCircle{{505, 440}, {595, 441}, {625, 380}, {600, 321},
                                       {541, 301}, {487, 336}, {472, 391}};
// Around the cardboard on its target.
const std::vector<vt::Vec2> kCardboardCircle{{606, 423}, {670, 431}, {720, 390}, {718, 330},
                                             {670, 296}, {597, 308}, {571, 375}};

constexpr vt::Vec2 kScissorsHome{687, 661};
constexpr vt::Vec2 kScissorsGrip{-20, -20};
constexpr vt::Vec2 kScissorsProbe{-100, 10};
constexpr vt::Vec2 kScissorsTip{-90, 10};
constexpr vt::Vec2 kGlueStickHome{458, 674};
constexpr vt::Vec2 kGlueNozzle{-90, -100};
constexpr vt::Vec2 kCardboardSpot{649, 361};
constexpr vt::Vec2 kCapInFrame{348, 237};

StrokeStep alongTheCircle(vt::Vec2 tipOffset) {
    StrokeStep s;
    s.tipOffset = tipOffset;
    s.threshold = 7;
    s.passCount = 7;
    s.armCount = 7;
    return s;
}

void playGum() {
    vt::Audio::instance().playEffect("gum.mp3");
}

} // namespace

Exp_1::Exp_1() : ActivityLayer(photoFrameSettings()) {}

std::shared_ptr<vt::Scene> Exp_1::createScene(vt::Sprite* picture) {
    return createSceneOf<Exp_1>(picture);
}

void Exp_1::buildCraft() {
    buildPanel();
    addToolHint(5000, below(jarPanel, 70));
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

void Exp_1::buildTable() {
    openJar = addParkedSprite("openJar", "Ex1_Jar_Open.png");
    vt::Sprite* cap = openJar->addChild(vt::Sprite::create("Ex1_Jar_Cap.png"));
    cap->setPosition(design({109, 311}));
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
    addCheckpoints(7, "dummy_dot.png", 1.4f, 0);
    placeCheckpoints(kCapCircle);
    cardboardPiece = addParkedSprite("cardboardPiece", "Ex1_Cardboard_Big.png");
    glueMark = addParkedSprite("glueMark", "Ex1_Glue_on_Card.png");
    glueMark->setVisible(false);
}

std::vector<DragStep> Exp_1::stepTable() {
    return {bringJar(),     capAside(),     layPhoto(),      capOnPhoto(), traceAroundCap(), cutPhoto(),
            layCardboard(), cutCardboard(), glueCardboard(), stickPhoto(), glueCap(),        pressIntoCap()};
}

DragStep Exp_1::bringJar() {
    DragStep s;
    s.phase = 0;
    s.pick = jarPanel;
    s.label = "Broken Glass Jar";
    s.onPick = [this] {
        jarPanel->setVisible(false);
        moveToFinger(openJar, 200);
    };
    s.held = isHidden(jarPanel);
    s.followers = {openJar};
    s.labelOffset = vt::Vec2{0, -200};
    s.target = vt::Vec2{413, 270};
    s.onDrop = [this] {
        burst();
        openJar->setVisible(false);
        tableJar->setVisible(true);
        jarCap->setVisible(true);
        hideNameLabel();
        park(targetCircle);
        inputOffFor(1);
        phase = 1;
        hintAfter(1, {416, 363});
    };
    s.releaseOnEveryEnd = true;
    s.onRelease = [this] {
        inputOffFor(1);
        hideNameLabel();
        flyOffTop(openJar, jarPanel);
        hintNow(below(jarPanel, 80));
    };
    return s;
}

DragStep Exp_1::capAside() {
    DragStep s;
    s.phase = 1;
    s.pick = jarCap;
    s.canPick = [this] { return jarCap->isVisible(); };
    s.onPick = [this] { hold(jarCap, 3, 200); };
    s.held = hasTag(jarCap, 3);
    s.followers = {jarCap};
    s.target = vt::Vec2{904, 196};
    s.onDrop = [this] {
        burst();
        jarCap->setPosition(targetCircle->position());
        tableJar->runAction(vt::sequence(vt::delay(1), vt::moveBy(0.5, design({-250, 0}))));
        park(targetCircle);
        inputOffFor(1);
        // Asked again in the same handler: the pending request is replaced, input returns after 2 s.
        requestTouchEnable(2);
        phase = 2;
        hintAfter(1, below(photoPanel, 110));
    };
    s.onRelease = [this] {
        inputOffFor(1);
        jarCap->setTag(4);
        jumpBack(jarCap, {413, 400});
        hintNow({416, 363});
    };
    return s;
}

DragStep Exp_1::layPhoto() {
    DragStep s;
    s.phase = 2;
    s.pick = photoPanel;
    s.label = "Photograph";
    s.onPick = [this] {
        photoPanel->setVisible(false);
        moveToFinger(photoCopy, 200);
    };
    s.held = isHidden(photoPanel);
    s.followers = {photoCopy};
    s.labelOffset = vt::Vec2{0, -150};
    s.target = vt::Vec2{554, 355};
    s.onDrop = [this] {
        burst();
        photoCopy->setVisible(false);
        photo->setVisible(true);
        hideNameLabel();
        park(targetCircle);
        inputOffFor(1);
        phase = 3;
        hintAfter(1, {911, 150});
    };
    s.releaseOnEveryEnd = true;
    s.onRelease = [this] {
        inputOffFor(1);
        hideNameLabel();
        flyOffTop(photoCopy, photoPanel);
        hintAfter(1, below(photoPanel, 110));
    };
    return s;
}

DragStep Exp_1::capOnPhoto() {
    DragStep s;
    s.phase = 3;
    s.pick = jarCap;
    s.canPick = [this] { return jarCap->isVisible(); };
    s.onPick = [this] {
        hold(jarCap, 1, 200);
        jarCap->setTexture("Ex1_Cap_Inner.png");
    };
    s.held = hasTag(jarCap, 1);
    s.followers = {jarCap};
    s.target = vt::Vec2{548, 377};
    s.onDrop = [this] {
        burst();
        jarCap->setPosition(targetCircle->position());
        park(targetCircle);
        inputOffFor(1);
        phase = 4;
        hintAfter(1, below(pencil, 40));
    };
    s.onRelease = [this] {
        inputOffFor(1);
        jarCap->setTag(0);
        jarCap->setTexture("Ex1_Jar_Cap.png");
        jumpBack(jarCap, {904, 196});
        hintAfter(0.2, {911, 150});
    };
    return s;
}

DragStep Exp_1::traceAroundCap() {
    DragStep s;
    s.phase = 4;
    s.pick = pencil;
    s.label = "Pencil";
    s.onPick = [this] {
        hold(pencil, 1, 2000);
        resetStroke();
    };
    s.held = hasTag(pencil, 1);
    s.followers = {pencil};
    s.probeOffset = {-73, -77};
    s.labelOffset = vt::Vec2{-100, 0};
    s.stroke = alongTheCircle({-65, -77});
    s.onDrop = [this] {
        burst();
        hideNameLabel();
        pencil->runAction(vt::sequence(vt::delay(1.5), vt::moveTo(1, {1700, touchPoint.y})));
        clearStrokes();
        capOutline->setVisible(true);
        park(targetCircle);
        inputOffFor(2);
        phase = 5;
        hintAfter(2, below(scissors, 50));
    };
    // The pencil stays where it was let go, still held; passed checkpoints stay tagged until a new pick.
    s.onRelease = [this] {
        inputOffFor(1);
        hideNameLabel();
        checkpointCount = 0;
        onPath = false;
        vt::Audio::instance().stopAllEffects();
        clearStrokes();
    };
    return s;
}

DragStep Exp_1::cutPhoto() {
    DragStep s;
    s.phase = 5;
    s.pick = scissors;
    s.label = "Scissor";
    s.onPick = [this] {
        startCutSound();
        hold(scissors, 1, 2000);
        resetStroke();
        Scissor_Animation(scissors, "Ex1_Scissor_1.png", "Ex1_Scissor_2.png");
    };
    s.held = hasTag(scissors, 1);
    s.followers = {scissors};
    s.itemOffset = kScissorsGrip;
    s.probeOffset = kScissorsProbe;
    s.labelOffset = vt::Vec2{0, -150};
    s.stroke = alongTheCircle(kScissorsTip);
    s.onDrop = [this] {
        putScissorsAway(design(kScissorsHome));
        jarCap->runAction(vt::sequence(vt::delay(1), vt::moveTo(0.5, design(kCapInFrame))));
        photo->runAction(
            vt::sequence(vt::delay(1.2), vt::call([this] { photo->setTexture("Ex1_Photo_Cut.png"); }),
                         vt::delay(1), vt::call([this] { photo->setTexture("Ex1_Cut_Photo_Small.png"); }),
                         vt::moveTo(0.5, design({346, 375}))));
        finishCut(6, below(cardboardPanel, 50));
    };
    s.onRelease = [this] {
        inputOffFor(1);
        scissors->setTag(0);
        hideNameLabel();
        onPath = false;
        abandonCut();
        hintAfter(1, {694, 593});
    };
    return s;
}

DragStep Exp_1::layCardboard() {
    DragStep s;
    s.phase = 6;
    s.pick = cardboardPanel;
    s.label = "Cardboard";
    s.onPick = [this] {
        cardboardPanel->setTag(1);
        cardboardPanel->setVisible(false);
        cardboardPiece->setVisible(true);
        moveToFinger(cardboardPiece, 200);
    };
    s.held = hasTag(cardboardPanel, 1);
    s.followers = {cardboardPiece};
    s.labelOffset = vt::Vec2{0, -160};
    s.target = kCardboardSpot;
    s.onDrop = [this] {
        burst();
        cardboardPiece->setPosition(targetCircle->position());
        cardboardPiece->setLocalZOrder(1);
        capOutline->setPosition(targetCircle->position());
        capOutline->setVisible(true);
        hideNameLabel();
        park(targetCircle);
        inputOffFor(1);
        phase = 7;
        hintAfter(1, below(scissors, 50));
    };
    s.onRelease = [this] {
        inputOffFor(1);
        hideNameLabel();
        cardboardPanel->setTag(0);
        flyOffTop(cardboardPiece, cardboardPanel);
        hintNow(below(cardboardPanel, 50));
    };
    return s;
}

DragStep Exp_1::cutCardboard() {
    DragStep s;
    s.phase = 7;
    s.pick = scissors;
    s.onPick = [this] {
        startCutSound();
        hold(scissors, 5, 2000);
        resetStroke();
        Scissor_Animation(scissors, "Ex1_Scissor_1.png", "Ex1_Scissor_2.png");
        placeCheckpoints(kCardboardCircle);
    };
    s.held = hasTag(scissors, 5);
    s.followers = {scissors};
    s.itemOffset = kScissorsGrip;
    s.probeOffset = kScissorsProbe;
    s.stroke = alongTheCircle(kScissorsTip);
    s.onDrop = [this] {
        putScissorsAway({design({1600, 0}).x, touchPoint.y});
        cardboardPiece->runAction(vt::sequence(
            vt::delay(1.2), vt::call([this] { cardboardPiece->setTexture("Ex1_Cut_Big_Cubard.png"); }),
            vt::delay(1), vt::call([this] { cardboardPiece->setTexture("Ex1_Cut_Card_Small.png"); })));
        finishCut(8, below(glueStick, 50));
    };
    // The scissors keep tag 5 and onPath its value: a later drag anywhere picks up where it left off.
    s.onRelease = [this] {
        inputOffFor(1);
        abandonCut();
        hintAfter(0.5, {694, 593});
    };
    return s;
}

DragStep Exp_1::glueCardboard() {
    DragStep s;
    s.phase = 8;
    s.pick = glueStick;
    s.label = "Glue";
    s.onPick = [this] { hold(glueStick, 1, 200); };
    s.held = hasTag(glueStick, 1);
    s.followers = {glueStick};
    s.probeOffset = kGlueNozzle;
    s.labelOffset = vt::Vec2{-70, 30};
    s.target = kCardboardSpot;
    s.onDrop = [this] {
        smearGlue({746, 466}, {646, 362}, 200, kGlueStickHome, 0.5);
        hideNameLabel();
        inputOffFor(4);
        phase = 9;
        hintAfter(4, {345, 323});
    };
    s.onRelease = [this] {
        inputOffFor(1);
        hideNameLabel();
        glueStick->setTag(0);
        moveBack(glueStick, 0.5, kGlueStickHome);
        hintAfter(1, {490, 624});
    };
    return s;
}

DragStep Exp_1::stickPhoto() {
    DragStep s;
    s.phase = 9;
    s.pick = photo;
    s.onPick = [this] { hold(photo, 1, 201); };
    s.held = hasTag(photo, 1);
    s.followers = {photo};
    s.target = kCardboardSpot;
    s.onDrop = [this] {
        burst();
        glueMark->setVisible(false);
        photo->setPosition(targetCircle->position());
        park(targetCircle);
        inputOffFor(2);
        phase = 10;
        hintAfter(2, below(glueStick, 50));
    };
    s.onRelease = [this] {
        inputOffFor(1);
        photo->setTag(0);
        jumpBack(photo, {343, 379});
        hintAfter(3, {345, 337});
    };
    return s;
}

DragStep Exp_1::glueCap() {
    DragStep s;
    s.phase = 10;
    s.pick = glueStick;
    s.onPick = [this] { hold(glueStick, 3, 201); };
    s.held = hasTag(glueStick, 3);
    s.followers = {glueStick};
    s.probeOffset = kGlueNozzle;
    s.target = kCapInFrame;
    s.onDrop = [this] {
        smearGlue({442, 329}, kCapInFrame, 201, {-1500, touchPoint.y / game::designScaleY()}, 0.5);
        inputOffFor(4);
        phase = 11;
        hintAfter(4, {655, 326});
    };
    s.onRelease = [this] {
        inputOffFor(1);
        glueStick->setTag(0);
        moveBack(glueStick, 0.5, kGlueStickHome);
        hintAfter(3, {461, 616});
    };
    return s;
}

DragStep Exp_1::pressIntoCap() {
    DragStep s;
    s.phase = 11;
    s.pick = photo;
    s.onPick = [this] {
        photo->setTag(5);
        moveToFinger(photo, 205);
        cardboardPiece->setPosition(touchPoint);
    };
    s.held = hasTag(photo, 5);
    s.followers = {photo, cardboardPiece};
    s.target = kCapInFrame;
    s.onDrop = [this] {
        burst();
        glueMark->setVisible(false);
        for (vt::Sprite* piece : {photo, cardboardPiece})
            piece->setPosition(targetCircle->position());
        for (vt::Sprite* layer : {cardboardPiece, photo, jarCap})
            layer->runAction(vt::sequence(vt::delay(1.5), vt::moveTo(0.5, design({582, 307}))));
        park(targetCircle);
        inputOffFor(3);
        phase = 12;
        finale(3, 6, "Screen_Replace");
    };
    s.onRelease = [this] {
        inputOffFor(1);
        photo->setTag(6);
        for (vt::Sprite* piece : {photo, cardboardPiece})
            jumpBack(piece, {618, 358});
        hintAfter(1, {626, 364});
    };
    return s;
}

void Exp_1::putScissorsAway(vt::Vec2 to) {
    scissors->runAction(vt::sequence(vt::delay(1.5), vt::moveTo(1, to), vt::call([this] {
                                         scissors->stopAllActions();
                                         scissors->setLocalZOrder(1);
                                     })));
}

void Exp_1::finishCut(int nextPhase, vt::Vec2 nextHint) {
    burst();
    vt::Audio::instance().stopAllEffects();
    clearStrokes();
    capOutline->setVisible(true);
    capOutline->runAction(vt::sequence(vt::delay(1), vt::hide()));
    hideNameLabel();
    park(targetCircle);
    // Input stays on while the scissors fly off, then pauses while the pieces change.
    requestTouchDisable(1.5);
    requestTouchEnable(3);
    phase = nextPhase;
    hintAfter(3, nextHint);
}

void Exp_1::abandonCut() {
    checkpointCount = 0;
    scissors->stopAllActions();
    vt::Audio::instance().stopAllEffects();
    moveBack(scissors, 0.5, kScissorsHome);
    clearStrokes();
}

void Exp_1::smearGlue(vt::Vec2 stickAt, vt::Vec2 markAt, int markZ, vt::Vec2 stickAway, double stickSeconds) {
    glueStick->setPosition(design(stickAt));
    glueMark->setPosition(design(markAt));
    glueMark->setLocalZOrder(markZ);
    glueMark->runAction(vt::sequence(vt::delay(2), vt::show(), vt::call(playGum)));
    glueStick->runAction(vt::sequence(vt::delay(3.5), vt::moveTo(stickSeconds, design(stickAway))));
    park(targetCircle);
}

void Exp_1::Screen_Replace() {
    pushCompletionScreen();
}
