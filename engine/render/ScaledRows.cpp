#include "engine/render/ScaledRows.h"

#include <iterator>

namespace vt::pixel {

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
        storage = {std::unique_ptr<uint32_t[]>(new uint32_t[needed]), needed};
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
    std::erase_if(entries_, [&](const Entry& entry) { return entry.lastFrame != frame_; });
    spare_.clear();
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
