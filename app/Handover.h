#pragma once
// The picture handed from one scene factory to the next.

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <memory>

namespace game {

// A new sprite showing `picture`'s texture (an empty sprite when there is no picture).
std::shared_ptr<vt::Sprite> spriteFromTexture(const vt::Sprite* picture);
// Adds a hidden copy of `source` to `parent`, parked off-screen at full-screen scale, named
// "handoverPicture": what the scene passes on to the next factory it calls.
vt::Sprite* addHandoverCopy(vt::Node& parent, const vt::Sprite* source);

} // namespace game
