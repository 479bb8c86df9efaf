#pragma once
// A screen's layer: anchor at its origin, the window's size, one touch listener, back-key handling.

#include "engine/director/EventDispatcher.h"
#include "engine/scene/Node.h"

namespace vt {

class JsonObject;

class Layer : public Node {
  public:
    Layer();
    ~Layer() override;
    static std::shared_ptr<Layer> create() { return std::make_shared<Layer>(); }

    // Registers this layer's single-touch listener (replacing an earlier one).
    void setTouchListener(TouchListener listener);
    // Binds the three handlers of a subclass in one call.
    template <class T>
    void listenForTouches(T* self, bool (T::*began)(const Touch&), void (T::*moved)(const Touch&),
                          void (T::*ended)(const Touch&)) {
        TouchListener l;
        l.began = [self, began](const Touch& t) { return (self->*began)(t); };
        l.moved = [self, moved](const Touch& t) { (self->*moved)(t); };
        l.ended = [self, ended](const Touch& t) { (self->*ended)(t); };
        setTouchListener(std::move(l));
    }

    // Per-layer key handling (the back key); traced when it changes.
    void setKeyHandlingEnabled(bool enabled);
    bool isKeyHandlingEnabled() const { return keysEnabled_; }
    virtual void onKeyReleased(KeyCode /*code*/) {}

    // The layer's own members, for dumps.
    virtual void dumpMembers(JsonObject& /*out*/) const {}

  private:
    bool keysEnabled_ = false;
};

} // namespace vt
