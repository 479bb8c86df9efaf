/*
 * Copies files between a folder of Emscripten's in-memory file system and the browser's
 * localStorage, where they are kept as one JSON object of file name to base64 text. The two EM_JS
 * functions do the work, catch each JavaScript exception and leave its name in
 * Module.vtStorageProblem, which the C++ side fetches for its warning. restore has to run before
 * the folder's files are read, and mirror after they change.
 */
#if defined(__EMSCRIPTEN__)

#include "engine/settings/WebFolderStore.h"

#include "engine/core/Log.h"

#include <emscripten.h>

#include <cstdlib>
#include <utility>

// The number of files restored, -1 when the storage is blocked.
EM_JS(int, vt_folder_restore, (const char* key, const char* folder), {
    try {
        const text = window.localStorage.getItem(UTF8ToString(key));
        // Nothing stored yet, as on a first visit, is not a failure.
        if (!text) return 0;
        const files = JSON.parse(text);
        const dir = UTF8ToString(folder);
        FS.mkdirTree(dir);
        let restored = 0;
        for (const name of Object.keys(files)) {
            // A name with a slash would land outside the folder itself, and dot files are not
            // mirrored either.
            if (name.startsWith(".") || name.indexOf("/") >= 0) continue;
            const path = dir + "/" + name;
            // A file already in the folder wins over its stored copy.
            if (FS.analyzePath(path).exists) continue;
            const text64 = atob(files[name]);
            const bytes = new Uint8Array(text64.length);
            for (let i = 0; i < text64.length; ++i)
                bytes[i] = text64.charCodeAt(i);
            FS.writeFile(path, bytes);
            ++restored;
        }
        return restored;
    } catch (e) {
        Module.vtStorageProblem = String(e && e.name || e);
        return -1;
    }
});
// 1 when kept; 0 when the storage refused it (full or blocked).
EM_JS(int, vt_folder_mirror, (const char* key, const char* folder, const char* suffix), {
    try {
        const dir = UTF8ToString(folder);
        const end = UTF8ToString(suffix);
        const names = FS.analyzePath(dir).exists ? FS.readdir(dir) : [];
        const files = {};
        for (const name of names) {
            if (name.startsWith(".") || !name.endsWith(end)) continue;
            const bytes = FS.readFile(dir + "/" + name);
            let text = "";
            // apply passes each byte as an argument, and engines limit how many a call may take,
            // hence pieces of 32768: 70000 bytes take three calls, the last with 4464.
            for (let i = 0; i < bytes.length; i += 0x8000)
                text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
            files[name] = btoa(text);
        }
        // The whole entry is replaced, so a file deleted from the folder also leaves the storage.
        // setItem throws when the quota is used up, which ends in the catch below.
        window.localStorage.setItem(UTF8ToString(key), JSON.stringify(files));
        return 1;
    } catch (e) {
        Module.vtStorageProblem = String(e && e.name || e);
        return 0;
    }
});
// The text is allocated on the C heap and belongs to the caller; problem() copies and frees it.
EM_JS(char*, vt_folder_problem, (), { return allocateUTF8(Module.vtStorageProblem || "unknown"); });

namespace vt {
namespace {

std::string problem() {
    char* text = vt_folder_problem();
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

// Stored data is found again only under the same key, so changing the prefix or the folder's
// spelling leaves earlier copies behind unread.
std::string storageKey(const std::string& folder) {
    return "vorlentide:folder:" + folder;
}

} // namespace

WebFolderStore::WebFolderStore(std::string folder, std::string suffix)
    : folder_(std::move(folder)), suffix_(std::move(suffix)) {}

void WebFolderStore::restore() {
    if (vt_folder_restore(storageKey(folder_).c_str(), folder_.c_str()) < 0)
        log::warnOnce("settings:storage", "the browser's storage is blocked (" + problem() + "): " + folder_ +
                                              " lasts only while the page is open");
}

void WebFolderStore::mirror() {
    if (!vt_folder_mirror(storageKey(folder_).c_str(), folder_.c_str(), suffix_.c_str()))
        log::warnOnce("settings:storage", "the browser's storage refused " + folder_ + " (" + problem() +
                                              "): it lasts only while the page is open");
}

} // namespace vt

#endif
