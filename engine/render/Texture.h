#pragma once
// A picture shared by sprites; the texture cache hands these out by file name.

#include "engine/core/Geometry.h"
#include "engine/render/Image.h"

#include <memory>
#include <string>

namespace vt {

enum class Filter { Bilinear, Nearest };

struct Texture {
    Image image;
    std::string name; // file name it was loaded from ("" for generated pictures)
    Filter filter = Filter::Bilinear;
    bool placeholder = false; // true when the file was missing or broken

    Size contentSize() const {
        return {static_cast<float>(image.width()), static_cast<float>(image.height())};
    }
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace vt
