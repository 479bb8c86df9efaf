/*
 * Reads the character map of a font from its raw bytes into a list of inclusive character ranges.
 * read() finds the table, picks one Unicode subtable, lets the reader for its format append
 * ranges, then sorts them, because has() answers by binary search. The bytes are reached through a
 * bounds-checked view that yields 0 for a number lying past the end.
 */
#include "engine/assets/FontCoverage.h"

#include <algorithm>
#include <cstdint>

namespace vt {
namespace {

class Bytes {
  public:
    explicit Bytes(std::string_view data) : data_(data) {}
    bool fits(size_t offset, size_t length) const {
        // The subtraction runs only once offset is known to lie inside the data, so it cannot wrap
        // as offset + length could.
        return offset <= data_.size() && data_.size() - offset >= length;
    }
    // Numbers are big-endian, high byte first.
    uint32_t u16(size_t at) const { return fits(at, 2) ? byte(at) << 8 | byte(at + 1) : 0; }
    uint32_t u32(size_t at) const { return fits(at, 4) ? u16(at) << 16 | u16(at + 2) : 0; }

  private:
    uint32_t byte(size_t at) const { return static_cast<unsigned char>(data_[at]); }
    std::string_view data_;
};

// Segments of format 4 (the Basic Multilingual Plane): a character counts when it maps to a glyph.
bool readFormat4(const Bytes& b, size_t at, std::vector<std::pair<char32_t, char32_t>>& out) {
    const size_t segments = b.u16(at + 6) / 2;
    // The end codes follow 14 header bytes, and the extra 2 skips a padding word. With 3 segments
    // the arrays begin at 14, 22, 28 and 34 bytes past `at`.
    const size_t ends = at + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                 offsets = deltas + 2 * segments;
    if (!b.fits(offsets, 2 * segments)) return false;
    for (size_t i = 0; i < segments; ++i) {
        const uint32_t end = b.u16(ends + 2 * i), start = b.u16(starts + 2 * i);
        const uint32_t delta = b.u16(deltas + 2 * i), rangeOffset = b.u16(offsets + 2 * i);
        for (uint32_t c = start; c <= end && c != 0xFFFF; ++c) {
            uint32_t glyph = 0;
            if (rangeOffset == 0) {
                // The sum wraps at 16 bits, which lets a delta act as negative: 0x41 + 0xFFE3
                // gives glyph 0x24.
                glyph = (c + delta) & 0xFFFF;
            } else {
                // A range offset counts bytes from its own slot in the offsets array, hence the 2
                // * i.
                const size_t where = offsets + 2 * i + rangeOffset + 2 * (c - start);
                glyph = b.u16(where);
                // Zero means no glyph and must be tested before the delta is added, or it would
                // turn into a real glyph number.
                if (glyph != 0) glyph = (glyph + delta) & 0xFFFF;
            }
            if (glyph == 0) continue;
            if (!out.empty() && out.back().second + 1 == c)
                out.back().second = c;
            else
                out.emplace_back(c, c);
        }
    }
    return true;
}

bool readFormat12(const Bytes& b, size_t at, std::vector<std::pair<char32_t, char32_t>>& out) {
    const uint32_t groups = b.u32(at + 12);
    // A group is 12 bytes: first character, last character, and a glyph number that is not needed
    // here.
    if (!b.fits(at + 16, size_t{12} * groups)) return false;
    for (uint32_t i = 0; i < groups; ++i) {
        const size_t group = at + 16 + size_t{12} * i;
        out.emplace_back(b.u32(group), b.u32(group + 4));
    }
    return true;
}

} // namespace

std::optional<FontCoverage> FontCoverage::read(std::string_view data) {
    const Bytes b(data);
    const uint32_t tables = b.u16(4);
    size_t cmap = 0;
    for (uint32_t i = 0; i < tables; ++i)
        if (b.u32(12 + 16 * i) == 0x636d6170) cmap = b.u32(12 + 16 * i + 8); // 'cmap'
    if (cmap == 0 || !b.fits(cmap, 4)) return std::nullopt;
    // The fullest Unicode map: format 12 where there is one, else format 4.
    size_t best = 0;
    uint32_t bestFormat = 0;
    for (uint32_t i = 0; i < b.u16(cmap + 2); ++i) {
        const size_t record = cmap + 4 + 8 * i;
        const uint32_t platform = b.u16(record), encoding = b.u16(record + 2);
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        const size_t at = cmap + b.u32(record + 4);
        const uint32_t format = b.u16(at);
        // Format 12 replaces a format 4 map found earlier, and no later format 4 map can displace
        // it.
        if (unicode && (format == 12 || (format == 4 && bestFormat != 12))) {
            best = at;
            bestFormat = format;
        }
    }
    FontCoverage coverage;
    const bool read = bestFormat == 12  ? readFormat12(b, best, coverage.ranges_)
                      : bestFormat == 4 ? readFormat4(b, best, coverage.ranges_)
                                        : false;
    if (!read || coverage.ranges_.empty()) return std::nullopt;
    std::sort(coverage.ranges_.begin(), coverage.ranges_.end());
    return coverage;
}

bool FontCoverage::has(char32_t c) const {
    // Pairing c with the highest code point passes every range that starts at or before c, so the
    // one just before `after` is the candidate. With 20-7E and A0-FF, 0x80 gets the first range,
    // which ends too early.
    auto after =
        std::upper_bound(ranges_.begin(), ranges_.end(), std::pair<char32_t, char32_t>{c, U'\U0010FFFF'});
    return after != ranges_.begin() && std::prev(after)->second >= c;
}

} // namespace vt
