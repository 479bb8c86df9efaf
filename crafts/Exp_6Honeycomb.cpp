// The honeycomb: the seven rolls set one by one, each followed by its glue joint, the glue spots in
// every roll, and a toy into each.

#include "crafts/Exp_6.h"
#include "crafts/Exp_6Tables.h"

#include "engine/actions/Action.h"

using namespace showpiece;

namespace {

// Counters such as rollSlot and glueJoint run from 1 while the tables and sprite arrays run from
// 0, so slotOf(1) is 0. The argument must be at least 1: 0 would wrap to the largest size_t and
// index far outside an array.
size_t slotOf(int oneBased) {
    return static_cast<size_t>(oneBased - 1);
}

} // namespace

// Opens the honeycomb phase with the rolls laid out in their row. Only the roll at index kRings is
// made visible here, in the same step that hides paintedRoll; the other rolls keep the visibility
// they have, and pickRoll passes over hidden ones.
void Exp_6::pressNext() {
    Tap_Sound();
    park(toolHint);
    for (size_t i = 0; i < kRolls; ++i) {
        place(rolls[i], kRollRow[i]);
        rolls[i]->setScale(game::designScaleX(), game::designScaleY());
        rolls[i]->setTexture("Exp_6_Moving_Roll.png");
    }
    rolls[kRings]->setVisible(true);
    paintedRoll->setVisible(false);
    paintedRoll->setScale(0);
    nextButton->setVisible(false);
    place(glueGun, kGunRest);
    inputOffFor(1);
    hintAfter(1, kRollHint);
    phase = 7;
}

// --- rolls ---

// While a joint waits for its glue no roll can be taken: it would never be let go.
bool Exp_6::pickRoll() {
    if (gluePending) return false;
    for (size_t i = 0; i < kRolls; ++i) {
        vt::Sprite* roll = rolls[i];
        if (!roll->isVisible() || !touchHits(roll)) continue;
        Tap_Sound();
        park(toolHint);
        roll->setLocalZOrder(1000);
        // The target follows rollSlot, not the roll taken: with rollSlot at 3, whichever roll is
        // picked has to go to {366, 304}.
        place(targetCircle, kAssemblySlots[slotOf(rollSlot)]);
        roll->setPosition(touchPoint);
        // Tag 1 means in hand; dragRoll and releaseRoll do nothing without it.
        roll->setTag(1);
        heldRoll = static_cast<int>(i) + 1;
        return true;
    }
    return false;
}

void Exp_6::dragRoll() {
    vt::Sprite* roll = rolls[slotOf(heldRoll)];
    if (roll->tag() != 1 || gluePending) return;
    tipProbe->setPosition(touchPoint);
    roll->setPosition(touchPoint);
    if (probeMeets(targetCircle)) rollPlaced(roll);
}

// The dragged roll is hidden and a picture of the assembly stands in for it, so the visible rolls
// are those still to be set. Setting gluePending hands the turn from pickRoll to pickGun. rollSlot
// moves on last, because the stage picture is indexed by the slot just filled.
void Exp_6::rollPlaced(vt::Sprite* roll) {
    burst();
    inputOffFor(1);
    roll->setTag(0);
    roll->setVisible(false);
    assemblyStages[slotOf(rollSlot)]->setVisible(true);
    park(targetCircle);
    park(glueDot);
    hintAfter(1, kGunHint);
    gluePending = true;
    ++rollSlot;
}

bool Exp_6::releaseRoll() {
    vt::Sprite* roll = rolls[slotOf(heldRoll)];
    if (roll->tag() != 1 || gluePending) return false;
    roll->setTag(0);
    inputOffFor(1);
    roll->setLocalZOrder(1);
    const vt::Vec2 home = kRollRow[slotOf(heldRoll)];
    toolHint->runAction(vt::sequence(vt::delay(0.5), moveToPoint(0.5, home)));
    roll->runAction(vt::sequence(vt::delay(0.5), moveToPoint(0.5, home)));
    return true;
}

// --- glue gun ---

bool Exp_6::pickGun() {
    if (!gluePending || !touchHits(glueGun)) return false;
    Tap_Sound();
    park(toolHint);
    glueGun->setTag(1);
    moveToFinger(glueGun, 500);
    if (glueJoint <= kRings) {
        place(targetCircle, kGlueJoints[slotOf(glueJoint)]);
        if (glueJoint == 1) showNameLabel(N_("Glue Gun"), {0, -150});
        return true;
    }
    for (size_t i = 0; i < kRolls; ++i) {
        glueSpotCircles[i]->setPosition(toyGlueDots[i]->position());
        glueSpotCircles[i]->setVisible(glueSpotCircles[i]->tag() != 1);
    }
    return true;
}

void Exp_6::dragGun() {
    if (glueGun->tag() != 1 || !gluePending) return;
    tipProbe->setPosition(touchPoint + game::designPoint(kGunNozzle.x, kGunNozzle.y));
    glueGun->setPosition(touchPoint);
    nameLabel->setPosition(touchPoint - game::designPoint(0, 150));
    if (glueJoint <= kRings) {
        if (probeMeets(targetCircle)) jointGlued();
        return;
    }
    glueSpot();
}

