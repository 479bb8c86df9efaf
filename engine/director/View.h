#pragma once
// The drawing surface as the game sees it: a title and a design resolution.

#include "engine/core/Geometry.h"

#include <memory>
#include <string>

namespace vt {

enum class ResolutionPolicy { ExactFit };

struct SurfaceBits {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class View {
  public:
    static std::shared_ptr<View> create(const std::string& title) { return std::make_shared<View>(title); }
    explicit View(std::string title) : title_(std::move(title)) {}

    const std::string& title() const { return title_; }
    void setDesignResolution(float width, float height, ResolutionPolicy policy) {
        design_ = {width, height};
        policy_ = policy;
    }
    Size designResolution() const { return design_; }
    ResolutionPolicy policy() const { return policy_; }
    // With exact fit every axis is stretched on its own, so the game always reads the design size.
    Size frameSize() const { return design_; }

  private:
    std::string title_;
    Size design_{1024, 768};
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
};

} // namespace vt
