// The settings parser on arbitrary text: the file written back from what was read keeps every line,
// and a changed value reads back as written.

#include "FuzzCheck.h"
#include "engine/settings/SettingsFile.h"

#include <cstddef>
#include <cstdint>

namespace sf = vt::settings_file;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // An unreadable line does not make the parse fail; it is only counted in badLines, so
    // arbitrary input gets through to the checks below.
    const sf::Parsed parsed = sf::parse(text);
    vt::fuzz::require(parsed.badLines >= 0, "bad lines are counted, never negative");
    for (const auto& [key, value] : parsed.values)
        vt::fuzz::require(sf::isValidKey(key) && sf::isValidValue(value), "only valid entries are read");
    const std::string unchanged = sf::format(parsed.lines, parsed.values, "fuzz");
    const sf::Parsed again = sf::parse(unchanged);
    // An input that gave no lines is excused from this comparison, but its values are still
    // compared.
    vt::fuzz::require(again.lines == parsed.lines || parsed.lines.empty(), "every line is written back");
    vt::fuzz::require(again.values == parsed.values, "the written file reads back the same values");

    sf::Values changed = parsed.values;
    // Adding a key means format also has to write a value that may have no line in parsed.lines.
    changed["fuzz.changed"] = "1";
    // Each value ends up different from before: "true" becomes "false", anything else "true", so
    // the added "1" is written as "true".
    for (auto& [key, value] : changed)
        value = value == "true" ? "false" : "true";
    const sf::Parsed third = sf::parse(sf::format(parsed.lines, changed, "fuzz"));
    vt::fuzz::require(third.values == changed, "changed values read back as written");
    vt::fuzz::require(third.badLines == parsed.badLines, "unreadable lines are kept, none added");
    return 0;
}