void Exp_6::jointGlued() {
    inputOffFor(1.5);
    gluePending = false;
    hideNameLabel();
    ++glueJoint;
    // The blob takes its position from the circle, so this comes before the circle is parked.
    glueDot->setPosition(targetCircle->position());
    glueDot->setVisible(true);
    park(targetCircle);
    starBurst->setPosition(glueDot->position());
    particle();
    // Put down with its nozzle on the blob, then back to its place; no longer in hand.
    glueGun->setTag(0);
    // The reverse of the shift dragGun gives the probe: for joint 1 at {502, 193} the gun stands
    // at {602, 253}.
    place(glueGun, positionOf(glueDot) - kGunNozzle);
    glueGun->runAction(vt::sequence(vt::delay(1), moveToPoint(0.5, kGunRest)));
    hintAboveFirstRoll();
}

// Points 50 below the first roll still visible, in index order; with none left no hint is set.
void Exp_6::hintAboveFirstRoll() {
    for (vt::Sprite* roll : rolls)
        if (roll->isVisible()) {
            hintAfter(1, Spot::below(roll, 50));
            return;
        }
}

void Exp_6::glueSpot() {
    for (size_t i = 0; i < kRolls; ++i) {
        vt::Sprite* circle = glueSpotCircles[i];
        if (!circle->isVisible() || !probeMeets(circle)) continue;
        starBurst->setPosition(circle->position());
        particle();
        circle->setVisible(false);
        circle->setTag(1);
        toyGlueDots[i]->setVisible(true);
        bool allGlued = true;
        for (vt::Sprite* c : glueSpotCircles)
            allGlued = allGlued && c->tag() == 1;
        if (allGlued) allSpotsGlued();
        particle();
        return;
    }
}

void Exp_6::allSpotsGlued() {
    phase = 8;
    toys[slotOf(toyIndex)]->runAction(vt::sequence(vt::delay(2), moveToPoint(1, kToyStart)));
    glueGun->setTag(0);
    glueGun->runAction(vt::sequence(vt::delay(1), moveToPoint(0.5, {-300, finger().y})));
    inputOffFor(1.5);
    // The toys are shown by a hand beside them, which leaves the next toy in view.
    sideHintAfter(3, kToyHint);
    for (vt::Sprite* circle : glueSpotCircles)
        circle->setTag(0);
}

bool Exp_6::releaseGun() {
    if (glueGun->tag() != 1 || !gluePending) return false;
    inputOffFor(1);
    glueGun->setTag(0);
    glueGun->runAction(moveToPoint(0.5, kGunRest));
    glueGun->setLocalZOrder(1);
    hintAfter(0.5, kGunHint);
    for (vt::Sprite* circle : glueSpotCircles)
        circle->setVisible(false);
    return true;
}

// --- toys ---

bool Exp_6::pickToy() {
    for (size_t j = 0; j < kRolls; ++j) {
        vt::Sprite* toy = toys[j];
        if (!touchHits(toy) || toy->opacity() != 255) continue;
        Tap_Sound();
        park(toolHint);
        toy->setTag(1);
        toy->setLocalZOrder(200);
        targetCircle->setPosition(toyGlueDots[slotOf(toyIndex)]->position());
        heldToy = static_cast<int>(j) + 1;
        if (j == 0) showNameLabel(N_("Toys"), {0, -50});
        return true;
    }
    return false;
}

void Exp_6::dragToy() {
    vt::Sprite* toy = toys[slotOf(heldToy)];
    if (toy->tag() != 1) return;
    tipProbe->setPosition(touchPoint);
    toy->setPosition(touchPoint);
    nameLabel->setPosition(touchPoint - game::designPoint(0, 50));
    if (probeMeets(targetCircle)) toyPlaced(toy);
}

void Exp_6::toyPlaced(vt::Sprite* toy) {
    hideNameLabel();
    burst();
    toy->setPosition(targetCircle->position());
    toy->setTag(0);
    toy->setOpacity(254);
    toyGlueDots[slotOf(heldToy)]->setVisible(false);
    inputOffFor(1);
    park(targetCircle);
    ++toyIndex;
    if (toyIndex > kRolls) {
        phase = 9;
        finale(2, 4, "ReplaceScreen");
        return;
    }
    toys[slotOf(toyIndex)]->runAction(vt::sequence(vt::delay(0.5), moveToPoint(0.5, kToyStart)));
    sideHintAfter(1, kToyHint);
}

bool Exp_6::releaseToy() {
    vt::Sprite* toy = toys[slotOf(heldToy)];
    if (toy->tag() != 1) return false;
    inputOffFor(1);
    toy->setTag(0);
    toy->runAction(moveToPoint(0.5, kToyStart));
    sideHintAfter(1, kToyReturnHint);
    return true;
}
