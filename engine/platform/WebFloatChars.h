#pragma once
// The browser edition's C++ library (emscripten's libc++) has <charconv> without its floating-point
// conversions; the web build includes this first in every file to supply the ones the engine uses,
// with the same results: shortest round-trip output, and input in the plain decimal form only.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace std {

namespace vt_web_chars {

template <typename Float> Float parse(const char* text) {
    if constexpr (sizeof(Float) == sizeof(float))
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

// The longest run that from_chars's general format reads: [-] digits [. digits] [e [+-] digits], or
// [-] inf / infinity / nan.
inline size_t decimalLength(const char* first, const char* last) {
    const char* p = first;
    if (p < last && *p == '-') ++p;
    for (const char* word : {"infinity", "inf", "nan"}) {
        const size_t n = std::strlen(word);
        if (static_cast<size_t>(last - p) >= n && strncasecmp(p, word, n) == 0)
            return static_cast<size_t>(p + n - first);
    }
    const char* digitsStart = p;
    while (p < last && *p >= '0' && *p <= '9')
        ++p;
    bool any = p > digitsStart;
    if (p < last && *p == '.') {
        const char* fraction = ++p;
        while (p < last && *p >= '0' && *p <= '9')
            ++p;
        any = any || p > fraction;
    }
    if (!any) return 0;
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* e = p + 1;
        if (e < last && (*e == '+' || *e == '-')) ++e;
        const char* exponent = e;
        while (e < last && *e >= '0' && *e <= '9')
            ++e;
        if (e > exponent) p = e;
    }
    return static_cast<size_t>(p - first);
}

template <typename Float> from_chars_result fromChars(const char* first, const char* last, Float& value) {
    const size_t length = decimalLength(first, last);
    if (length == 0 || length > 400) return {first, errc::invalid_argument};
    char text[401];
    std::memcpy(text, first, length);
    text[length] = '\0';
    const Float parsed = parse<Float>(text);
    const char lastChar = text[length - 1];
    const bool spelledOut = (lastChar >= 'a' && lastChar <= 'z') || (lastChar >= 'A' && lastChar <= 'Z');
    if (std::isinf(parsed) && !spelledOut) return {first + length, errc::result_out_of_range};
    value = parsed;
    return {first + length, errc()};
}

template <typename Float> to_chars_result toChars(char* first, char* last, Float value) {
    char text[64];
    int written = 0;
    // The fewest significant digits that read back as the same value.
    for (int digits = 1; digits <= 17; ++digits) {
        written = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::isnan(value) || parse<Float>(text) == value) break;
    }
    if (written < 0 || written > last - first) return {last, errc::value_too_large};
    std::memcpy(first, text, static_cast<size_t>(written));
    return {first + written, errc()};
}

} // namespace vt_web_chars

inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return vt_web_chars::fromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return vt_web_chars::fromChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return vt_web_chars::toChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return vt_web_chars::toChars(first, last, value);
}

} // namespace std
