/*
 * Shows the finished projects as crafts on a two-board bookcase and the child's saved drawings on
 * a wall below, page by page. init() loads the list of drawings once; showDrawingsPage() then
 * rebuilds the wall from it whenever an arrow is tapped. A tap on a craft opens its project, a tap
 * on a frame opens the large viewer, and while the viewer is open the next tap or back key only
 * closes it. Once leaving_ is set, touches and the back key are ignored while the scene changes.
 */
#include "screens/ShelfScreen.h"

#include "app/ActivityRegistry.h"
#include "app/ChildDrawings.h"
#include "app/Layout.h"
#include "app/ProjectTable.h"
#include "app/Shelf.h"
#include "engine/actions/Action.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/automation/Json.h"
#include "engine/automation/Trace.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Png.h"
#include "screens/Main_Screen.h"

#include <algorithm>
#include <string>

namespace {

// Used for the way home only; openCraft() passes its own 1.0.
constexpr double kFade = 0.5;
constexpr float kCraftWidth = 150;
constexpr float kCraftHeight = 122;
// The bookcase's two boards: five places each, the crafts standing on the boards' tops.
constexpr float kCraftX[5] = {146, 314, 482, 650, 818};
// Heights count upwards, so projects 1-5 stand on the upper board at 582 and 6-10 on the lower one
// at 402.
constexpr float kBoardTop[2] = {582, 402};
// The drawings' wall: two rows of six frames.
constexpr float kFrameX[6] = {137, 287, 437, 587, 737, 887};
constexpr float kFrameY[2] = {226, 100};
// The largest size a drawing may take on the wall, in design units; fit() keeps its shape within
// it.
constexpr float kDrawingWidth = 116;
constexpr float kDrawingHeight = 86;
constexpr float kViewerWidth = 780;
constexpr float kViewerHeight = 586;

// Takes `at` in design units and converts it here, so callers must not pass the result of
// game::designPoint().
vt::Sprite* addNamed(vt::Node& parent, const std::string& name, const std::string& file, vt::Vec2 at,
                     int z = 0) {
    vt::Sprite* sprite = parent.addChild(vt::Sprite::create(file), z);
    sprite->setName(name);
    sprite->setPosition(game::designPoint(at.x, at.y));
    sprite->setScale(game::designScaleX(), game::designScaleY());
    return sprite;
}

// The scale that fits `sprite` inside width x height, keeping its shape.
float fitScale(const vt::Sprite& sprite, float width, float height) {
    const vt::Size size = sprite.contentSize();
    // A sprite without a size would otherwise cause a division by zero.
    if (size.width <= 0 || size.height <= 0) return 1;
    // The tighter side decides. A 1024 x 768 drawing in the 116 x 86 frame gets min(0.113, 0.112)
    // = 0.112 and so fills the height. Small pictures are enlarged by the same rule.
    return std::min(width / size.width, height / size.height);
}

void fit(vt::Sprite& sprite, float width, float height) {
    const float s = fitScale(sprite, width, height);
    sprite.setScale(s * game::designScaleX(), s * game::designScaleY());
}

// The visibility test matters for the page arrows: they are hidden, not removed, and their boxes
// would still contain the point.
bool hits(const vt::Node* node, vt::Vec2 at) {
    return node && node->isVisible() && node->boundingBox().containsPoint(at);
}

// Reads and decodes the file anew on each call. A file that can't be loaded still yields a sprite,
// the empty-spot picture, so that pictures, frames and list indexes stay in step. The warning is
// keyed by file, so turning pages doesn't repeat it.
std::shared_ptr<vt::Sprite> drawingSprite(const std::filesystem::path& file) {
    std::string error;
    auto image = vt::loadPng(file.string(), &error);
    if (!image) {
        vt::log::warnOnce("shelf:" + file.string(), "drawing " + file.string() + " not shown: " + error);
        return vt::Sprite::create("shelf_spot.png");
    }
    auto texture = std::make_shared<vt::Texture>();
    texture->image = std::move(*image);
    texture->name = file.filename().string();
    return vt::Sprite::createWithTexture(texture);
}

} // namespace

