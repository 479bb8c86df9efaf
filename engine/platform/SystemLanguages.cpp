/*
 * Builds the language wish list from the browser's list or, on the desktop, from environment
 * variables, where the LANGUAGE entries come before the single locale name. Duplicates stay in,
 * and the result is empty when nothing is set.
 */
#include "engine/platform/SystemLanguages.h"

#include <cstdlib>
#include <sstream>
#include <string_view>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// navigator.languages joined by ':', in memory the caller frees.
EM_JS(char*, vt_browser_languages, (), {
    const list =
        navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ""];
    return allocateUTF8(list.join(":"));
});
#endif

namespace vt {
namespace {

std::vector<std::string> splitList(std::string_view list) {
    std::vector<std::string> parts;
    std::istringstream words{std::string(list)};
    std::string part;
    // Empty parts are dropped: "fr::de" gives "fr" and "de".
    while (std::getline(words, part, ':'))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

bool isCLocale(const char* locale) {
    return locale && (std::string_view(locale) == "C" || std::string_view(locale) == "POSIX");
}

// A variable set to an empty string counts as unset, so the search moves on to the next one.
const char* setValue(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

} // namespace

std::vector<std::string> systemLanguages() {
#if defined(__EMSCRIPTEN__)
    char* list = vt_browser_languages();
    std::vector<std::string> wanted = splitList(list ? list : "");
    std::free(list);
    return wanted;
#else
    const char* locale = setValue("LC_ALL");
    if (!locale) locale = setValue("LC_MESSAGES");
    if (!locale) locale = setValue("LANG");
    std::vector<std::string> wanted;
    // With no locale at all LANGUAGE still counts, since isCLocale(nullptr) is false.
    if (const char* list = setValue("LANGUAGE"); list && !isCLocale(locale)) wanted = splitList(list);
    if (locale) wanted.emplace_back(locale);
    return wanted;
#endif
}

} // namespace vt
