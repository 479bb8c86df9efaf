#include "engine/render/ScaledRows.h"

#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vt::pixel {

namespace {
// New memory costs a page fault per page at first touch, which for a whole frame's picture is a
// millisecond or more; in huge pages it is a few faults.
constexpr size_t kHugePage = size_t{2} << 20;
} // namespace

ScaledRows::Storage ScaledRows::Storage::fresh(size_t pixels) {
    size_t bytes = pixels * sizeof(uint32_t);
    const bool huge = bytes >= kHugePage / 2;
    if (huge) bytes = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = nullptr;
    if (posix_memalign(&memory, huge ? kHugePage : alignof(std::max_align_t), bytes) != 0)
        throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (huge) madvise(memory, bytes, MADV_HUGEPAGE); // advice only: the memory works all the same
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
    return total;
}

bool ScaledRowCache::keep(Entry& entry) {
    const size_t needed = static_cast<size_t>(entry.key.hi - entry.key.lo) * entry.key.rows.size();
    const auto fits = [&](size_t total) { return total + needed * sizeof(uint32_t) <= kBudgetBytes; };
    size_t total = bytes();
    // Spare memory goes first, then pictures not drawn lately; one drawn lately is never let go for
    // another, so that more big pictures than the budget holds are drawn directly instead of in turn.
    while (!fits(total) && !spare_.empty() && !spareFor(needed)) {
        total -= spare_.back().size * sizeof(uint32_t);
        spare_.pop_back();
    }
    for (auto it = entries_.rbegin(); !fits(total) && !spareFor(needed) && it != entries_.rend(); ++it) {
        if (it->rows.empty() || frame_ - it->lastFrame < kRecentFrames) continue;
        total -= it->rows.front().bytes();
        it->rows.clear();
    }
    ScaledRows::Storage storage;
    if (const auto spare = spareFor(needed)) {
        storage = std::move(*spare);
        spare_.erase(spare_.begin() + (spare - spare_.data()));
    } else if (fits(total)) {
        storage = ScaledRows::Storage::fresh(needed);
    } else {
        return false;
    }
    entry.rows.emplace_back(entry.key, std::move(storage));
    return true;
}

ScaledRows::Storage* ScaledRowCache::spareFor(size_t needed) {
    ScaledRows::Storage* best = nullptr; // the smallest that holds it
    for (ScaledRows::Storage& storage : spare_)
        if (storage.size >= needed && (!best || storage.size < best->size)) best = &storage;
    return best;
}

void ScaledRowCache::letGo(Entry& entry) {
    for (ScaledRows& rows : entry.rows)
        spare_.push_back(rows.release());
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
}

ScaledRowCache& scaledRowCache() {
    static thread_local ScaledRowCache cache;
    return cache;
}

} // namespace vt::pixel