std::shared_ptr<vt::Scene> ShelfScreen::createScene() {
    auto scene = vt::Scene::create();
    auto layer = std::make_shared<ShelfScreen>();
    layer->init();
    scene->addChild(layer);
    return scene;
}

bool ShelfScreen::init() {
    shelfBackground = addNamed(*this, "shelfBackground", "shelf_bg.png", {512, 384});
    shelfBackButton = addNamed(*this, "shelfBackButton", "back-btn.png", {972, 712}, 10);
    shelfBackButton->setScale(game::buttonScaleX(), game::buttonScaleY());
    buildCrafts();
    // Both arrows must exist before showDrawingsPage(), which sets their visibility.
    drawingsPrevious = addNamed(*this, "drawingsPrevious", "corner_left.png", {32, 163}, 10);
    drawingsNext = addNamed(*this, "drawingsNext", "corner_right.png", {992, 163}, 10);
    for (vt::Sprite* arrow : {drawingsPrevious, drawingsNext})
        arrow->setScale(0.62f * game::designScaleX(), 0.62f * game::designScaleY());
    drawings_ = game::listDrawings();
    // The newest drawings first.
    std::reverse(drawings_.begin(), drawings_.end());
    showDrawingsPage(0);
    vt::JsonArray finished;
    for (const int project : game::Shelf::instance().finished())
        finished.add(project);
    vt::Trace::instance().write("shelf", vt::JsonObject()
                                             .add("op", "show")
                                             .addRaw("finished", finished.str())
                                             .add("drawings", static_cast<int>(drawings_.size())));
    // Kept out of sight for openCraft(), which hands it to the activity it opens.
    handoverPicture = addNamed(*this, "handoverPicture", "Exp_4_Pnl_Blank-paper.png", {0, 0});
    handoverPicture->setPosition(game::parkingPoint);
    handoverPicture->setVisible(false);

    listenForTouches(this, &ShelfScreen::onTouchBegan, &ShelfScreen::onTouchMoved,
                     &ShelfScreen::onTouchEnded);
    gateInputAfterSetUp();
    return true;
}

void ShelfScreen::buildCrafts() {
    const game::Shelf& shelf = game::Shelf::instance();
    // Projects count from 1 and places from 0. Project 7 has place 6, so column 6 % 5 = 1 and
    // board 6 / 5 = 1, which puts it at (314, 402). The two tables have room for ten projects at
    // most.
    for (int project = 1; project <= game::kProjectCount; ++project) {
        const int place = project - 1;
        const float x = kCraftX[place % 5];
        const float board = kBoardTop[place / 5];
        const std::string name = "shelfCrafts[" + std::to_string(place) + "]";
        if (shelf.hasFinished(project)) {
            addNamed(*this, "shelfShadows[" + std::to_string(place) + "]", "shelf_pedestal.png",
                     {x, board + 6});
            vt::Sprite* craft = addNamed(*this, name, game::afterPicture(project), {x, board});
            // Anchored at the bottom centre, a craft stands on the board whatever its fitted
            // height, and its foot stays put during the wobble.
            craft->setAnchorPoint({0.5f, 0.0f});
            fit(*craft, kCraftWidth, kCraftHeight);
            // A little wobble now and then says "touch me" without words.
            const float s = craft->scaleX();
            const float sy = craft->scaleY();
            // The rest grows with the place, from 3.0 s for the first to 6.6 s for the tenth, so
            // the crafts don't all wobble together. The scales are read after fit(), so the wobble
            // returns to the fitted size.
            craft->runAction(vt::repeatForever(vt::sequence(vt::delay(3.0 + 0.4 * place),
                                                            vt::scaleTo(0.2, 1.06f * s, 0.94f * sy),
                                                            vt::scaleTo(0.2, s, sy))));
            // The tag carries the project number to onTouchEnded(); 0 marks an empty spot, which
            // doesn't react to taps.
            craft->setTag(project);
            shelfCrafts.push_back(craft);
        } else {
            // Spots keep their default anchor, so they are raised above the board top instead of
            // standing on it.
            vt::Sprite* spot = addNamed(*this, name, "shelf_spot.png", {x, board + 56});
            spot->setTag(0);
            shelfCrafts.push_back(spot);
        }
    }
}

