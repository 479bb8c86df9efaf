// The exit: the drawing captured from the table, cut to the sheet's shape and handed on.

#include "crafts/Exp_4.h"
#include "crafts/Exp_4Drawings.h"

#include "engine/assets/Assets.h"
#include "engine/director/Director.h"
#include "engine/scene/RenderTexture.h"
#include "screens/LevelCompletion.h"

namespace {

constexpr int kCutWidth = 390;
constexpr int kCutHeight = 293;

} // namespace

std::shared_ptr<vt::Sprite> Exp_4::maskedSpriteWithSprite(vt::Sprite* picture, vt::Sprite* mask,
                                                          float offsetX, float offsetY) {
    const vt::Vec2 pictureWasAt = picture->position();
    const vt::Vec2 maskWasAt = mask->position();
    const vt::Size pictureSize = picture->contentSize();
    const vt::Size maskSize = mask->contentSize();
    // The part of the picture under the mask onto the mask's own rectangle.
    picture->setPosition(pictureSize.width / 2 - maskWasAt.x + maskSize.width / 2 - offsetX,
                         pictureSize.height / 2 - maskWasAt.y + maskSize.height / 2 + offsetY);
    mask->setPosition(maskSize.width / 2, maskSize.height / 2);

    auto cut = vt::RenderTexture::create(static_cast<int>(maskSize.width), static_cast<int>(maskSize.height));
    mask->setBlendFunc(vt::BlendFunc::copy());
    if (mask->texture()) mask->texture()->filter = vt::Filter::Nearest;
    picture->setBlendFunc(vt::BlendFunc::maskByDestination());
    cut->begin();
    cut->drawNode(mask);
    cut->drawNode(picture);
    cut->end();

    auto result = vt::Sprite::createWithTexture(cut->texture());
    result->setFlippedY(true);
    picture->setPosition(pictureWasAt);
    mask->setPosition(maskWasAt);
    result->setPosition(maskWasAt);
    return result;
}

void Exp_4::Crop_Image() {
    const vt::Size win = vt::Director::instance().winSize();
    auto screen = vt::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    // The finale's confetti celebrates the drawing but is not part of it.
    const bool burstShown = finaleBurst->isVisible();
    finaleBurst->setVisible(false);
    screen->beginWithClear(0, 0, 0, 0);
    screen->drawNode(this);
    screen->end();
    finaleBurst->setVisible(burstShown);
    screenPicture_ = vt::Sprite::createWithTexture(screen->texture());
    screenPicture_->setFlippedY(true);
    screenPicture_->setPosition(512, 384);

    sheetMask_ = vt::Sprite::create("Exp_4_Paper_Big.png");
    place(sheetMask_.get(), {754, 300});

    drawing_ = captureDrawing();
    crayons::keepDrawing(drawing_->texture()->image);
    vt::Director::instance().pushScene(LevelCompletion::createScene(drawing_.get()), 0.5);
}

std::shared_ptr<vt::Sprite> Exp_4::captureDrawing() {
    vt::Sprite* cutOut = addChild(maskedSpriteWithSprite(screenPicture_.get(), sheetMask_.get(), 0, 0), 10);
    cutOut->setName("cutOutDrawing");
    place(cutOut, {195, 146.5f});

    auto picture = vt::RenderTexture::create(kCutWidth, kCutHeight);
    picture->beginWithClear(0, 0, 0, 0);
    picture->drawNode(cutOut);
    picture->end();
    cutOut->setVisible(false);
    // Render textures keep the bottom row first; the screens after this one make plain sprites from
    // the texture, so it is handed on top row first.
    return vt::Sprite::createWithTexture(vt::makeTexture(picture->texture()->image.flippedVertically()));
}
