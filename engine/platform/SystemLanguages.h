#pragma once
// The languages the person at the machine reads, most wanted first, as locale names or language tags
// ("hi_IN.UTF-8", "fr", "pt-BR"): the browser's list in the browser edition; on the desktop LANGUAGE
// (a ':' list, off in the "C" locale, as gettext reads it), then LC_ALL, LC_MESSAGES or LANG.

#include <string>
#include <vector>

namespace vt {

std::vector<std::string> systemLanguages();

} // namespace vt
