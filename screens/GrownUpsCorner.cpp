/*
 * Runs a layer with two states, a hold-to-open gate and a corner with six tabbed pages. Touches
 * are tested by hand against the bounding boxes of the layer's children, and flags for open,
 * holding and leaving decide which of them count. The gate, the pages and the dialogs register
 * their nodes in one list, so a single clearing step removes whatever is showing. The corner's
 * background, tabs, title and close button stay outside that list and outlive page changes.
 * Buttons act when the finger lifts, while sliders follow it from the press on.
 */
#include "screens/GrownUpsCorner.h"

#include "app/Language.h"
#include "app/Layout.h"
#include "engine/actions/Action.h"
#include "engine/audio/Audio.h"
#include "engine/automation/Json.h"
#include "engine/director/Director.h"
#include "screens/Main_Screen.h"

#include <algorithm>

namespace {

constexpr double kFade = 0.5;
constexpr vt::Color3B kInk{91, 58, 41};
constexpr vt::Color3B kWhite{255, 255, 255};
constexpr const char* kFont = "LemonMilk.otf";
constexpr vt::Vec2 kGateCentre{512, 392};
constexpr float kTabX = 91;
constexpr float kTabY[6] = {650, 540, 430, 320, 210, 100};
// Same order as the Page enum: a tab's index is cast straight to a Page, so a new page needs its
// entry here, in kTabY and in dumpMembers at the same position.
constexpr const char* kTabFiles[6] = {"corner_sound.png", "corner_gentle.png",   "corner_drawings.png",
                                      "corner_cards.png", "corner_language.png", "corner_about.png"};
constexpr float kTabRest = 0.8f;
constexpr float kTabChosen = 1.0f;

// Expects `at` in the space of the node's parent, which for this layer's direct children is the
// layer's own space. The margin widens the box on all sides: a box 40 wide with margin 24 takes
// touches over 88. A null or hidden node is never hit.
bool hits(const vt::Node* node, vt::Vec2 at, float margin = 0) {
    if (!node || !node->isVisible()) return false;
    vt::Rect box = node->boundingBox();
    box.origin.x -= margin;
    box.origin.y -= margin;
    box.size.width += 2 * margin;
    box.size.height += 2 * margin;
    // Emptiness is tested on the box without its margin; otherwise a node of no size would still
    // take touches in the margin around it.
    return !node->boundingBox().isEmpty() && box.containsPoint(at);
}

void tapSound() {
    vt::Audio::instance().playEffect("tap_button.mp3");
}

} // namespace

std::shared_ptr<vt::Scene> GrownUpsCorner::createScene() {
    auto scene = vt::Scene::create();
    auto layer = std::make_shared<GrownUpsCorner>();
    layer->init();
    scene->addChild(layer);
    return scene;
}

bool GrownUpsCorner::init() {
    // Comes before buildGate, which translates its label as it creates it.
    game::applyChosenLanguage();
    buildGate();
    listenForTouches(this, &GrownUpsCorner::onTouchBegan, &GrownUpsCorner::onTouchMoved,
                     &GrownUpsCorner::onTouchEnded);
    gateInputAfterSetUp();
    return true;
}

// --- building blocks ---

vt::Node* GrownUpsCorner::pageNode(std::shared_ptr<vt::Node> node, int z) {
    vt::Node* added = addChild(std::move(node), z);
    // Raw pointers for later removal; the node tree does the owning. A node added without this
    // step would survive clearPage.
    pageNodes_.push_back(added);
    return added;
}

vt::Label* GrownUpsCorner::addText(const std::string& name, const std::string& text, vt::Vec2 at, float size,
                                   vt::TextAlign align, float width, int z) {
    auto label = vt::Label::createWithTTF(text, kFont, size, {width, 0}, align);
    label->setName(name);
    label->setColor(kInk);
    // The anchor follows the alignment, so `at.x` is the text's left edge, centre or right edge.
    const float anchorX = align == vt::TextAlign::Left ? 0.0f : (align == vt::TextAlign::Right ? 1.0f : 0.5f);
    label->setAnchorPoint({anchorX, 0.5f});
    label->setPosition(game::designPoint(at.x, at.y));
    label->setScale(game::designScaleX(), game::designScaleY());
    return static_cast<vt::Label*>(pageNode(label, z));
}

