/*
 * Unpacks a zlib stream into a buffer whose size decides when the work ends. `inflateZlib` checks
 * the two header bytes and hands the rest to `Inflater`, whose `run` goes block by block until the
 * buffer is full or the last block is done. Compressed blocks first build two `Huffman` tables and
 * then share one decoding loop, while stored blocks are copied. The input and output positions
 * carry over between blocks, since a match may reach back into an earlier one. Block methods
 * return a message on failure and null on success.
 */
#include "engine/render/Inflate.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace vt {
namespace {

constexpr int kMostCodeBits = 15;
// Codes up to this long are found in one table look-up; longer ones are walked bit by bit.
constexpr int kQuickBits = 9;

// Indexed by symbol - 257, with the extra bits to add in the table below: symbol 269 is index 12,
// so 19 plus two extra bits gives lengths 19 to 22.
constexpr std::array<uint16_t, 29> kLengthBase{3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                               15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                               67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The same scheme for distances, indexed by the symbol itself: symbol 6 is 9 plus two extra bits,
// so 9 to 12.
constexpr std::array<uint16_t, 30> kDistanceBase{
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistanceExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block sends the lengths of its code length code; those it leaves
// off the end stay 0, meaning unused.
constexpr std::array<uint8_t, 19> kCodeLengthOrder{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                   11, 4,  12, 3, 13, 2, 14, 1, 15};

// Bits taken from the low end first, as deflate packs them. Reading past the end yields zeros and is
// noticed by `overrun`.
class BitReader {
  public:
    explicit BitReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // After a refill at least 57 bits are held, more than any count asked for here. A count of 0
    // gives 0, which symbols without extra bits rely on.
    uint32_t peek(int count) {
        refill();
        return static_cast<uint32_t>(bits_ & ((uint64_t{1} << count) - 1));
    }
    // Does not refill, so `count` must not exceed the bits held; callers peek first.
    void skip(int count) {
        bits_ >>= count;
        held_ -= count;
    }
    uint32_t take(int count) {
        const uint32_t value = peek(count);
        skip(count);
        return value;
    }
    // Bytes enter the buffer whole, so the remainder is what is left of the byte in progress: with
    // 43 bits held, 3 are dropped.
    void toByteBoundary() { skip(held_ % 8); }
    bool overrun() const { return held_ < 0 || consumedPadding() > 0; }
    // Aligned whole bytes, after `toByteBoundary`.
    bool copyBytes(std::span<uint8_t> out) {
        for (uint8_t& byte : out) {
            if (held_ >= 8) {
                byte = static_cast<uint8_t>(take(8));
            } else if (at_ < bytes_.size()) {
                byte = bytes_[at_++];
            } else {
                return false;
            }
        }
        return true;
    }

  private:
    void refill() {
        while (held_ <= 56) {
            const uint64_t byte = at_ < bytes_.size() ? bytes_[at_] : 0;
            // Padding is counted when loaded, not when used, because peeking past the end is
            // normal near the end of a stream. With 3 padding bytes loaded and 24 bits held none
            // is used yet; with 23 held, 3 - 23 / 8 = 1 reports an overrun.
            if (at_ >= bytes_.size()) ++padding_;
            ++at_;
            bits_ |= byte << held_;
            held_ += 8;
        }
    }
    // Zero bytes read past the end that are no longer waiting in the bit buffer.
    int64_t consumedPadding() const { return static_cast<int64_t>(padding_) - held_ / 8; }

    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
    uint64_t bits_ = 0;
    int held_ = 0;
    size_t padding_ = 0;
};

// A canonical code, kept as the number of codes of each length and the symbols sorted by length,
// then by value. A quick entry is length << 9 | symbol; 0 means no short code, as a real entry has
// a length of at least 1.
class Huffman {
  public:
    // False for lengths that over-subscribe the code space; incomplete codes are accepted and fail
    // only if a missing code is met.
    bool build(const uint8_t* lengths, int count) {
        counts_.fill(0);
        quick_.fill(0);
        for (int i = 0; i < count; ++i)
            ++counts_[lengths[i]];
        counts_[0] = 0;
        // `left` counts the codes still free: it doubles with each bit and falls by the codes
        // used. Three codes of length 1 give 2 - 3 = -1, which is refused.
        int left = 1;
        for (int bits = 1; bits <= kMostCodeBits; ++bits) {
            left = (left << 1) - counts_[bits];
            if (left < 0) return false;
        }
        std::array<uint16_t, kMostCodeBits + 2> offsets{};
        for (int bits = 1; bits <= kMostCodeBits; ++bits)
            offsets[bits + 1] = static_cast<uint16_t>(offsets[bits] + counts_[bits]);
        // Rising `i` keeps symbols of equal length in order of value, which the canonical
        // numbering depends on.
        for (int i = 0; i < count; ++i)
            if (lengths[i] != 0) symbols_[offsets[lengths[i]]++] = static_cast<uint16_t>(i);
        fillQuickTable();
        return true;
    }

    // The next symbol, or -1 for a code that is not in the table.
    int decode(BitReader& in) const {
        const uint32_t bits = in.peek(kMostCodeBits);
        if (const uint16_t entry = quick_[bits & ((1u << kQuickBits) - 1)]) {
            in.skip(entry >> 9);
            return entry & 0x1FF;
        }
        // `first` is the first code of the current length and `index` its place in `symbols_`. For
        // code lengths 1, 2, 2 and the bits 1, 1: at length 1, 1 - 0 is not below 1, so `index`
        // becomes 1 and `first` 2; at length 2 the code is 3, and 1 + 3 - 2 picks `symbols_[2]`.
        int code = 0, first = 0, index = 0;
        for (int length = 1; length <= kMostCodeBits; ++length) {
            code |= static_cast<int>((bits >> (length - 1)) & 1);
            const int count = counts_[length];
            if (code - first < count) {
                in.skip(length);
                return symbols_[static_cast<size_t>(index + code - first)];
            }
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return -1;
    }

  private:
    // Canonical codes have their first bit highest, but the reader delivers the first bit lowest,
    // so 110 must be looked up as 011.
    static uint32_t reversed(uint32_t code, int length) {
        uint32_t out = 0;
        for (int i = 0; i < length; ++i, code >>= 1)
            out = (out << 1) | (code & 1);
        return out;
    }

    // Every short code, bit-reversed as it arrives, in all the slots its unused high bits allow.
    void fillQuickTable() {
        uint32_t code = 0;
        size_t index = 0;
        for (int length = 1; length <= kQuickBits; ++length) {
            for (int i = 0; i < counts_[length]; ++i, ++code, ++index) {
                const auto entry = static_cast<uint16_t>(length << 9 | symbols_[index]);
                // The bits above a short code belong to whatever follows, so each value of them
                // needs a slot: 110 fills 3, 11, 19 and so on, 64 slots in all.
                for (uint32_t slot = reversed(code, length); slot < (1u << kQuickBits); slot += 1u << length)
                    quick_[slot] = entry;
            }
            code <<= 1;
        }
    }

    std::array<uint16_t, kMostCodeBits + 1> counts_{};
    std::array<uint16_t, 288> symbols_{};
    std::array<uint16_t, 1u << kQuickBits> quick_{};
};

class Inflater {
  public:
    Inflater(std::span<const uint8_t> stream, std::span<uint8_t> out) : in_(stream), out_(out) {}

    bool run(std::string* error) {
        bool last = false;
        // A full buffer ends the loop even before the last block, and an empty one succeeds
        // without reading a bit.
        while (!last && at_ < out_.size()) {
            last = in_.take(1) != 0;
            const uint32_t type = in_.take(2);
            const char* problem = type == 0   ? storedBlock()
                                  : type == 1 ? fixedBlock()
                                  : type == 2 ? dynamicBlock()
                                              : "unknown block type";
            // Literals are not checked for the end of input one by one; zeros decoded there cannot
            // write beyond `out_` and are caught here.
            if (!problem && in_.overrun()) problem = "the data ends early";
            if (problem) {
                if (error) *error = problem;
                return false;
            }
        }
        if (at_ < out_.size()) {
            if (error) *error = "less data than the picture needs";
            return false;
        }
        return true;
    }

  private:
    const char* storedBlock() {
        in_.toByteBoundary();
        const uint32_t length = in_.take(16);
        const uint32_t check = in_.take(16);
        if ((length ^ 0xFFFF) != check) return "stored block length does not match its check";
        // A copy cut short leaves the input in mid-block, which does no harm because the full
        // buffer ends `run`.
        const size_t wanted = std::min<size_t>(length, out_.size() - at_);
        if (!in_.copyBytes(out_.subspan(at_, wanted))) return "the data ends early";
        at_ += wanted;
        return nullptr;
    }

    const char* fixedBlock() {
        std::array<uint8_t, 288 + 30> lengths{};
        for (size_t i = 0; i < 288; ++i)
            lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        for (size_t i = 288; i < lengths.size(); ++i)
            lengths[i] = 5;
        // Symbols 286 and 287 take part in the code, but `codes` refuses them. Thirty distance
        // codes of five bits leave two of 32 unused, which `build` accepts.
        literals_.build(lengths.data(), 288);
        distances_.build(lengths.data() + 288, 30);
        return codes();
    }

    const char* dynamicBlock() {
        const int literalCount = static_cast<int>(in_.take(5)) + 257;
        const int distanceCount = static_cast<int>(in_.take(5)) + 1;
        const int lengthCodeCount = static_cast<int>(in_.take(4)) + 4;
        // The five-bit fields can reach 288 and 32, more than `lengths` below has room for.
        if (literalCount > 286 || distanceCount > 30) return "bad code counts";
        std::array<uint8_t, 19> codeLengths{};
        for (int i = 0; i < lengthCodeCount; ++i)
            codeLengths[kCodeLengthOrder[static_cast<size_t>(i)]] = static_cast<uint8_t>(in_.take(3));
        Huffman lengthCode;
        if (!lengthCode.build(codeLengths.data(), 19)) return "bad code length code";
        // Literal and distance lengths arrive as one run, so a repeat may cross from the first
        // kind into the second; they are split only when the tables are built.
        std::array<uint8_t, 286 + 30> lengths{};
        const int total = literalCount + distanceCount;
        for (int i = 0; i < total;) {
            const int symbol = lengthCode.decode(in_);
            if (symbol < 0) return "bad code length";
            if (symbol < 16) {
                lengths[static_cast<size_t>(i++)] = static_cast<uint8_t>(symbol);
                continue;
            }
            if (symbol == 16 && i == 0) return "a repeat with nothing before it";
            const uint8_t value = symbol == 16 ? lengths[static_cast<size_t>(i - 1)] : 0;
            const int repeat = symbol == 16   ? 3 + static_cast<int>(in_.take(2))
                               : symbol == 17 ? 3 + static_cast<int>(in_.take(3))
                                              : 11 + static_cast<int>(in_.take(7));
            // Tested before writing: with a total of 258, a repeat of 11 at 250 would reach 261
            // and is refused.
            if (i + repeat > total) return "code lengths run past their count";
            for (int r = 0; r < repeat; ++r)
                lengths[static_cast<size_t>(i++)] = value;
            if (in_.overrun()) return "the data ends early";
        }
        // `literalCount` is at least 257, so this entry is always a literal length.
        if (lengths[256] == 0) return "no end-of-block code";
        if (!literals_.build(lengths.data(), literalCount)) return "bad literal code";
        if (!distances_.build(lengths.data() + literalCount, distanceCount)) return "bad distance code";
        return codes();
    }

    const char* codes() {
        while (true) {
            const int symbol = literals_.decode(in_);
            if (symbol < 0) return "bad literal code";
            if (symbol < 256) {
                if (at_ == out_.size()) return nullptr; // all the picture needs: the rest is ignored
                out_[at_++] = static_cast<uint8_t>(symbol);
                continue;
            }
            if (symbol == 256) return nullptr;
            const auto lengthIndex = static_cast<size_t>(symbol - 257);
            if (lengthIndex >= kLengthBase.size()) return "bad length code";
            const size_t length = kLengthBase[lengthIndex] + in_.take(kLengthExtra[lengthIndex]);
            const int distanceSymbol = distances_.decode(in_);
            if (distanceSymbol < 0 || distanceSymbol >= 30) return "bad distance code";
            const auto d = static_cast<size_t>(distanceSymbol);
            const size_t distance = kDistanceBase[d] + in_.take(kDistanceExtra[d]);
            // Distances start at 1 and may not exceed the bytes written so far, so the copy below
            // reads only finished output.
            if (distance > at_) return "a distance back before the start";
            if (in_.overrun()) return "the data ends early";
            const size_t copied = std::min(length, out_.size() - at_);
            // One byte at a time, because source and target may overlap: distance 1 with length 5
            // repeats the last byte five times, which a block copy would not do.
            for (size_t i = 0; i < copied; ++i, ++at_)
                out_[at_] = out_[at_ - distance];
            if (at_ == out_.size()) return nullptr;
        }
    }

    BitReader in_;
    std::span<uint8_t> out_;
    size_t at_ = 0;
    Huffman literals_;
    Huffman distances_;
};

} // namespace

bool inflateZlib(std::span<const uint8_t> stream, std::span<uint8_t> out, std::string* error) {
    const auto fail = [error](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (stream.size() < 2) return fail("no zlib header");
    const unsigned method = stream[0], flags = stream[1];
    // The two bytes, read as one big-endian number, must divide by 31: 0x78 0x9C is 30876, or 31 *
    // 996.
    if ((method & 0x0F) != 8 || (method >> 4) > 7 || (method << 8 | flags) % 31 != 0)
        return fail("not a zlib stream");
    if (flags & 0x20) return fail("a zlib stream with a preset dictionary");
    Inflater inflater(stream.subspan(2), out);
    return inflater.run(error);
}

} // namespace vt