int ShelfScreen::pageCount() const {
    const int count = static_cast<int>(drawings_.size());
    // Rounds up: with 12 to a page, 13 drawings would need (13 + 11) / 12 = 2 pages. An empty list
    // still counts as one page, which keeps the upper limit in showDrawingsPage() from going below
    // 0.
    return std::max(1, (count + kDrawingsPerPage - 1) / kDrawingsPerPage);
}

void ShelfScreen::clearDrawingsPage() {
    for (vt::Sprite* node : drawingFrames)
        node->removeFromParent();
    for (vt::Sprite* node : drawingPictures)
        node->removeFromParent();
    // The lists hold plain pointers that must not be used once the sprites have left the layer, so
    // they are emptied straight away.
    drawingFrames.clear();
    drawingPictures.clear();
}

void ShelfScreen::showDrawingsPage(int page) {
    clearDrawingsPage();
    // Callers may ask for a page before the first or after the last; they get the nearest one that
    // exists.
    page_ = std::clamp(page, 0, pageCount() - 1);
    const size_t first = static_cast<size_t>(page_) * kDrawingsPerPage;
    for (size_t i = first; i < drawings_.size() && i < first + kDrawingsPerPage; ++i) {
        const size_t slot = i - first;
        // Slots fill the upper row first: slot 7 is column 1 of the lower row, at (287, 100). The
        // tables hold 12 slots, so kDrawingsPerPage must not be larger.
        const vt::Vec2 at{kFrameX[slot % 6], kFrameY[slot / 6]};
        // Layer 2 puts the drawing below its frame on layer 3, so the frame covers its edges.
        vt::Sprite* picture = addChild(drawingSprite(drawings_[i]), 2);
        picture->setName("drawingPictures[" + std::to_string(slot) + "]");
        picture->setPosition(game::designPoint(at.x, at.y));
        fit(*picture, kDrawingWidth, kDrawingHeight);
        drawingPictures.push_back(picture);
        vt::Sprite* frame =
            addNamed(*this, "drawingFrames[" + std::to_string(slot) + "]", "shelf_frame.png", at, 3);
        // Frames hang a little crooked, as on a child's wall.
        frame->setRotation(slot % 3 == 0 ? -2.0f : (slot % 3 == 1 ? 1.5f : 0.0f));
        // Without the same tilt, the drawing's corners would stand askew in the frame.
        picture->setRotation(frame->rotation());
        drawingFrames.push_back(frame);
    }
    // An empty wall shows where the drawings will hang.
    for (size_t slot = drawings_.empty() ? 0 : 6; slot < 6; ++slot) {
        vt::Sprite* frame = addNamed(*this, "emptyFrames[" + std::to_string(slot) + "]", "shelf_frame.png",
                                     {kFrameX[slot], (kFrameY[0] + kFrameY[1]) / 2}, 3);
        frame->setOpacity(70);
        // Listed with the real frames so that clearDrawingsPage() removes them too. A tap on one
        // reaches viewDrawing(), which turns it away because the list is empty.
        drawingFrames.push_back(frame);
    }
    drawingsPrevious->setVisible(page_ > 0);
    drawingsNext->setVisible(page_ + 1 < pageCount());
}

bool ShelfScreen::onTouchBegan(const vt::Touch&) {
    return true;
}

void ShelfScreen::onTouchEnded(const vt::Touch& touch) {
    if (leaving_) return;
    const vt::Vec2 at = convertToNodeSpace(touch.location);
    // The open viewer takes the whole tap, wherever it lands, so nothing behind it can be pressed
    // by accident.
    if (viewedDrawing) {
        closeViewer();
        return;
    }
    if (hits(shelfBackButton, at)) {
        goHome();
        return;
    }
    if (hits(drawingsNext, at)) {
        vt::Audio::instance().playEffect("tap_button.mp3");
        showDrawingsPage(page_ + 1);
        return;
    }
    if (hits(drawingsPrevious, at)) {
        vt::Audio::instance().playEffect("tap_button.mp3");
        showDrawingsPage(page_ - 1);
        return;
    }
    for (vt::Sprite* craft : shelfCrafts)
        if (craft->tag() > 0 && hits(craft, at)) {
            openCraft(craft->tag());
            return;
        }
    for (size_t i = 0; i < drawingFrames.size(); ++i)
        if (hits(drawingFrames[i], at)) {
            // Frames were added in slot order, so the page's first index plus the frame's position
            // gives the drawing. On a page starting at 12, the third frame (i = 2) shows drawing
            // 14, counted from 0.
            viewDrawing(static_cast<size_t>(page_) * kDrawingsPerPage + i);
            return;
        }
}

