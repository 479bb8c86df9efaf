/*
 * Decides from each frame's draw calls which pictures are uploaded as textures and which are
 * dropped, keyed by stamp id. `need` runs first: it compares stamps and sizes with the kept
 * entries, appends the uploads and marks the pictures with the frame's time. `release` then uses
 * that time to spare what was just drawn while it drops idle entries and trims to the budget.
 */
#include "engine/render/GlTextureBook.h"

#include <algorithm>

namespace vt {

namespace {
size_t bytesOf(int width, int height) {
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}
} // namespace

void GlTextureBook::need(const std::vector<DrawCall>& calls, double now, std::vector<Upload>& uploads) {
    lastFrame_ = now;
    for (const DrawCall& call : calls) {
        if (!call.image || call.image->empty()) continue;
        const Image& image = *call.image;
        const ImageStamp stamp = image.stamp();
        auto [at, added] = entries_.try_emplace(stamp.id);
        Entry& entry = at->second;
        const bool resized = entry.width != image.width() || entry.height != image.height();
        // A texture of another size cannot be patched by rows, so all rows go up, as for a new id.
        if (added || resized) {
            uploads.push_back({stamp.id, &image, 0, image.height(), true});
        } else if (entry.version != stamp.version) {
            const PixelRect changed = image.changedSince(entry.version);
            if (!changed.empty()) uploads.push_back({stamp.id, &image, changed.y0, changed.y1, false});
        }
        // Stored at once, so a picture drawn twice in one frame is queued once.
        entry = {stamp.version, image.width(), image.height(), now};
    }
}

void GlTextureBook::release(double now, std::vector<uint64_t>& gone) {
    std::vector<std::pair<double, uint64_t>> unseen; // by when they were last drawn
    for (auto it = entries_.begin(); it != entries_.end();) {
        const Entry& entry = it->second;
        if (entry.lastDrawn < lastFrame_ && now - entry.lastDrawn > idleSeconds_) {
            gone.push_back(it->first);
            it = entries_.erase(it);
            continue;
        }
        if (entry.lastDrawn < lastFrame_) unseen.emplace_back(entry.lastDrawn, it->first);
        ++it;
    }
    // Pictures just drawn count here but are not in `unseen`, so the total may stay over budget.
    size_t total = bytes();
    std::sort(unseen.begin(), unseen.end());
    for (const auto& [drawn, id] : unseen) {
        if (total <= budget_) break;
        const Entry& entry = entries_.at(id);
        total -= bytesOf(entry.width, entry.height);
        gone.push_back(id);
        entries_.erase(id);
    }
}

size_t GlTextureBook::bytes() const {
    size_t total = 0;
    for (const auto& [id, entry] : entries_)
        total += bytesOf(entry.width, entry.height);
    return total;
}

} // namespace vt
