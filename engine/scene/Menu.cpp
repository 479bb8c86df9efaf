/*
 * A button is a node with two picture children, of which setSelected shows one at a time. The
 * menu's touch listener drives the buttons: began picks one, moved shifts the selection as the
 * finger slides, and ended releases it and runs its action. Between these calls the selection
 * lives in selected_, with selectedHold_ owning the same item.
 */
#include "engine/scene/Menu.h"

#include "engine/assets/Assets.h"
#include "engine/director/Director.h"

namespace vt {

std::shared_ptr<MenuItemImage> MenuItemImage::create(const std::string& normalFile,
                                                     const std::string& pressedFile,
                                                     std::function<void(MenuItemImage*)> action) {
    auto& assets = Assets::instance();
    auto item =
        createWithTextures(assets.texture(normalFile),
                           assets.texture(pressedFile.empty() ? normalFile : pressedFile), std::move(action));
    // Replaces the name taken from the texture, so dumps show the file that was asked for.
    item->normalFile_ = normalFile;
    return item;
}

std::shared_ptr<MenuItemImage> MenuItemImage::createWithTextures(TexturePtr normal, TexturePtr pressed,
                                                                 std::function<void(MenuItemImage*)> action) {
    auto item = std::make_shared<MenuItemImage>();
    // The name has to be read before the texture is moved into its sprite below.
    item->normalFile_ = normal ? normal->name : std::string();
    item->anchor_ = {0.5f, 0.5f};
    item->normal_ = item->addChild(Sprite::createWithTexture(std::move(normal)));
    item->pressed_ = item->addChild(Sprite::createWithTexture(std::move(pressed)));
    // With both anchors at the lower left corner, the two pictures share the button's origin. The
    // touch area is the size of the normal picture, even while the other one shows.
    for (Sprite* s : {item->normal_, item->pressed_})
        s->setAnchorPoint({0, 0});
    item->pressed_->setVisible(false);
    item->contentSize_ = item->normal_->contentSize();
    item->action_ = std::move(action);
    return item;
}

void MenuItemImage::setOpacity(uint8_t o) {
    Node::setOpacity(o);
    normal_->setOpacity(o);
    pressed_->setOpacity(o);
}

void MenuItemImage::setSelected(bool selected) {
    selected_ = selected;
    normal_->setVisible(!selected);
    pressed_->setVisible(selected);
}

void MenuItemImage::activate() {
    if (!enabled_ || !action_) return;
    // Keeps the button alive if its action removes it from the menu.
    auto keep = weak_from_this().lock();
    auto action = action_; // the call-back may replace itself
    action(this);
}

std::shared_ptr<Menu> Menu::create(std::vector<std::shared_ptr<MenuItemImage>> items) {
    auto menu = std::make_shared<Menu>();
    const Size win = Director::instance().winSize();
    // Item positions count from the window centre: in a 960 by 640 window, an item at (0, 0)
    // appears at (480, 320).
    menu->setPosition(win.width / 2, win.height / 2);
    for (auto& item : items)
        menu->addChild(std::move(item));
    TouchListener listener;
    // A plain pointer, because a shared one inside the registered listener would keep the menu
    // alive. Node's destructor removes the listener.
    Menu* self = menu.get();
    listener.began = [self](const Touch& t) { return self->began(t); };
    listener.moved = [self](const Touch& t) { self->moved(t); };
    listener.ended = [self](const Touch& t) { self->ended(t); };
    listener.swallow = true;
    menu->setTouchListener(std::move(listener));
    return menu;
}

void Menu::onEnter() {
    Layer::onEnter();
    // A touch cut off by leaving the screen would otherwise leave selected_ set, and began refuses
    // new touches while it is.
    selected_ = nullptr;
    selectedHold_.reset();
}

bool Menu::shownOnScreen() const {
    // Hiding a parent does not change its children's own flags, so the whole chain has to be
    // checked.
    for (const Node* n = this; n; n = n->parent())
        if (!n->isVisible()) return false;
    return true;
}

MenuItemImage* Menu::itemAt(Vec2 windowPoint) {
    const Vec2 local = convertToNodeSpace(windowPoint);
    const auto& kids = children();
    // Backwards through the drawing order, so the button drawn on top wins where two overlap.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && item->boundingBox().containsPoint(local))
            return item;
    }
    return nullptr;
}

bool Menu::began(const Touch& touch) {
    if (!shownOnScreen() || selected_) return false;
    selected_ = itemAt(touch.location);
    if (!selected_) return false;
    // Owning the item keeps selected_ valid if the button is removed during the touch.
    selectedHold_ = selected_->shared_from_this();
    selected_->setSelected(true);
    return true;
}

void Menu::moved(const Touch& touch) {
    // May be null when the finger is off all buttons; sliding onto another button selects that
    // one.
    MenuItemImage* now = itemAt(touch.location);
    if (now == selected_) return;
    if (selected_) selected_->setSelected(false);
    selected_ = now;
    selectedHold_ = now ? now->shared_from_this() : nullptr;
    if (selected_) selected_->setSelected(true);
}

void Menu::ended(const Touch& /*touch*/) {
    // The selection is cleared before the action runs, so a call-back that changes screens or
    // touches this menu finds it idle. The local hold keeps the item alive until the end.
    auto hold = std::move(selectedHold_);
    MenuItemImage* item = selected_;
    selected_ = nullptr;
    if (!item) return;
    item->setSelected(false);
    item->activate();
}

} // namespace vt