vt::Sprite* GrownUpsCorner::addPicture(const std::string& name, const std::string& file, vt::Vec2 at,
                                       float scale, int z) {
    auto sprite = vt::Sprite::create(file);
    sprite->setName(name);
    sprite->setPosition(game::designPoint(at.x, at.y));
    sprite->setScale(scale * game::designScaleX(), scale * game::designScaleY());
    return static_cast<vt::Sprite*>(pageNode(sprite, z));
}

vt::Sprite* GrownUpsCorner::addButton(const std::string& name, const std::string& file, vt::Vec2 at,
                                      float scale, std::function<void()> action) {
    vt::Sprite* button = addPicture(name, file, at, scale, 6);
    buttons_.push_back({button, std::move(action), 0});
    return button;
}

// --- the gate ---

void GrownUpsCorner::buildGate() {
    // The gate's parts are page nodes like any other, which lets openCorner take them all away
    // with clearPage.
    gateBackground = addPicture("gateBackground", "gate_bg.png", {512, 384}, 1, 0);
    gateTrack = addPicture("gateTrack", "gate_track.png", kGateCentre, 1, 1);
    auto ring = vt::ProgressTimer::create(vt::Sprite::create("gate_ring.png"));
    ring->setName("gateRing");
    ring->setType(vt::ProgressTimer::Type::Radial);
    ring->setPercentage(0);
    ring->setPosition(game::designPoint(kGateCentre.x, kGateCentre.y));
    ring->setScale(game::designScaleX(), game::designScaleY());
    gateRing = static_cast<vt::ProgressTimer*>(pageNode(ring, 2));
    gateButton = addPicture("gateButton", "gate_button.png", kGateCentre, 1, 3);
    gateLabel = addText("gateLabel", game::tr(N_("For grown-ups: press and hold")), {512, 600}, 26,
                        vt::TextAlign::Center);
    gateClose = addPicture("gateClose", "corner_close.png", {700, 140}, 0.7f, 4);
    gateClose->setPosition(game::designPoint(512, 150));
    // The gate asks nothing to be read: the hand on the button and the ring that fills say it all.
    gateButton->runAction(vt::repeatForever(vt::sequence(
        vt::delay(2.0), vt::scaleTo(0.15, 0.95f * game::designScaleX(), 0.95f * game::designScaleY()),
        vt::scaleTo(0.15, game::designScaleX(), game::designScaleY()))));
}

void GrownUpsCorner::startHold() {
    holding_ = true;
    // Stops a ring still running back from an earlier hold, which would otherwise work against the
    // new filling. The button's pulse is stopped next for the same reason, as it would undo the
    // pressed scale.
    gateRing->stopAllActions();
    gateButton->stopAllActions();
    gateButton->setScale(0.94f * game::designScaleX(), 0.94f * game::designScaleY());
    const float from = gateRing->percentage();
    // Time in proportion to what is left, so the ring fills at one speed: from 0 it takes 3 s,
    // from 40 it takes 3 * 60 / 100 = 1.8 s.
    const double seconds = kHoldSeconds * (100.0 - from) / 100.0;
    // Opening is the last step of the ring's own sequence, so stopping the ring's actions also
    // calls off the opening.
    gateRing->runAction(
        vt::sequence(vt::progressFromTo(seconds, from, 100), vt::call([this] { openCorner(); })));
}

void GrownUpsCorner::cancelHold() {
    // Every lift at the gate comes through here, also when no hold was begun.
    if (!holding_) return;
    holding_ = false;
    gateRing->stopAllActions();
    gateRing->runAction(vt::progressFromTo(0.3, gateRing->percentage(), 0));
    gateButton->setScale(game::designScaleX(), game::designScaleY());
}

void GrownUpsCorner::openCorner() {
    holding_ = false;
    open_ = true;
    vt::Audio::instance().playEffect("pop up.mp3");
    clearPage();
    // The nodes have just been removed. Null makes hits answer false and lets leave skip the ring.
    gateBackground = gateTrack = gateButton = gateClose = nullptr;
    gateRing = nullptr;
    gateLabel = nullptr;
    buildCorner();
}

// --- the corner ---

