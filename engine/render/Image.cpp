/*
 * Keeps pixels together with a stamp that changes on each write access, so cached answers and
 * frame comparisons can tell whether a picture is still the one they saw. Writes with a known box
 * go into a short log that changedSince() joins into one box; after other writes it answers with
 * the whole picture. Copies take a new id, while moves carry id and log along with the pixels.
 */
#include "engine/render/Image.h"

#include "engine/render/PixelSpans.h"

#include <algorithm>
#include <atomic>

namespace vt {

namespace {
// Ids start at 1, apart from the 0 of a default stamp. Relaxed order is enough, since just the
// number's uniqueness matters.
ImageStamp freshStamp() {
    static std::atomic<uint64_t> next{1};
    return {next.fetch_add(1, std::memory_order_relaxed), 0};
}
} // namespace

Image::Image(int w, int h)
    : width_(std::max(w, 0)), height_(std::max(h, 0)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0u), stamp_(freshStamp()) {
    if (width_ == 0 || height_ == 0) width_ = height_ = 0;
}

Image::Image(int w, int h, std::vector<uint32_t> pixels) : Image() {
    width_ = std::max(w, 0);
    height_ = std::max(h, 0);
    if (width_ == 0 || height_ == 0) width_ = height_ = 0;
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    // Any length other than width x height gives a clear picture, a longer list included: 2 x 2
    // needs exactly 4 pixels.
    if (pixels.size() != count) pixels.assign(count, 0u);
    pixels_ = std::move(pixels);
    stamp_ = freshStamp();
}

// Called after a fresh stamp, whose version is 0, so both marks return to 0 and the former pixels'
// version numbers can't distort changedSince().
void Image::forgetWrites() {
    writes_.clear();
    unlogged_ = unknownWrite_ = stamp_.version;
}

// The version rises when the pointer is handed out, not when pixels are stored, so the caller must
// stay inside `box` and finish writing before asking for cached answers such as opaque().
uint32_t* Image::beginWrite(const PixelRect& box) {
    constexpr size_t kLoggedWrites = 64;
    if (writes_.size() == kLoggedWrites) {
        // After versions 1 to 64 are logged, the next write drops 1: changedSince(1) can still be
        // answered from the log, changedSince(0) no longer can.
        unlogged_ = writes_.front().version;
        writes_.erase(writes_.begin());
    }
    writes_.push_back({++stamp_.version, box.intersection(bounds())});
    return pixels_.data();
}

PixelRect Image::changedSince(uint64_t since) const {
    if (since >= stamp_.version) return {};
    if (unknownWrite_ > since || unlogged_ > since) return bounds();
    PixelRect all;
    // One box around all later writes: [0, 2) x [0, 2) and [8, 10) x [8, 10) give [0, 10) x [0,
    // 10).
    for (const Write& w : writes_) {
        if (w.version <= since || w.box.empty()) continue;
        all = all.empty() ? w.box
                          : PixelRect{std::min(all.x0, w.box.x0), std::min(all.y0, w.box.y0),
                                      std::max(all.x1, w.box.x1), std::max(all.y1, w.box.y1)};
    }
    return all;
}

// A shared id would let two copies reach the same version with different pixels, so the copy gets
// its own.
Image::Image(const Image& other)
    : width_(other.width_), height_(other.height_), pixels_(other.pixels_), stamp_(freshStamp()),
      clip_(other.clip_) {
    forgetWrites();
}

Image& Image::operator=(const Image& other) {
    if (this == &other) return *this;
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = other.pixels_;
    clip_ = other.clip_;
    stamp_ = freshStamp();
    forgetWrites();
    return *this;
}

Image::Image(Image&& other) noexcept
    : width_(other.width_), height_(other.height_), pixels_(std::move(other.pixels_)), stamp_(other.stamp_),
      clip_(std::move(other.clip_)), writes_(std::move(other.writes_)), unlogged_(other.unlogged_),
      unknownWrite_(other.unknownWrite_) {
    other.width_ = other.height_ = 0;
    other.pixels_.clear();
    // The old id went with the pixels; the emptied source needs another so that no two images
    // share a stamp.
    other.stamp_ = freshStamp();
    other.forgetWrites();
}

Image& Image::operator=(Image&& other) noexcept {
    // Without this check a self-move would go on to clear its own pixels.
    if (this == &other) return *this;
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = std::move(other.pixels_);
    clip_ = std::move(other.clip_);
    stamp_ = other.stamp_;
    writes_ = std::move(other.writes_);
    unlogged_ = other.unlogged_;
    unknownWrite_ = other.unknownWrite_;
    other.width_ = other.height_ = 0;
    other.pixels_.clear();
    other.stamp_ = freshStamp();
    other.forgetWrites();
    return *this;
}

bool Image::opaque() const {
    // A default image's stamp equals the default cache stamp, so this returns the initial false,
    // the same answer an empty picture gets below.
    if (opacityKnownFor_ == stamp_) return opaque_;
    opaque_ =
        !empty() && std::all_of(pixels_.begin(), pixels_.end(), [](uint32_t p) { return p >> 24 == 255; });
    opacityKnownFor_ = stamp_;
    return opaque_;
}

bool Image::oneColour(uint32_t& colour) const {
    if (colourKnownFor_ != stamp_) {
        // The empty test comes first because front() needs a pixel. `colour` is left untouched
        // when the answer is false.
        oneColour_ = !empty() && std::all_of(pixels_.begin(), pixels_.end(),
                                             [first = pixels_.front()](uint32_t p) { return p == first; });
        colourKnownFor_ = stamp_;
    }
    if (oneColour_) colour = pixels_.front();
    return oneColour_;
}

bool Image::edgesClear() const {
    if (edgesKnownFor_ != stamp_) {
        edgesClear_ = !empty() && pixel::edgesClear({data(), width_, 0, 0, width_, height_});
        edgesKnownFor_ = stamp_;
    }
    return edgesClear_;
}

Color4B Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return unpack(row(y)[x]);
}

void Image::setPixel(int x, int y, Color4B premultiplied) {
    // Leaving before the version rises keeps the cached answers valid when nothing is written.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    unknownWrite_ = ++stamp_.version;
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] =
        pack(premultiplied);
}

void Image::fill(Color4B premultiplied) {
    unknownWrite_ = ++stamp_.version;
    std::fill(pixels_.begin(), pixels_.end(), pack(premultiplied));
}

Image Image::flippedVertically() const {
    Image flipped(width_, height_);
    // With 3 rows, row 0 lands in row 2 and row 1 stays. The clip is not carried over.
    for (int y = 0; y < height_; ++y)
        std::copy_n(row(y), width_, flipped.row(height_ - 1 - y));
    return flipped;
}

} // namespace vt
