#pragma once
// The language the game shows its texts in. Every text a child sees is written in English in the
// sources, marked with `N_` where it is defined, and looked up with `tr` where it is shown; the
// translations are gettext catalogues (po/<code>.po, compiled into "locale/<code>.mo" in the asset
// folder).
//
// The language is, in this order: `--lang CODE`, the grown-ups' choice kept in the settings under
// "language", the system's (LANGUAGE, LC_ALL, LC_MESSAGES, LANG; the browser's list in the browser),
// English. A language without a
// catalogue falls back to English with one log line. A change takes effect at the next screen.

#include <string>
#include <string_view>
#include <vector>

// Marks a text for the catalogue where it is defined; translated where it is shown.
#define N_(text) text

namespace game {

inline constexpr const char* kLanguageSettingKey = "language";
inline constexpr const char* kSourceLanguage = "en";

struct Language {
    std::string code; // "en", "hi", "mr", ...
    std::string name; // in the language itself: "English", "हिन्दी", ...
};

// English first, then every language with a catalogue in the asset folder, by code.
std::vector<Language> availableLanguages();

// The first language of `wanted` the game has ("hi_IN.UTF-8" and "hi-IN" give "hi"; "C" and "POSIX"
// give English); empty when none.
std::string matchLanguage(const std::vector<std::string>& wanted);

// The language asked for on the command line (`--lang`); empty for none.
void requestLanguage(const std::string& code);
// Chooses the language at start-up: the one asked for on the command line first, then the grown-ups'
// choice in the settings, then the system's. Takes effect at once.
void startLanguage();
// The grown-ups' choice: kept in the settings and shown from the next screen on. False (nothing
// changes) for a language the game does not have.
bool chooseLanguage(const std::string& code);
// Called as a screen is built: a chosen language takes effect here.
void applyChosenLanguage();
// Shows `code` at once (English for a language the game does not have, logged once).
void useLanguage(const std::string& code);
const std::string& currentLanguage();
// English, nothing asked for or chosen (a new run in the same process).
void resetLanguage();

// The text to show for the English `source` in the current language; `source` itself when the
// catalogue has no translation.
std::string tr(std::string_view source);

} // namespace game
