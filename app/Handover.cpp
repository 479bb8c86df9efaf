/*
 * Makes new sprites that show an existing picture's texture, so that a scene can carry the picture
 * on without taking the original node.
 */
#include "app/Handover.h"

#include "app/Layout.h"

namespace game {

std::shared_ptr<vt::Sprite> spriteFromTexture(const vt::Sprite* picture) {
    return vt::Sprite::createWithTexture(picture ? picture->texture() : nullptr);
}

vt::Sprite* addHandoverCopy(vt::Node& parent, const vt::Sprite* source) {
    // The parent owns the copy; the returned pointer is only borrowed.
    vt::Sprite* copy = parent.addChild(spriteFromTexture(source));
    copy->setName("handoverPicture");
    copy->setPosition(parkingPoint);
    copy->setScale(designScaleX(), designScaleY());
    copy->setVisible(false);
    return copy;
}

} // namespace game
