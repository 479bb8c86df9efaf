/*
 * Builds JSON text by appending to a string that holds only what goes between the brackets; str()
 * adds those. The add methods write the key through key(), which also places the comma, and then
 * the value. Keys keep the order in which they were added, and a repeated key is written again,
 * not replaced.
 */
#include "engine/automation/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vt {

std::string JsonObject::quote(std::string_view text) {
    std::string out = "\"";
    for (const char ch : text) {
        switch (ch) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            // The cast matters where char is signed: a UTF-8 byte above 0x7f would be negative and
            // be escaped as a control character. As it is, such bytes pass through unchanged.
            if (static_cast<unsigned char>(ch) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}

double shortestDecimal(float value) {
    char buf[32];
    // to_chars prints the fewest digits that still identify the float; reading them back as a
    // double gives the double nearest to that short decimal.
    const auto printed = std::to_chars(buf, buf + sizeof buf, value);
    double out = value;
    std::from_chars(buf, printed.ptr, out);
    return out;
}

std::string JsonObject::number(double value) {
    // JSON has no NaN or infinity.
    if (!std::isfinite(value)) return "null";
    // Whole numbers skip %g, which would write 1e12 as 1e+12; here it becomes 1000000000000.
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", value);
        return buf;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", value);
    return buf;
}

void JsonObject::key(std::string_view k) {
    // The body is empty only before the first key, so each later key gets a comma in front.
    if (!body_.empty()) body_ += ',';
    body_ += quote(k);
    body_ += ':';
}

JsonObject& JsonObject::add(std::string_view k, std::string_view value) {
    key(k);
    body_ += quote(value);
    return *this;
}

JsonObject& JsonObject::add(std::string_view k, bool value) {
    key(k);
    body_ += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::add(std::string_view k, int value) {
    return add(k, static_cast<int64_t>(value));
}

JsonObject& JsonObject::add(std::string_view k, int64_t value) {
    key(k);
    body_ += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::add(std::string_view k, double value) {
    key(k);
    body_ += number(value);
    return *this;
}

JsonObject& JsonObject::addNull(std::string_view k) {
    key(k);
    body_ += "null";
    return *this;
}

JsonObject& JsonObject::addRaw(std::string_view k, std::string_view json) {
    key(k);
    body_ += json;
    return *this;
}

JsonObject& JsonObject::addFixed(std::string_view k, double value, int decimals) {
    key(k);
    if (!std::isfinite(value)) {
        body_ += "null";
        return *this;
    }
    char buf[48];
    // Trailing zeros stay, unlike in number(): 4 with three decimals is 4.000.
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    body_ += buf;
    return *this;
}

JsonArray& JsonArray::addRaw(std::string_view json) {
    if (!body_.empty()) body_ += ',';
    body_ += json;
    return *this;
}

JsonArray& JsonArray::add(double value) {
    return addRaw(JsonObject::number(value));
}

} // namespace vt
