/*
 * Picks the language, loads its catalogue and looks texts up in it, all on one process-wide state.
 * startLanguage and applyChosenLanguage both end in useLanguage, the one place here that swaps the
 * catalogue and passes the new language on to the text and voice code. chooseLanguage only keeps
 * the choice in the settings and in the state, so the language in use does not change until
 * applyChosenLanguage runs. English has no catalogue, and tr then returns its source text.
 */
#include "app/Language.h"

#include "app/Voice.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Font.h"
#include "engine/assets/MessageCatalog.h"
#include "engine/core/Log.h"
#include "engine/platform/SystemLanguages.h"
#include "engine/settings/Settings.h"

#include <map>
#include <memory>
#include <optional>
#include <sstream>

namespace game {
namespace {

// The list of catalogues the build packaged, one code a line (gettext's LINGUAS).
constexpr const char* kLanguageList = "locale/LINGUAS";
// Where the game's fonts lack a script: Comfortaa (Latin, Cyrillic), then Noto Sans Devanagari.
const std::vector<std::string> kScriptFonts{"LemonMilk.otf", "Devanagari.ttf"};

// `catalog` is null exactly while `current` is English. `chosen` is a choice waiting for the next
// screen, and `requested` stays set until resetLanguage or another request.
struct LanguageState {
    std::string current = kSourceLanguage;
    std::optional<std::string> chosen;
    std::string requested;
    std::shared_ptr<const vt::MessageCatalog> catalog;
};

LanguageState& state() {
    static LanguageState languages;
    return languages;
}

std::string ownName(const std::string& code) {
    static const std::map<std::string, std::string> names{
        {"en", "English"},  {"hi", "हिन्दी"},    {"mr", "मराठी"},   {"ru", "Русский"},  {"es", "Español"},
        {"fr", "Français"}, {"it", "Italiano"}, {"de", "Deutsch"}, {"pt", "Português"}};
    const auto found = names.find(code);
    return found == names.end() ? code : found->second;
}

// English is left out because it needs no catalogue and availableLanguages puts it first itself. A
// missing list gives no codes, which leaves English as the only language. The list is read again
// on each call.
std::vector<std::string> packagedCodes() {
    std::vector<std::string> codes;
    const std::optional<std::string> list = vt::Assets::instance().readText(kLanguageList);
    if (!list) return codes;
    std::istringstream lines(*list);
    std::string code;
    while (lines >> code)
        if (code.front() != '#' && code != kSourceLanguage) codes.push_back(code);
    return codes;
}

bool isPackaged(const std::string& code) {
    if (code == kSourceLanguage) return true;
    for (const std::string& packaged : packagedCodes())
        if (packaged == code) return true;
    return false;
}

// "hi_IN.UTF-8@euro" -> "hi"; "pt-BR" -> "pt"; "C" and "POSIX" -> "en".
std::string baseCode(std::string_view tag) {
    // Without a separator find_first_of gives npos and substr keeps the whole tag. "C.UTF-8" is
    // cut to "C", lowered to "c" and becomes "en".
    const size_t end = tag.find_first_of("_-.@");
    std::string code(tag.substr(0, end));
    for (char& c : code)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (code == "c" || code == "posix") return kSourceLanguage;
    return code;
}

std::shared_ptr<const vt::MessageCatalog> loadCatalog(const std::string& code) {
    const std::string name = "locale/" + code + ".mo";
    std::string error;
    const std::optional<std::string> bytes = vt::Assets::instance().readText(name, &error);
    std::optional<vt::MessageCatalog> catalog;
    if (bytes) catalog = vt::MessageCatalog::parse(*bytes, &error);
    if (!catalog) {
        vt::log::warnOnce("language:" + code,
                          "the texts of \"" + code + "\" cannot be read (" + error + "): showing English");
        return nullptr;
    }
    return std::make_shared<const vt::MessageCatalog>(std::move(*catalog));
}

} // namespace

std::vector<Language> availableLanguages() {
    std::vector<Language> languages{{kSourceLanguage, ownName(kSourceLanguage)}};
    for (const std::string& code : packagedCodes())
        languages.push_back({code, ownName(code)});
    return languages;
}

// The order of `wanted` decides: with only "hi" and "ru" packaged, {"ja", "hi_IN", "ru"} gives
// "hi".
std::string matchLanguage(const std::vector<std::string>& wanted) {
    for (const std::string& tag : wanted) {
        const std::string code = baseCode(tag);
        if (!code.empty() && isPackaged(code)) return code;
    }
    return {};
}

void useLanguage(const std::string& code) {
    LanguageState& languages = state();
    std::string shown = code.empty() ? std::string(kSourceLanguage) : baseCode(code);
    std::shared_ptr<const vt::MessageCatalog> catalog;
    if (shown != kSourceLanguage) {
        if (isPackaged(shown))
            catalog = loadCatalog(shown);
        else
            vt::log::warnOnce("language:" + shown, "no texts in \"" + code + "\": showing English");
        // Both failures, no catalogue packaged and one that cannot be read, end here, so `current`
        // never names a language whose texts are not loaded.
        if (!catalog) shown = kSourceLanguage;
    }
    languages.current = shown;
    languages.catalog = std::move(catalog);
    // `code` may refer to the string inside `chosen`, as applyChosenLanguage passes it, so it must
    // not be read after this reset.
    languages.chosen.reset();
    vt::setScriptFonts(kScriptFonts);
    vt::setTextLanguage(shown);
    setVoiceLanguage(shown);
}

void requestLanguage(const std::string& code) {
    state().requested = code;
}

void startLanguage() {
    // A request or a kept choice that the game lacks does not move on to the next source:
    // useLanguage turns it into English.
    if (!state().requested.empty()) return useLanguage(state().requested);
    const std::string kept = vt::Settings::instance().getString(kLanguageSettingKey);
    if (!kept.empty()) return useLanguage(kept);
    const std::string system = matchLanguage(vt::systemLanguages());
    useLanguage(system.empty() ? std::string(kSourceLanguage) : system);
}

bool chooseLanguage(const std::string& code) {
    if (!isPackaged(baseCode(code))) return false;
    vt::Settings& settings = vt::Settings::instance();
    settings.setString(kLanguageSettingKey, baseCode(code));
    settings.flush();
    state().chosen = baseCode(code);
    return true;
}

void applyChosenLanguage() {
    if (state().chosen) useLanguage(*state().chosen);
}

// The choice kept in the settings stays, so a later startLanguage can still pick it up.
void resetLanguage() {
    state().requested.clear();
    useLanguage(kSourceLanguage);
}

const std::string& currentLanguage() {
    return state().current;
}

std::string tr(std::string_view source) {
    const LanguageState& languages = state();
    if (languages.catalog)
        if (const std::string* text = languages.catalog->find(source)) return *text;
    return std::string(source);
}

} // namespace game
