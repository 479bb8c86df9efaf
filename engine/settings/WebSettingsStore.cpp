/*
 * Mirrors the settings file into the browser's localStorage, in Emscripten builds only. restore
 * writes the stored text out as the file, so it has to run before the settings are opened; mirror
 * carries the file back to the storage after a write. kept_ holds the text last restored or
 * mirrored, which lets mirror skip an unchanged file. When the storage fails, both warn under one
 * shared id and carry on.
 */
#if defined(__EMSCRIPTEN__)

#include "engine/settings/WebSettingsStore.h"

#include "engine/core/Log.h"
#include "engine/settings/SettingsFile.h"

#include <emscripten.h>

#include <cstdlib>
#include <filesystem>

// Returns a malloc'd copy of the stored text, or null when there is none; -1 when the storage is blocked.
EM_JS(char*, vt_storage_read, (const char* key), {
    try {
        const text = window.localStorage.getItem(UTF8ToString(key));
        return text == null ? 0 : allocateUTF8(text);
    } catch (e) {
        // The return value has no room for the reason, so it waits in Module until
        // vt_storage_problem fetches it.
        Module.vtStorageProblem = String(e && e.name || e);
        return -1;
    }
});
// 1 when kept; 0 when the storage refused it (full or blocked).
EM_JS(int, vt_storage_write, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        Module.vtStorageProblem = String(e && e.name || e);
        return 0;
    }
});
EM_JS(char*, vt_storage_problem, (), { return allocateUTF8(Module.vtStorageProblem || "unknown"); });

namespace vt {
namespace {

// Pages of one origin share localStorage; the prefix and the path keep this entry apart.
std::string storageKey(const std::string& path) {
    return "vorlentide:" + path;
}

std::string problem() {
    char* text = vt_storage_problem();
    std::string out = text ? text : "";
    // allocateUTF8 allocates with malloc, so the buffer is freed here once its text is copied.
    std::free(text);
    return out;
}

} // namespace

void WebSettingsStore::restore(const std::string& path) {
    char* text = vt_storage_read(storageKey(path).c_str());
    // Must come before the text is used: -1 is a marker, not an address to read or free.
    if (text == reinterpret_cast<char*>(-1)) {
        log::warnOnce("settings:storage", "settings: the browser's storage is blocked (" + problem() +
                                              "), using defaults and keeping nothing");
        return;
    }
    if (!text) return;
    kept_ = text;
    std::free(text);
    const std::filesystem::path file(path);
    std::string error;
    if (!settings_file::writeAtomically(file.parent_path().string(), file.filename().string(), kept_, error))
        log::warn("settings: the stored copy could not be restored: " + error);
}

void WebSettingsStore::mirror(const std::string& path) {
    std::string text, error;
    // A file that cannot be read leaves the stored copy as it was.
    if (settings_file::read(path, text, error) != settings_file::ReadResult::Ok || text == kept_) return;
    kept_ = text;
    if (!vt_storage_write(storageKey(path).c_str(), text.c_str()))
        log::warnOnce("settings:storage", "settings: the browser's storage refused them (" + problem() +
                                              "), they last only while the page is open");
}

} // namespace vt

#endif