void GrownUpsCorner::buildCorner() {
    auto background = vt::Sprite::create("corner_bg.png");
    background->setName("cornerBackground");
    background->setPosition(game::designPoint(512, 384));
    background->setScale(game::designScaleX(), game::designScaleY());
    cornerBackground = addChild(background, 0);
    for (size_t i = 0; i < 6; ++i) {
        auto tab = vt::Sprite::create(kTabFiles[i]);
        tab->setName("tabs[" + std::to_string(i) + "]");
        tab->setPosition(game::designPoint(kTabX, kTabY[i]));
        tabs.push_back(addChild(tab, 4));
    }
    auto close = vt::Sprite::create("corner_close.png");
    close->setName("cornerClose");
    close->setPosition(game::designPoint(960, 706));
    close->setScale(0.7f * game::designScaleX(), 0.7f * game::designScaleY());
    cornerClose = addChild(close, 4);
    auto title = vt::Label::createWithTTF("", kFont, 36, {}, vt::TextAlign::Left);
    title->setName("pageTitle");
    title->setAnchorPoint({0, 0.5f});
    title->setPosition(game::designPoint(222, 704));
    title->setColor(kWhite);
    pageTitle = addChild(title, 4);
    // Must come after the tabs are made, since showPage sets their scale and opacity.
    showPage(Page::Sound);
}

void GrownUpsCorner::clearPage() {
    // Dialog nodes are also in pageNodes_; closing the dialog first takes them out, so the loop
    // below does not remove them a second time.
    closeDialog();
    for (vt::Node* node : pageNodes_)
        node->removeFromParent();
    pageNodes_.clear();
    // Buttons and sliders point at the nodes just removed, and sliding_ is an index into the
    // sliders, so all three are reset together.
    buttons_.clear();
    sliders_.clear();
    sliding_ = -1;
}

void GrownUpsCorner::showPage(Page page) {
    clearPage();
    // Set before the page is built, so the builders already see the new page.
    page_ = page;
    for (size_t i = 0; i < tabs.size(); ++i) {
        const float s = static_cast<int>(i) == static_cast<int>(page) ? kTabChosen : kTabRest;
        tabs[i]->setScale(s * game::designScaleX(), s * game::designScaleY());
        tabs[i]->setOpacity(static_cast<int>(i) == static_cast<int>(page) ? 255 : 200);
    }
    switch (page) {
    case Page::Sound:
        buildSoundPage();
        break;
    case Page::Gentle:
        buildGentlePage();
        break;
    case Page::Drawings:
        buildDrawingsPage();
        break;
    case Page::Cards:
        buildCardsPage();
        break;
    case Page::Language:
        buildLanguagePage();
        break;
    case Page::About:
        buildAboutPage();
        break;
    }
}

void GrownUpsCorner::leave() {
    // The scene stays up during the half-second fade; this flag keeps a second touch or back key
    // from replacing it again.
    if (leaving_) return;
    leaving_ = true;
    holding_ = false;
    // The back key can arrive in the middle of a hold; a ring left running could open the corner
    // during the fade.
    if (gateRing) gateRing->stopAllActions();
    tapSound();
    Touch_Disable();
    setKeyHandlingEnabled(false);
    vt::Director::instance().replaceScene(Main_Screen::createScene(), kFade);
}

// --- dialog ---

void GrownUpsCorner::openDialog(const std::string& question, std::function<void()> yes) {
    closeDialog();
    // Everything added from this index on belongs to the dialog. With 12 page nodes before, the
    // five dialog nodes take 12 to 16, and those are copied into dialog_.
    const size_t before = pageNodes_.size();
    vt::Sprite* shade = addPicture("dialogShade", "Ex2_1_Black_Screen.png", {512, 384}, 1, 200);
    shade->setOpacity(150);
    addPicture("dialogBoard", "corner_dialog.png", {597, 384}, 1, 201);
    addText("dialogQuestion", question, {597, 440}, 30, vt::TextAlign::Center, 520, 202);
    vt::Sprite* yesButton = addPicture("dialogYes", "corner_yes.png", {517, 290}, 1, 202);
    vt::Sprite* noButton = addPicture("dialogNo", "corner_close.png", {677, 290}, 1, 202);
    dialog_.assign(pageNodes_.begin() + static_cast<long>(before), pageNodes_.end());
    dialogButtons_ = {{yesButton,
                       [this, yes] {
                           // Closed before `yes` runs, because `yes` may rebuild the page or open
                           // another dialog, which a later close would take away.
                           closeDialog();
                           yes();
                       }},
                      {noButton, [this] { closeDialog(); }}};
}

