#pragma once
// A small ordered JSON object builder for trace lines and dumps.

#include <cstdint>
#include <string>
#include <string_view>

namespace vt {

class JsonObject {
  public:
    JsonObject& add(std::string_view key, std::string_view value);
    JsonObject& add(std::string_view key, const char* value) { return add(key, std::string_view(value)); }
    JsonObject& add(std::string_view key, const std::string& value) {
        return add(key, std::string_view(value));
    }
    JsonObject& add(std::string_view key, bool value);
    JsonObject& add(std::string_view key, int value);
    JsonObject& add(std::string_view key, int64_t value);
    JsonObject& add(std::string_view key, uint32_t value) { return add(key, static_cast<int64_t>(value)); }
    JsonObject& add(std::string_view key, double value);
    JsonObject& add(std::string_view key, float value) { return add(key, static_cast<double>(value)); }
    JsonObject& addNull(std::string_view key);
    // `json` must already be valid JSON (an object, an array, a number).
    JsonObject& addRaw(std::string_view key, std::string_view json);
    // Fixed decimals, for times and coordinates ("t":4.000).
    JsonObject& addFixed(std::string_view key, double value, int decimals);

    std::string str() const { return "{" + body_ + "}"; }
    bool empty() const { return body_.empty(); }

    static std::string quote(std::string_view text);
    static std::string number(double value);

  private:
    void key(std::string_view k);
    std::string body_;
};

// The float's shortest decimal as a double, so that 0.15f is written 0.15 and not 0.150000006.
double shortestDecimal(float value);

class JsonArray {
  public:
    JsonArray& addRaw(std::string_view json);
    JsonArray& add(double value);
    std::string str() const { return "[" + body_ + "]"; }

  private:
    std::string body_;
};

} // namespace vt
