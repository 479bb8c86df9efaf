/*
 * Walks two call lists side by side, gathers the boxes of calls that fail to pair up, and rounds
 * those boxes out to grid tiles. Hash indexes of both lists tell the walk whether an unpaired call
 * turns up later, which decides the list to advance. A picture drawn by the same call but written
 * to since adds just the part its write log reports. The marked tiles are then joined into
 * rectangles that never overlap, so their areas can be summed.
 */
#include "engine/render/FrameDiff.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace vt {

int areaOf(const std::vector<PixelRect>& rects) {
    int area = 0;
    for (const PixelRect& r : rects)
        area += r.area();
    return area;
}

namespace {

// Where each call occurs in a list, by hash, in ascending order.
class CallIndex {
  public:
    // Keeps a reference to `calls`, so the list must outlive the index. Indices go in rising,
    // which the binary search in nextAfter relies on.
    explicit CallIndex(const std::vector<DrawCall>& calls) : calls_(calls) {
        for (int i = 0; i < static_cast<int>(calls.size()); ++i)
            byHash_[hashDrawCall(calls[i])].push_back(i);
    }
    // The first index after `from` holding a call equal to `call`, or -1.
    int nextAfter(int from, const DrawCall& call) const {
        const auto found = byHash_.find(hashDrawCall(call));
        if (found == byHash_.end()) return -1;
        const auto& list = found->second;
        // upper_bound skips `from` itself, and the full comparison weeds out different calls that
        // share a hash.
        for (auto it = std::upper_bound(list.begin(), list.end(), from); it != list.end(); ++it)
            if (sameDrawCall(calls_[*it], call)) return *it;
        return -1;
    }

  private:
    const std::vector<DrawCall>& calls_;
    std::unordered_map<size_t, std::vector<int>> byHash_;
};

// The same call over a picture drawn into since: only the pixels over what changed in it differ.
bool samePictureRedrawn(const DrawCall& before, const DrawCall& after) {
    // Versions count within one id, so the ids must agree before a version can serve as `since`.
    // The image must exist because overChangedPart asks it what changed.
    if (!after.image || before.source.id != after.source.id) return false;
    DrawCall same = after;
    same.source = before.source;
    return sameDrawCall(before, same);
}

PixelRect overChangedPart(const DrawCall& before, const DrawCall& after) {
    const PixelRect changed = after.image->changedSince(before.source.version);
    if (changed.empty()) return {};
    // One texel more on each side: a bilinear sample reads its neighbours.
    const Rect source(static_cast<float>(changed.x0 - 1), static_cast<float>(changed.y0 - 1),
                      static_cast<float>(changed.x1 - changed.x0 + 2),
                      static_cast<float>(changed.y1 - changed.y0 + 2));
    const Rect target = after.params.sourceToTarget.applyRect(source);
    // Changed columns [10, 14) give source [9, 15); drawn at twice the size from the origin that
    // is [18, 30), widened here to [17, 31).
    const PixelRect pixels{
        static_cast<int>(std::floor(target.minX())) - 1, static_cast<int>(std::floor(target.minY())) - 1,
        static_cast<int>(std::ceil(target.maxX())) + 1, static_cast<int>(std::ceil(target.maxY())) + 1};
    return pixels.intersection(after.box);
}

} // namespace

std::vector<PixelRect> changedRects(const std::vector<DrawCall>& before, const std::vector<DrawCall>& after,
                                    const PixelRect& frame, int tile) {
    // Calls matched in order leave their pixels alone; the boxes of every other call changed.
    const CallIndex oldIndex(before), newIndex(after);
    std::vector<PixelRect> boxes;
    const int n = static_cast<int>(before.size()), m = static_cast<int>(after.size());
    int i = 0, j = 0;
    // Each branch moves i or j forward, so the walk ends. With before A B C and after B C A, B
    // lies 1 step on in the old list and A 2 steps on in the new: A's old box is taken, B and C
    // pair up, and the last loop adds A's new box.
    while (i < n && j < m) {
        if (sameDrawCall(before[i], after[j])) {
            ++i;
            ++j;
            continue;
        }
        if (samePictureRedrawn(before[i], after[j])) {
            boxes.push_back(overChangedPart(before[i++], after[j++]));
            continue;
        }
        const int inOld = oldIndex.nextAfter(i, after[j]);
        const int inNew = newIndex.nextAfter(j, before[i]);
        if (inOld < 0) {
            boxes.push_back(after[j++].box);
        } else if (inNew < 0) {
            boxes.push_back(before[i++].box);
        } else if (inOld - i <= inNew - j) {
            // Both calls turn up later, so the list with the shorter way to go gives up its calls;
            // the next pass then pairs the one found.
            while (i < inOld)
                boxes.push_back(before[i++].box);
        } else {
            while (j < inNew)
                boxes.push_back(after[j++].box);
        }
    }
    for (; i < n; ++i)
        boxes.push_back(before[i].box);
    for (; j < m; ++j)
        boxes.push_back(after[j].box);
    return tileCover(boxes, frame, tile);
}

std::vector<PixelRect> tileCover(const std::vector<PixelRect>& boxes, const PixelRect& frame, int tile) {
    std::vector<PixelRect> out;
    if (frame.empty() || boxes.empty()) return out;
    // The tile size is a divisor below, so zero or less becomes 1.
    tile = std::max(tile, 1);
    // Rounded up to count a partial tile: a frame 100 wide with tiles of 32 has 4 columns, the
    // last 4 pixels wide.
    const int columns = (frame.x1 - frame.x0 + tile - 1) / tile,
              rows = (frame.y1 - frame.y0 + tile - 1) / tile;
    std::vector<uint8_t> marked(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
    for (const PixelRect& raw : boxes) {
        // Clipping first keeps the tile indices within `marked`.
        const PixelRect box = raw.intersection(frame);
        if (box.empty()) continue;
        // The far edge is exclusive, hence the - 1: a box over [30, 64) marks columns 0 and 1, not
        // 2.
        const int c0 = (box.x0 - frame.x0) / tile, c1 = (box.x1 - 1 - frame.x0) / tile;
        const int r0 = (box.y0 - frame.y0) / tile, r1 = (box.y1 - 1 - frame.y0) / tile;
        for (int r = r0; r <= r1; ++r)
            std::fill_n(marked.begin() + r * columns + c0, c1 - c0 + 1, uint8_t{1});
    }
    // Runs of marked tiles per row; a run that repeats the one above it extends that rectangle.
    std::vector<size_t> open; // indices into `out` of the rectangles that reached the previous row
    for (int r = 0; r < rows; ++r) {
        std::vector<size_t> reached;
        const int top = frame.y0 + r * tile, bottom = std::min(frame.y1, top + tile);
        for (int c = 0; c < columns;) {
            if (!marked[r * columns + c]) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < columns && marked[r * columns + c])
                ++c;
            const int x0 = frame.x0 + start * tile, x1 = std::min(frame.x1, frame.x0 + c * tile);
            // Both sides must line up exactly; a wider or narrower run starts its own rectangle,
            // so no unmarked tile is taken in.
            const auto above = std::find_if(open.begin(), open.end(), [&](size_t k) {
                return out[k].x0 == x0 && out[k].x1 == x1 && out[k].y1 == top;
            });
            if (above != open.end()) {
                out[*above].y1 = bottom;
                reached.push_back(*above);
            } else {
                out.push_back({x0, top, x1, bottom});
                reached.push_back(out.size() - 1);
            }
        }
        // Rectangles not extended in this row drop out, so none can grow across a gap.
        open = std::move(reached);
    }
    return out;
}

} // namespace vt
