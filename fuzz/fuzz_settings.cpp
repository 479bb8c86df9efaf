// The settings parser on arbitrary text: what it keeps is written back and read again unchanged.

#include "FuzzCheck.h"
#include "engine/settings/SettingsFile.h"

#include <cstddef>
#include <cstdint>

namespace sf = vt::settings_file;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const sf::Parsed parsed = sf::parse(text);
    vt::fuzz::require(parsed.badLines >= 0, "bad lines are counted, never negative");
    for (const auto& [key, value] : parsed.values)
        vt::fuzz::require(sf::isValidKey(key), "only valid keys are kept");
    const sf::Parsed again = sf::parse(sf::format(parsed, "fuzz"));
    vt::fuzz::require(again.badLines == 0, "the written file has no bad line");
    vt::fuzz::require(again.values == parsed.values, "the written file reads back the same values");
    vt::fuzz::require(again.numbers == parsed.numbers, "the written file reads back the same numbers");
    vt::fuzz::require(again.texts == parsed.texts, "the written file reads back the same texts");
    return 0;
}
