#pragma once
// Rows of scaled pictures as the renderer sampled them, kept while a picture is drawn again at the same
// scale and place (a widened background under every frame): drawing it again is one blend per row.

#include "engine/render/Image.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

namespace vt::pixel {

// New memory costs a page fault per page at its first touch, a millisecond or more for a whole frame's
// picture; big pictures take huge pages (a few faults) and reuse memory touched before.
constexpr size_t kHugePage = size_t{2} << 20;
// A picture this big takes huge pages and has its memory kept as spare when let go.
constexpr bool bigPicture(size_t bytes) {
    return bytes >= kHugePage / 2;
}

// What fixes every sample of an unrotated scaled blit: the picture, its window, the filter, the target
// columns [lo, hi) with the source column of the first and the step, and each target row's source row.
struct ScaledKey {
    static constexpr int64_t kMissedRow = INT64_MIN; // the row's centre misses the window

    ImageStamp source;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool nearest = false;
    int lo = 0, hi = 0;
    int64_t u = 0, du = 0;
    int top = 0;               // the first target row
    std::vector<int64_t> rows; // source row position of target rows top, top + 1, ...

    bool operator==(const ScaledKey&) const = default;
};

// The samples of one key, made a row at a time as rows are first drawn.
class ScaledRows {
  public:
    // OpaqueSamples: samples whose alpha is all 255.
    enum class Row : uint8_t { Unmade, Missed, Solid, Samples, OpaqueSamples };

    // Pixels of a kept picture, not cleared: every row is made before it is read.
    struct Storage {
        struct Free {
            void operator()(uint32_t* p) const;
        };
        std::unique_ptr<uint32_t[], Free> pixels;
        size_t size = 0;
        // `inHugePages`: a big picture's memory, first touched whole while drawing, in huge pages.
        static Storage fresh(size_t pixels, bool inHugePages = true);
        // What `fresh` gives for `pixels`: big pictures take whole huge pages.
        static size_t roundedPixels(size_t pixels);
    };

    ScaledRows(const ScaledKey& key, Storage storage);
    Row kind(int row) const { return kinds_[static_cast<size_t>(row)]; }
    uint32_t colour(int row) const { return colours_[static_cast<size_t>(row)]; }
    uint32_t* samples(int row) {
        return storage_.pixels.get() + static_cast<size_t>(row) * static_cast<size_t>(width_);
    }
    void made(int row, Row kind, uint32_t colour) {
        kinds_[static_cast<size_t>(row)] = kind;
        colours_[static_cast<size_t>(row)] = colour;
    }
    size_t bytes() const { return storage_.size * sizeof(uint32_t); }
    Storage release() { return std::exchange(storage_, {}); }

  private:
    int width_;
    std::vector<Row> kinds_;
    std::vector<uint32_t> colours_;
    Storage storage_;
};

class ScaledRowCache {
  public:
    // Past these, the pictures used longest ago are let go.
    static constexpr size_t kBudgetBytes = size_t{24} << 20;
    static constexpr size_t kKeysRemembered = 256;
    // A picture drawn within this many frames of the newest counts as drawn lately.
    static constexpr uint64_t kRecentFrames = 2;

    // The rows kept for `key`, or null the first time a key is seen (it is remembered, and kept from its
    // second drawing on, so that a picture drawn only once, or a changing one, costs no copy) and when
    // the budget has no room for it.
    ScaledRows* find(const ScaledKey& key);
    // Counts frames for telling pictures drawn lately from those drawn before.
    void newFrame() { ++frame_; }
    // In a frame with little or nothing to draw: touches `pieceBytes` more of memory for one more
    // picture of the frame's size, within the budget, so that keeping a big picture later costs no page
    // faults (big pictures are kept only in memory made so, or let go by another).
    static constexpr size_t kIdlePiece = size_t{256} << 10;
    void warmUp(size_t framePixels, size_t pieceBytes = kIdlePiece);
    // Lets go of the pictures not drawn in the current frame (or, before it is drawn, the last one),
    // keeping their memory for the next pictures within the budget.
    void forgetNotDrawnThisFrame();
    // Lets every kept picture go and hands their memory back.
    void clear();
    size_t bytes() const;

  private:
    struct Entry {
        ScaledKey key;
        std::vector<ScaledRows> rows; // none or one
        uint64_t lastFrame = 0;
    };
    bool keep(Entry& entry);
    ScaledRows::Storage* spareFor(size_t pixels);
    void letGo(Entry& entry);
    bool keepAsSpare(ScaledRows::Storage storage);
    std::list<Entry> entries_; // most recently used first
    uint64_t frame_ = 0;
    // Memory of pictures let go, used again before new memory (whose first touch costs a page fault).
    std::vector<ScaledRows::Storage> spare_;
    ScaledRows::Storage warming_; // being made ready, `warmed_` pixels of it so far
    size_t warmed_ = 0;
};

// The renderer's cache, for the thread that draws.
ScaledRowCache& scaledRowCache();

} // namespace vt::pixel
