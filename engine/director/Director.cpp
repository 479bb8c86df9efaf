#include "engine/director/Director.h"

#include "engine/assets/Assets.h"
#include "engine/automation/Trace.h"
#include "engine/render/FrameDiff.h"
#include "engine/render/PixelSpans.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>

namespace vt {

namespace {
void collectTree(const std::shared_ptr<Node>& node, std::vector<std::shared_ptr<Node>>& out) {
    out.push_back(node);
    for (const auto& child : node->children())
        collectTree(child, out);
}

bool anyMoving(const Node& node) {
    if (!node.isRunning()) return false;
    if (node.numberOfRunningActions() > 0 || node.isAnimating()) return true;
    for (const auto& child : node.children())
        if (anyMoving(*child)) return true;
    return false;
}

// Makes `buffer` a picture of `frame`'s size, keeping it (and its pixels) when it already is one.
void matchSize(Image& buffer, const Image& frame) {
    if (buffer.width() != frame.width() || buffer.height() != frame.height())
        buffer = Image(frame.width(), frame.height());
}

constexpr Color4B kBlack{0, 0, 0, 255};

Affine designToFrame(const Image& frame) {
    const float sx = static_cast<float>(frame.width()) / Director::kDesignWidth;
    const float sy = static_cast<float>(frame.height()) / Director::kDesignHeight;
    return {sx, 0, 0, -sy, 0, static_cast<float>(frame.height())};
}
} // namespace

Director& Director::instance() {
    static Director director;
    return director;
}

void Director::traceScene(const char* op, const Scene& scene, double fade) const {
    Trace::instance().write(
        "scene", JsonObject().add("op", op).add("scene", scene.layerClassName()).add("fade", fade));
}

void Director::runWithScene(std::shared_ptr<Scene> scene) {
    if (running_) {
        replaceScene(std::move(scene));
        return;
    }
    traceScene("run", *scene, 0);
    running_ = std::move(scene);
    events_.resetTouch();
    events_.setTarget(running_.get());
    running_->onEnter();
}

void Director::replaceScene(std::shared_ptr<Scene> scene, double fade) {
    if (!scene) return;
    if (!running_) {
        runWithScene(std::move(scene));
        return;
    }
    traceScene("replace", *scene, fade);
    if (transition_.active) endTransition();
    auto outgoing = std::move(running_);
    outgoing->onExit();
    running_ = std::move(scene);
    running_->onEnter();
    beginTransition(outgoing, fade);
    if (!transition_.active) retire(std::move(outgoing));
}

void Director::pushScene(std::shared_ptr<Scene> scene, double fade) {
    if (!scene) return;
    if (!running_) {
        runWithScene(std::move(scene));
        return;
    }
    traceScene("push", *scene, fade);
    if (transition_.active) endTransition();
    auto covered = running_;
    covered->onExit();
    if (keepCovered_) covered_.push_back(covered);
    running_ = std::move(scene);
    running_->onEnter();
    beginTransition(covered, fade);
    if (!transition_.active && !keepCovered_) retire(std::move(covered));
}

void Director::beginTransition(std::shared_ptr<Scene> outgoing, double fade) {
    events_.resetTouch();
    if (fade <= 0) {
        events_.setTarget(running_.get());
        return;
    }
    transition_ = {true, fade, 0, std::move(outgoing)};
    fadeBegan_ = true;
    fadeEnded_ = false;
    events_.setTarget(nullptr);
}

void Director::endTransition() {
    if (!transition_.active) return;
    retire(std::move(transition_.outgoing));
    transition_ = {};
    fadeBegan_ = false;
    fadeEnded_ = true;
    events_.setTarget(running_.get());
}

void Director::retire(std::shared_ptr<Scene> scene) {
    // Destroyed at the start of the next frame, never under the call-back that replaced it.
    if (scene) retired_.push_back(std::move(scene));
}

void Director::tick(double dt) {
    if (paused_) return;
    if (!retired_.empty()) {
        retired_.clear();
        forgetKeptPicturesNotInLastFrame();
        // Pictures only the scenes just gone showed are decoded again if ever needed.
        if (Assets::instance().releaseUnusedTextures() > 0) handBackFreedMemory();
    }
    time_ += dt;
    scheduler_.update(dt);
    if (running_) {
        std::vector<std::shared_ptr<Node>> nodes;
        collectTree(running_, nodes);
        for (const auto& node : nodes) {
            if (!node->isRunning()) continue;
            node->updateActions(dt);
            node->update(dt);
        }
    }
    if (transition_.active) {
        transition_.elapsed += dt;
        if (++transition_.ticks <= kFadeWarmUpTicks) transition_.shownFrom = transition_.elapsed;
        if (transition_.elapsed >= transition_.duration - 1e-7) endTransition();
    }
}

void Director::drawFrame(Image& frame) {
    beginKeptPicturesFrame();
    const Affine toFrame = designToFrame(frame);
    const auto drawScene = [&](Scene* scene, Image& into, Color4B background) {
        if (!scene) return into.fill(background);
        drawCalls(into, recordScene(*scene, toFrame, into, background));
    };
    if (!transition_.active) return drawScene(running_.get(), frame, kBlack);
    drawScene(transition_.outgoing.get(), frame, kBlack);
    if (fadeOpacity() <= 0) return;
    // A picture of its own: the one kept up to date by changes stays as it is.
    matchSize(wholeFadeBuffer_, frame);
    drawScene(running_.get(), wholeFadeBuffer_, kBlack);
    blit(frame, wholeFadeBuffer_, fadeParams());
}

void Director::recordFrame(Image& frame, FrameCalls& out) {
    beginKeptPicturesFrame();
    const Affine toFrame = designToFrame(frame);
    const auto record = [&](Scene* scene, std::vector<DrawCall>& calls) {
        if (!scene) {
            DrawCall black;
            black.params.blend = BlendFunc::copy();
            black.fill = kBlack;
            black.box = frame.bounds();
            calls.assign(1, black);
            return;
        }
        calls = recordScene(*scene, toFrame, frame, kBlack);
        calls.erase(calls.begin(),
                    calls.begin() + static_cast<std::ptrdiff_t>(firstVisibleCall(calls, frame)));
    };
    out.over.clear();
    out.overOpacity = 0;
    if (!transition_.active) return record(running_.get(), out.under);
    record(transition_.outgoing.get(), out.under);
    out.overOpacity = fadeOpacity();
    if (out.overOpacity > 0) record(running_.get(), out.over);
}

float Director::fadeOpacity() const {
    const double shown = transition_.elapsed - transition_.shownFrom;
    if (shown <= 0) return 0;
    return static_cast<float>(std::min(1.0, shown / (transition_.duration - transition_.shownFrom)));
}

// The incoming scene is drawn over black as it will be drawn once the fade is over: the fade ends on
// its own picture, whether or not it covers the frame.
BlitParams Director::fadeParams() const {
    BlitParams params;
    params.modulate.a = fadeOpacity();
    params.filter = Filter::Nearest;
    return params;
}

void Director::drawOutgoing(const Affine& toFrame, Image& into) {
    if (transition_.outgoing)
        outgoingChanges_.update(*transition_.outgoing, toFrame, into, kBlack);
    else
        into.fill(kBlack);
}

// The frame goes on showing the outgoing scene as before; the incoming one is drawn a part at a time.
const std::vector<PixelRect>& Director::drawFadeWarmUp(const Affine& toFrame, Image& frame) {
    matchSize(fadeBuffer_, frame);
    const int rows = (frame.height() + kFadeWarmUpTicks - 1) / kFadeWarmUpTicks;
    incomingChanges_.update(*running_, toFrame, fadeBuffer_, kBlack, rows);
    if (transition_.outgoing) return sceneChanges_.update(*transition_.outgoing, toFrame, frame, kBlack);
    return drawBlack(frame);
}

const std::vector<PixelRect>& Director::drawBlack(Image& frame) {
    changed_.clear();
    if (frame.stamp() != blackFrame_) {
        frame.fill(kBlack);
        changed_.push_back(frame.bounds());
    }
    blackFrame_ = frame.stamp();
    return changed_;
}

// In a frame with nothing to draw, a piece of a fade picture not made yet, so that the first fade does
// not clear fresh memory in one of its frames; true when there was one to make.
bool Director::prepareFadePictures(const Image& frame) {
    const auto unmade = [&](const Image& picture) {
        return picture.width() != frame.width() || picture.height() != frame.height();
    };
    Image* next = unmade(fadeBuffer_) ? &fadeBuffer_ : unmade(outgoingFrame_) ? &outgoingFrame_ : nullptr;
    if (!next) return false;
    fadePictureMemory_.step(*next, frame.width(), frame.height());
    return true;
}

// Frames with little to draw have time to make memory ready that a cross-fade or a kept picture takes
// later; memory touched first while drawing costs a page fault a page.
void Director::prepareMemory(const Image& frame, const std::vector<PixelRect>& changed) {
    const int drawn = areaOf(changed);
    if (drawn == 0 && prepareFadePictures(frame)) return;
    constexpr size_t kBusyPiece = size_t{64} << 10;
    if (drawn == 0)
        warmKeptPictures(frame, PictureInPieces::kPieceBytes);
    else if (drawn <= frame.bounds().area() / 10)
        warmKeptPictures(frame, kBusyPiece);
}

const std::vector<PixelRect>& Director::drawChanges(Image& frame) {
    beginKeptPicturesFrame();
    if (!running_) return drawBlack(frame);
    const Affine toFrame = designToFrame(frame);
    if (!transition_.active) {
        // The fade's last picture is handed on whole: the frame changed everywhere.
        const bool handedOn = std::exchange(fadeEnded_, false);
        if (handedOn) sceneChanges_.takeOver(incomingChanges_, fadeBuffer_, frame);
        const auto& changed = sceneChanges_.update(*running_, toFrame, frame, kBlack);
        if (handedOn) {
            changed_.assign(1, frame.bounds());
            return changed_;
        }
        prepareMemory(frame, changed);
        return changed;
    }
    if (fadeOpacity() <= 0) return drawFadeWarmUp(toFrame, frame);
    // A cross-fade: both scenes are kept as pictures of their own and brought up to date by changes.
    changed_.clear();
    matchSize(outgoingFrame_, frame);
    matchSize(fadeBuffer_, frame);
    if (std::exchange(fadeBegan_, false)) outgoingChanges_.takeOver(sceneChanges_, frame, outgoingFrame_);
    drawOutgoing(toFrame, outgoingFrame_);
    incomingChanges_.update(*running_, toFrame, fadeBuffer_, kBlack);
    pixel::copyPixels(frame.data(), std::as_const(outgoingFrame_).data(),
                      static_cast<size_t>(frame.width()) * static_cast<size_t>(frame.height()));
    blit(frame, fadeBuffer_, fadeParams());
    changed_.push_back(frame.bounds());
    return changed_;
}

double Director::secondsUntilBusy() const {
    if (paused_) return std::numeric_limits<double>::infinity();
    if (transition_.active) return 0;
    if (running_ && anyMoving(*running_)) return 0;
    return scheduler_.secondsUntilNextTimer();
}

void Director::setInputEnabled(bool enabled) {
    if (enabled == events_.isEnabled()) return;
    events_.setEnabled(enabled);
    Trace::instance().write("input", JsonObject().add("op", enabled ? "on" : "off"));
}

void Director::reset() {
    transition_ = {};
    auto running = std::move(running_);
    if (running) running->onExit();
    covered_.clear();
    retired_.clear();
    running.reset();
    sceneChanges_ = ChangeTracker(true);
    outgoingChanges_ = ChangeTracker();
    incomingChanges_ = ChangeTracker();
    fadeBegan_ = fadeEnded_ = false;
    events_.resetTouch();
    events_.setTarget(nullptr);
    events_.setEnabled(true);
    time_ = 0;
    paused_ = false;
    keepCovered_ = true;
}

} // namespace vt
