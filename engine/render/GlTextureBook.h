#pragma once
// Which pictures a GPU holds as textures, and at which version: a picture is uploaded once, again
// (only its changed rows) when its stamp changes, and let go once no frame has drawn it for a while or
// the textures outgrow their budget.

#include "engine/render/Renderer.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vt {

class GlTextureBook {
  public:
    struct Upload {
        uint64_t id = 0;
        const Image* image = nullptr;
        int rowFrom = 0, rowTo = 0; // rows [rowFrom, rowTo) of the picture, whole rows
        bool fresh = false;         // a new texture of the picture's size
    };

    // Pictures unseen for this long are let go; past `budgetBytes` the longest unseen go first.
    explicit GlTextureBook(double idleSeconds = 10, size_t budgetBytes = size_t{160} << 20)
        : idleSeconds_(idleSeconds), budget_(budgetBytes) {}

    // What must be uploaded before `calls` are drawn at time `now` (seconds); notes them as drawn.
    void need(const std::vector<DrawCall>& calls, double now, std::vector<Upload>& uploads);
    // Textures to let go after a frame drawn at `now`: never one that frame drew.
    void release(double now, std::vector<uint64_t>& gone);
    // The GPU lost every texture (a lost context): all are uploaded again.
    void forgetAll() { entries_.clear(); }

    size_t bytes() const;
    size_t count() const { return entries_.size(); }

  private:
    struct Entry {
        uint64_t version = 0;
        int width = 0, height = 0;
        double lastDrawn = 0;
    };
    std::unordered_map<uint64_t, Entry> entries_;
    double idleSeconds_;
    size_t budget_;
    double lastFrame_ = 0;
};

} // namespace vt
