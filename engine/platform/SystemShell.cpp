/*
 * Carries out a game's requests to the system around it, through page scripts in the browser and
 * through SDL or a detached process on the desktop. Each request is traced before the headless
 * check, so a headless run records it without touching the clipboard or starting a program. A
 * request that does not apply to the current platform reports success after its trace entry.
 */
#include "engine/platform/SystemShell.h"

#include "engine/automation/Json.h"
#include "engine/automation/Trace.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"

#include <system_error>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <SDL.h>
#include <cerrno>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>
#endif

#if defined(__EMSCRIPTEN__)
EM_JS(void, vt_shell_copy, (const char* text), {
    try {
        navigator.clipboard.writeText(UTF8ToString(text));
    } catch (e) {
    }
});
EM_JS(int, vt_shell_download, (const char* path, const char* name), {
    try {
        const bytes = FS.readFile(UTF8ToString(path));
        const url = URL.createObjectURL(new Blob([bytes], {
            type:
                "image/png"
        }));
        const link = document.createElement("a");
        link.href = url;
        link.download = UTF8ToString(name);
        document.body.appendChild(link);
        link.click();
        link.remove();
        // The click only starts the download, so the blob's address is kept for ten more seconds
        // before it is released.
        setTimeout(
            function() { URL.revokeObjectURL(url); }, 10000);
        return 1;
    } catch (e) {
        return 0;
    }
});
EM_JS(int, vt_shell_open_address, (const char* address), {
    try {
        return window.open(UTF8ToString(address), "_blank", "noopener") ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
#endif

namespace vt::shell {
namespace {

namespace fs = std::filesystem;

void trace(const char* op, const std::string& what) {
    Trace::instance().write("shell", JsonObject().add("op", op).add("arg", what));
}

bool headless() {
    return Platform::current().isHeadless();
}

#if !defined(__EMSCRIPTEN__)
// Starts `program argument` without a shell, in a grandchild so that nothing is left to reap.
bool startDetached(const char* program, const std::string& argument) {
    // Two forks: the middle process exits at once, so the wait below is short, and the orphaned
    // grandchild is reaped by the system instead of the game.
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        if (::fork() == 0) {
            ::setsid();
            // The argument is one argv entry, so spaces and quotes in a path need no escaping.
            const char* const argv[] = {program, argument.c_str(), nullptr};
            ::execvp(program, const_cast<char* const*>(argv));
        }
        ::_exit(0);
    }
    int status = 0;
    // A signal handler can interrupt the wait; trying again keeps the middle process from staying
    // a zombie.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}
#endif

} // namespace

bool inBrowser() {
#if defined(__EMSCRIPTEN__)
    return true;
#else
    return false;
#endif
}

void copyText(const std::string& text) {
    trace("copy", text);
    if (headless()) return;
#if defined(__EMSCRIPTEN__)
    vt_shell_copy(text.c_str());
#else
    // Without SDL's video subsystem there is no clipboard to reach, and the copy is skipped
    // without a warning.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) != 0)
        log::warn(std::string("could not copy to the clipboard: ") + SDL_GetError());
#endif
}

bool openWithSystem(const fs::path& path) {
    std::error_code code;
    // An absolute path never reads as one of xdg-open's options.
    const fs::path absolute = fs::absolute(path, code);
    // Checked ahead of the trace and the headless test, so a missing path fails in headless runs
    // too and leaves no trace entry.
    if (code || !fs::exists(absolute, code)) {
        log::warn("cannot open " + path.string() + ": it does not exist");
        return false;
    }
    trace("open", absolute.string());
    if (headless() || inBrowser()) return true;
#if !defined(__EMSCRIPTEN__)
    if (!startDetached("xdg-open", absolute.string())) {
        log::warn("cannot open " + absolute.string() + ": " + std::strerror(errno));
        return false;
    }
#endif
    return true;
}

bool download(const fs::path& path) {
    trace("download", path.filename().string());
    if (headless() || !inBrowser()) return true;
#if defined(__EMSCRIPTEN__)
    // Zero comes back when the page script throws, for instance because the file cannot be read.
    return vt_shell_download(path.c_str(), path.filename().c_str()) != 0;
#else
    return false;
#endif
}

bool openAddress(const std::string& address) {
    trace("address", address);
    if (headless() || !inBrowser()) return true;
#if defined(__EMSCRIPTEN__)
    return vt_shell_open_address(address.c_str()) != 0;
#else
    return false;
#endif
}

} // namespace vt::shell
