#pragma once
#include "engine/scene/Node.h"

namespace vt {

// The root of what is shown; the size of the window.
class Scene : public Node {
  public:
    Scene();
    static std::shared_ptr<Scene> create() { return std::make_shared<Scene>(); }
    // The class name of the scene's first layer ("Main_Screen"), for traces.
    std::string layerClassName() const;
};

} // namespace vt
