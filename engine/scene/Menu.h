#pragma once
// Image buttons in a menu. A menu claims a touch only when it begins on one of its visible
// buttons, and then swallows it.

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace vt {

class MenuItemImage : public Node {
  public:
    static std::shared_ptr<MenuItemImage> create(const std::string& normalFile,
                                                 const std::string& pressedFile,
                                                 std::function<void(MenuItemImage*)> action = {});
    static std::shared_ptr<MenuItemImage> createWithTextures(TexturePtr normal, TexturePtr pressed,
                                                             std::function<void(MenuItemImage*)> action = {});
    // Reaches both pictures, so a dimmed button stays dimmed when pressed.
    void setOpacity(uint8_t o) override;
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    void activate();
    void setCallback(std::function<void(MenuItemImage*)> action) { action_ = std::move(action); }
    std::string dumpFile() const override { return normalFile_; }

  private:
    std::string normalFile_;
    Sprite* normal_ = nullptr;
    Sprite* pressed_ = nullptr;
    std::function<void(MenuItemImage*)> action_;
    bool selected_ = false;
    bool enabled_ = true;
};

class Menu : public Layer {
  public:
    // The menu sits at the window centre, like a layer whose origin is moved there.
    static std::shared_ptr<Menu> create(std::vector<std::shared_ptr<MenuItemImage>> items);
    void onEnter() override;

  private:
    bool began(const Touch& touch);
    void moved(const Touch& touch);
    void ended(const Touch& touch);
    MenuItemImage* itemAt(Vec2 windowPoint);
    bool shownOnScreen() const;

    MenuItemImage* selected_ = nullptr;
    std::shared_ptr<Node> selectedHold_;
};

} // namespace vt
