#pragma once
// AVX2 versions of the busiest span kernels, eight pixels at a time, used when the processor has AVX2.
// Each handles a leading run of whole groups of eight pixels and returns its length (0 when AVX2 is
// missing or turned off); the caller finishes the rest with the SSE2 kernels. Same bits as those.

#include <cstdint>

namespace vt::pixel::avx2 {

enum class Modulation : uint8_t { None, Opacity, Tint };
enum class Blend : uint8_t { Normal, Copy, MaskByDestination, Additive };

struct SpanMode {
    Modulation modulation = Modulation::None;
    Blend blend = Blend::Normal;
    uint16_t factors[4] = {255, 255, 255, 255}; // r, g, b, a for a tint; all equal for an opacity
};

// True when the processor has AVX2 and it is not turned off.
bool enabled();
// Turns the AVX2 kernels off or back on (they stay off without processor support), to compare them.
void setEnabled(bool on);

int blendSpan(uint32_t* dst, const uint32_t* src, int count, const SpanMode& mode);
int blendSolid(uint32_t* dst, uint32_t modulated, int count, Blend blend);
int blendRows(const uint32_t* top, const uint32_t* bottom, uint32_t fy, int count, uint32_t* out);
int lerpColumns(const uint32_t* columns, const int32_t* offsets, const uint8_t* fx, int count, uint32_t* out);

} // namespace vt::pixel::avx2