void GrownUpsCorner::closeDialog() {
    for (vt::Node* node : dialog_) {
        // Dropped from the page's list as well, or clearPage would later use a pointer to a
        // removed node.
        pageNodes_.erase(std::remove(pageNodes_.begin(), pageNodes_.end(), node), pageNodes_.end());
        node->removeFromParent();
    }
    dialog_.clear();
    dialogButtons_.clear();
}

// --- touches ---

bool GrownUpsCorner::onTouchBegan(const vt::Touch& touch) {
    if (leaving_) return true;
    const vt::Vec2 at = convertToNodeSpace(touch.location);
    if (!open_) {
        if (hits(gateButton, at)) startHold();
        return true;
    }
    // With a dialog open a press starts nothing, so the sliders beneath it stay put; its buttons
    // are handled on the lift.
    if (!dialog_.empty()) return true;
    // The margins make thin parts easier to catch: 24 around the track, 8 around the knob. A press
    // sets the level at once, without waiting for a move.
    for (size_t i = 0; i < sliders_.size(); ++i)
        if (hits(sliders_[i].track, at, 24) || hits(sliders_[i].knob, at, 8)) {
            sliding_ = static_cast<int>(i);
            setSlider(sliders_[i], levelAt(sliders_[i], at.x));
            sliders_[i].apply(levelAt(sliders_[i], at.x));
        }
    return true;
}

void GrownUpsCorner::onTouchMoved(const vt::Touch& touch) {
    const vt::Vec2 at = convertToNodeSpace(touch.location);
    // A finger that slides off the gate's button lets go of it.
    if (holding_ && !hits(gateButton, at)) cancelHold();
    if (sliding_ >= 0) {
        Slider& slider = sliders_[static_cast<size_t>(sliding_)];
        setSlider(slider, levelAt(slider, at.x));
        slider.apply(levelAt(slider, at.x));
    }
}

void GrownUpsCorner::onTouchEnded(const vt::Touch& touch) {
    if (leaving_) return;
    const vt::Vec2 at = convertToNodeSpace(touch.location);
    if (!open_) {
        cancelHold();
        if (hits(gateClose, at)) leave();
        return;
    }
    // Comes before the dialog, tabs and buttons, so a slide that ends over one of them does not
    // press it. `keep` is called once, with the level at the lift.
    if (sliding_ >= 0) {
        Slider& slider = sliders_[static_cast<size_t>(sliding_)];
        slider.keep(levelAt(slider, at.x));
        sliding_ = -1;
        return;
    }
    if (!dialog_.empty()) {
        for (const Button& button : dialogButtons_)
            if (hits(button.node, at)) {
                tapSound();
                // A copy, because the action closes the dialog and so clears the list that holds
                // the original.
                const auto action = button.action;
                action();
                return;
            }
        // A lift beside the answers leaves the dialog open and does not reach the page below.
        return;
    }
    if (hits(cornerClose, at)) {
        leave();
        return;
    }
    for (size_t i = 0; i < tabs.size(); ++i)
        if (hits(tabs[i], at)) {
            tapSound();
            showPage(static_cast<Page>(i));
            return;
        }
    for (const Button& button : buttons_)
        if (hits(button.node, at, button.margin)) {
            tapSound();
            // The action may rebuild the page and with it the list of buttons.
            const auto action = button.action;
            action();
            return;
        }
}

void GrownUpsCorner::onKeyReleased(vt::KeyCode code) {
    if (code != vt::KeyCode::Back || leaving_) return;
    // Back undoes one step at a time: an open dialog closes first, and the next press leaves. At
    // the gate it leaves straight away.
    if (!dialog_.empty()) {
        closeDialog();
        return;
    }
    leave();
}

void GrownUpsCorner::dumpMembers(vt::JsonObject& out) const {
    // Indexed by the Page value, so the order must match the enum. While the gate shows, the page
    // is reported as "sound", its initial value.
    static constexpr const char* kPages[] = {"sound", "gentle", "drawings", "cards", "language", "about"};
    out.add("open", open_);
    out.add("holding", holding_);
    out.add("page", kPages[static_cast<int>(page_)]);
    out.add("asking", !dialog_.empty());
    out.add("drawings", static_cast<int>(drawings_.size()));
    out.add("notice", notice_);
}
