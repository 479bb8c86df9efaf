#include "engine/render/ScaledRows.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vt::pixel {

size_t ScaledRows::Storage::roundedPixels(size_t pixels) {
    const size_t bytes = pixels * sizeof(uint32_t);
    if (!bigPicture(bytes)) return pixels;
    return (bytes + kHugePage - 1) / kHugePage * kHugePage / sizeof(uint32_t);
}

ScaledRows::Storage ScaledRows::Storage::fresh(size_t pixels, bool inHugePages) {
    const size_t bytes = roundedPixels(pixels) * sizeof(uint32_t);
    const bool huge = bigPicture(bytes);
    void* memory = nullptr;
    if (posix_memalign(&memory, huge ? kHugePage : alignof(std::max_align_t), bytes) != 0)
        throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (huge && inHugePages) madvise(memory, bytes, MADV_HUGEPAGE); // advice only: it works all the same
#endif
    return {std::unique_ptr<uint32_t[], Free>(static_cast<uint32_t*>(memory)), bytes / sizeof(uint32_t)};
}

void ScaledRows::Storage::Free::operator()(uint32_t* p) const {
    std::free(p);
}

ScaledRows::ScaledRows(const ScaledKey& key, Storage storage)
    : width_(key.hi - key.lo), kinds_(key.rows.size(), Row::Unmade), colours_(key.rows.size(), 0),
      storage_(std::move(storage)) {}

ScaledRows* ScaledRowCache::find(const ScaledKey& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (!(it->key == key)) continue;
        entries_.splice(entries_.begin(), entries_, it);
        Entry& entry = entries_.front();
        entry.lastFrame = frame_;
        if (entry.rows.empty() && !keep(entry)) return nullptr;
        return &entry.rows.front();
    }
    entries_.push_front({key, {}, frame_});
    while (entries_.size() > kKeysRemembered) {
        letGo(entries_.back());
        entries_.pop_back();
    }
    return nullptr;
}

size_t ScaledRowCache::bytes() const {
    size_t total = 0;
    for (const Entry& entry : entries_)
        for (const ScaledRows& rows : entry.rows)
            total += rows.bytes();
    for (const ScaledRows::Storage& storage : spare_)
        total += storage.size * sizeof(uint32_t);
    return total + warming_.size * sizeof(uint32_t);
}

bool ScaledRowCache::keep(Entry& entry) {
    const size_t needed = static_cast<size_t>(entry.key.hi - entry.key.lo) * entry.key.rows.size();
    // A big picture takes spare memory, warm already, when there is one that holds it.
    const bool big = bigPicture(needed * sizeof(uint32_t));
    const auto takeSpare = [&] {
        ScaledRows::Storage* spare = big ? spareFor(needed) : nullptr;
        if (!spare) return false;
        entry.rows.emplace_back(entry.key, std::move(*spare));
        spare_.erase(spare_.begin() + (spare - spare_.data()));
        return true;
    };
    if (takeSpare()) return true;
    // Pictures not drawn lately make room, their memory becoming spare; one drawn lately is never let go
    // for another, so that more big pictures than the budget holds are drawn directly instead of in turn.
    size_t total = bytes();
    const auto fits = [&] { return total + needed * sizeof(uint32_t) <= kBudgetBytes; };
    for (auto it = entries_.rbegin(); it != entries_.rend() && !(big ? spareFor(needed) != nullptr : fits());
         ++it) {
        if (&*it == &entry || it->rows.empty() || frame_ - it->lastFrame < kRecentFrames) continue;
        const size_t freed = it->rows.front().bytes();
        if (!(big && keepAsSpare(it->rows.front().release()))) total -= freed;
        it->rows.clear();
    }
    if (takeSpare()) return true;
    // Spare memory that does not hold it makes room.
    while (!fits() && !spare_.empty()) {
        total -= spare_.back().size * sizeof(uint32_t);
        spare_.pop_back();
    }
    // New memory for a big picture would cost its page faults in this frame: it is drawn directly until
    // memory made ready in quiet frames holds it.
    if (big || !fits()) return false;
    entry.rows.emplace_back(entry.key, ScaledRows::Storage::fresh(needed));
    return true;
}

void ScaledRowCache::warmUp(size_t framePixels, size_t pieceBytes) {
    // A piece at a time, so that the frame stays short.
    const size_t kPiece = std::max<size_t>(pieceBytes / sizeof(uint32_t), 1);
    if (!warming_.pixels) {
        const size_t chunk = ScaledRows::Storage::roundedPixels(framePixels);
        if (bytes() + chunk * sizeof(uint32_t) > kBudgetBytes) return;
        // Small pages: a huge one is faulted in whole, too long for one idle frame.
        warming_ = ScaledRows::Storage::fresh(chunk, false);
        warmed_ = 0;
    }
    const size_t piece = std::min(kPiece, warming_.size - warmed_);
    std::fill_n(warming_.pixels.get() + warmed_, piece, 0u); // the first touch, now rather than when drawing
    warmed_ += piece;
    if (warmed_ == warming_.size) spare_.push_back(std::exchange(warming_, {}));
}

ScaledRows::Storage* ScaledRowCache::spareFor(size_t needed) {
    ScaledRows::Storage* best = nullptr; // the smallest that holds it
    for (ScaledRows::Storage& storage : spare_)
        if (storage.size >= needed && (!best || storage.size < best->size)) best = &storage;
    return best;
}

// Only a big picture's memory is worth keeping: a small one's comes from the heap, touched already.
bool ScaledRowCache::keepAsSpare(ScaledRows::Storage storage) {
    if (!bigPicture(storage.size * sizeof(uint32_t))) return false;
    spare_.push_back(std::move(storage));
    return true;
}

void ScaledRowCache::letGo(Entry& entry) {
    for (ScaledRows& rows : entry.rows)
        keepAsSpare(rows.release());
    entry.rows.clear();
    // Spare memory beyond the budget is handed back.
    size_t total = bytes();
    while (total > kBudgetBytes && !spare_.empty()) {
        total -= spare_.back().size * sizeof(uint32_t);
        spare_.pop_back();
    }
}

void ScaledRowCache::forgetNotDrawnThisFrame() {
    // Their memory stays as spare (within the budget): the next scene's pictures need it at once.
    for (Entry& entry : entries_)
        if (entry.lastFrame != frame_) letGo(entry);
    std::erase_if(entries_, [&](const Entry& entry) { return entry.lastFrame != frame_; });
}

void ScaledRowCache::clear() {
    entries_.clear();
    spare_.clear();
    warming_ = {};
}

ScaledRowCache& scaledRowCache() {
    static thread_local ScaledRowCache cache;
    return cache;
}

} // namespace vt::pixel
