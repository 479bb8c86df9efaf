/*
 * Gives a new layer the window's size, passes its touch listener to the director's dispatcher and
 * records key handling in the trace.
 */
#include "engine/scene/Layer.h"

#include "engine/automation/Trace.h"
#include "engine/director/Director.h"

namespace vt {

Layer::Layer() {
    contentSize_ = Director::instance().winSize();
}

Layer::~Layer() = default;

void Layer::setTouchListener(TouchListener listener) {
    Director::instance().eventDispatcher().addTouchListener(this, std::move(listener));
}

void Layer::setKeyHandlingEnabled(bool enabled) {
    // Setting the same value again leaves no trace line.
    if (enabled == keysEnabled_) return;
    keysEnabled_ = enabled;
    Trace::instance().write("key", JsonObject().add("op", enabled ? "on" : "off").add("layer", className()));
}

} // namespace vt
