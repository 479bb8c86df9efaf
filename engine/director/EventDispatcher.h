#pragma once
// Single-touch listeners (one per layer), asked topmost first; the global input switch.

#include "engine/core/Geometry.h"

#include <functional>
#include <memory>
#include <vector>

namespace vt {

class Node;

struct Touch {
    Vec2 location;         // window (design) point, y up
    Vec2 previousLocation; // the location of the event before
    Vec2 startLocation;    // where the finger went down
};

struct TouchListener {
    std::function<bool(const Touch&)> began; // returns whether it claims the touch
    std::function<void(const Touch&)> moved;
    std::function<void(const Touch&)> ended;
    bool swallow = false; // a claimed touch is not offered to listeners below
};

enum class KeyCode { Back, Other };

class EventDispatcher {
  public:
    // Binds `listener` to `node`: it hears touches while the node is in the running scene.
    void addTouchListener(Node* node, TouchListener listener);
    void removeListeners(Node* node);

    // Global switch: when off, no touch and no key reaches anything.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    void touchDown(Vec2 windowPoint);
    void touchMove(Vec2 windowPoint);
    void touchUp(Vec2 windowPoint);
    void key(KeyCode code);
    // While a modal node is set, touches and keys reach only it and what is under it, whatever the
    // global switch says: a question over the scene holds the scene's input until it is answered.
    void setModal(Node* node);
    Node* modal() const { return modal_; }

    // The last touch event as handlers saw it.
    const Touch& currentTouch() const { return touch_; }
    // Forgets the finger (scene changes end any claim).
    void resetTouch();

    // Set by the director: the scene that receives events, or null during transitions.
    void setTarget(Node* scene) { scene_ = scene; }

  private:
    struct Entry {
        Node* node;
        std::shared_ptr<TouchListener> listener;
    };
    std::vector<Entry> listenersInDispatchOrder() const;
    // The modal node while there is one, else the scene: where touches and keys are looked for.
    Node* inputRoot() const { return modal_ ? modal_ : scene_; }
    bool open() const { return modal_ || (enabled_ && scene_); }

    std::vector<Entry> entries_;
    std::vector<Entry> claimed_;
    Node* scene_ = nullptr;
    Node* modal_ = nullptr;
    Touch touch_;
    bool fingerDown_ = false;
    bool enabled_ = true;
};

} // namespace vt
