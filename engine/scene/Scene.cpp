/*
 * Takes the window's size once, at construction, and names the scene after its first direct child
 * that is a Layer, or after itself when there is none.
 */
#include "engine/scene/Scene.h"

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"

namespace vt {

Scene::Scene() {
    contentSize_ = Director::instance().winSize();
}

std::string Scene::layerClassName() const {
    for (const auto& child : children())
        if (dynamic_cast<const Layer*>(child.get())) return child->className();
    return className();
}

} // namespace vt
