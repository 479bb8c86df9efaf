#include "engine/director/Director.h"

#include "engine/assets/Assets.h"
#include "engine/automation/Trace.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <limits>
#include <utility>

namespace vt {

namespace {
void collectTree(const std::shared_ptr<Node>& node, std::vector<std::shared_ptr<Node>>& out) {
    out.push_back(node);
    for (const auto& child : node->children())
        collectTree(child, out);
}

// Freed pictures are large: without this the allocator keeps their pages and memory only grows.
void handBackFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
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
    if (!transition_.active) return drawScene(running_.get(), frame, {0, 0, 0, 255});
    drawScene(transition_.outgoing.get(), frame, {0, 0, 0, 255});
    matchSize(fadeBuffer_, frame);
    drawScene(running_.get(), fadeBuffer_, {0, 0, 0, 0});
    blit(frame, fadeBuffer_, fadeParams());
}

BlitParams Director::fadeParams() const {
    BlitParams params;
    params.modulate.a = static_cast<float>(std::min(1.0, transition_.elapsed / transition_.duration));
    params.filter = Filter::Nearest;
    return params;
}

const std::vector<PixelRect>& Director::drawChanges(Image& frame) {
    beginKeptPicturesFrame();
    changed_.clear();
    if (!running_) {
        if (frame.stamp() != blackFrame_) {
            frame.fill({0, 0, 0, 255});
            changed_.push_back(frame.bounds());
        }
        blackFrame_ = frame.stamp();
        return changed_;
    }
    const Affine toFrame = designToFrame(frame);
    if (!transition_.active) {
        if (std::exchange(fadeEnded_, false)) sceneChanges_.takeOver(incomingChanges_, fadeBuffer_, frame);
        const auto& changed = sceneChanges_.update(*running_, toFrame, frame, {0, 0, 0, 255});
        if (changed.empty()) warmKeptPictures(frame); // a frame with nothing to draw has time for it
        return changed;
    }
    // A cross-fade: both scenes are kept as pictures of their own and brought up to date by changes.
    matchSize(outgoingFrame_, frame);
    matchSize(fadeBuffer_, frame);
    if (std::exchange(fadeBegan_, false)) outgoingChanges_.takeOver(sceneChanges_, frame, outgoingFrame_);
    if (transition_.outgoing)
        outgoingChanges_.update(*transition_.outgoing, toFrame, outgoingFrame_, {0, 0, 0, 255});
    else
        outgoingFrame_.fill({0, 0, 0, 255});
    incomingChanges_.update(*running_, toFrame, fadeBuffer_, {0, 0, 0, 0});
    std::copy_n(std::as_const(outgoingFrame_).data(),
                static_cast<size_t>(frame.width()) * static_cast<size_t>(frame.height()), frame.data());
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
    sceneChanges_ = {};
    outgoingChanges_ = {};
    incomingChanges_ = {};
    fadeBegan_ = fadeEnded_ = false;
    events_.resetTouch();
    events_.setTarget(nullptr);
    events_.setEnabled(true);
    time_ = 0;
    paused_ = false;
    keepCovered_ = true;
}

} // namespace vt