void ShelfScreen::openCraft(int project) {
    auto scene = game::createActivityScene(project, handoverPicture);
    // Without a scene the shelf simply stays usable, which is why leaving_ and the input switch
    // are set only after this check.
    if (!scene) return;
    leaving_ = true;
    vt::Audio::instance().playEffect("tap_button.mp3");
    Touch_Disable();
    vt::Director::instance().replaceScene(std::move(scene), 1.0);
}

void ShelfScreen::viewDrawing(size_t index) {
    if (index >= drawings_.size()) return;
    vt::Audio::instance().playEffect("pop up.mp3");
    // Layers 100 to 102 lift shade, drawing and frame above everything else on the shelf, in that
    // order.
    viewerShade = addNamed(*this, "viewerShade", "Ex2_1_Black_Screen.png", {512, 384}, 100);
    viewerShade->setOpacity(170);
    // A non-null viewedDrawing is also the sign that the viewer is open; touches, the back key and
    // dumpMembers() all go by it.
    viewedDrawing = addChild(drawingSprite(drawings_[index]), 101);
    viewedDrawing->setName("viewedDrawing");
    viewedDrawing->setPosition(game::designPoint(512, 384));
    fit(*viewedDrawing, kViewerWidth, kViewerHeight);
    viewerFrame = addNamed(*this, "viewerFrame", "shelf_frame_big.png", {512, 384}, 102);
    // The picture grows out of its frame on the wall.
    for (vt::Sprite* node : {viewedDrawing, viewerFrame}) {
        // The fitted scale is read before the sprite is shrunk to a fifth, as it is the size the
        // 0.3 s growth has to end at.
        const float sx = node->scaleX(), sy = node->scaleY();
        node->setScale(0.2f * sx, 0.2f * sy);
        node->runAction(vt::easeBackOut(vt::scaleTo(0.3, sx, sy)));
    }
}

void ShelfScreen::closeViewer() {
    for (vt::Sprite* node : {viewerShade, viewedDrawing, viewerFrame})
        if (node) node->removeFromParent();
    // Clearing the pointers gives taps back to the shelf and lets viewDrawing() start afresh.
    viewerShade = viewedDrawing = viewerFrame = nullptr;
}

void ShelfScreen::goHome() {
    leaving_ = true;
    vt::Audio::instance().playEffect("tap_button.mp3");
    Touch_Disable();
    vt::Director::instance().replaceScene(Main_Screen::createScene(), kFade);
}

void ShelfScreen::onKeyReleased(vt::KeyCode code) {
    if (code != vt::KeyCode::Back || leaving_) return;
    // Back steps out one level at a time: first the viewer, then the shelf.
    if (viewedDrawing) {
        closeViewer();
        return;
    }
    // Switches the keys off directly, since Touch_Disable() in goHome() does so only while
    // inputSwitchesKeys_ is set.
    setKeyHandlingEnabled(false);
    goHome();
}

void ShelfScreen::dumpMembers(vt::JsonObject& out) const {
    vt::JsonArray finished;
    // Asks the shelf again, so this can differ from the crafts on display, which were built once
    // in init().
    for (const int project : game::Shelf::instance().finished())
        finished.add(project);
    out.addRaw("finished", finished.str());
    out.add("drawings", static_cast<int>(drawings_.size()));
    // Counts from 0, like page_ itself.
    out.add("drawingsPage", page_);
    out.add("viewing", viewedDrawing != nullptr);
}
