/*
 * Saves bytes so that a final name appears only once its content is complete: they go to a part
 * file in the same folder, are synced, and the part is then linked under the first free final name
 * and its own name removed. A run cut short leaves a part file behind, which recoverLeftovers
 * later keeps under a final name or deletes. Helpers that fail leave the reason in errno, so
 * nothing that may change errno should come between the failure and its reading.
 */
#include "engine/platform/KeptFile.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vt::kept_file {
namespace {

namespace fs = std::filesystem;

constexpr int kNamesToTry = 1000;
constexpr int kPartNamesToTry = 100;
// Far above anything saved this way; a larger part file is not one of ours.
constexpr off_t kLargestPart = 64 << 20;

// Empty unless a test sets it; createPart then uses random names.
std::function<std::string()>& partNameSource() {
    static std::function<std::string()> source;
    return source;
}

std::function<void()>& afterLink() {
    static std::function<void()> call;
    return call;
}

std::string randomPartName() {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937_64 generator{std::random_device{}()};
    // Both ends are included and sizeof counts the closing null: 62 characters make 63, so the
    // last index is 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    std::string name(12, 'x');
    for (char& ch : name)
        ch = kChars[pick(generator)];
    return name;
}

std::string errnoText() {
    return std::strerror(errno);
}

// One write may take only part of the bytes, so the rest is offered again: 4 of 10 written leaves
// 6. No bytes at all counts as success.
bool writeAll(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        // A write of nothing sets no errno, so one is chosen here for the caller's message, and
        // the loop cannot spin.
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// Syncing a file does not cover its entry in the folder, so new and removed names need this too.
// It is best effort: failures are not reported.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A folder that exists or could be made; otherwise a reason a parent can act on.
std::optional<std::string> folderProblem(const fs::path& folder) {
    std::error_code code;
    // symlink_status looks at the link itself while exists follows it, so together they find a
    // link that leads nowhere. This comes before create_directories to give a clearer reason.
    const auto link = fs::symlink_status(folder, code);
    if (link.type() == fs::file_type::symlink && !fs::exists(folder, code))
        return folder.string() + " is a link to " + fs::read_symlink(folder, code).string() +
               ", which does not exist";
    if (fs::exists(folder, code) && !fs::is_directory(folder, code))
        return folder.string() + " is not a folder";
    fs::create_directories(folder, code);
    if (code) return folder.string() + ": " + code.message();
    return std::nullopt;
}

// Nothing here cleans up by itself: fillPart closes the descriptor and the caller unlinks the
// path.
struct PartFile {
    int fd = -1;
    fs::path path;
};

// Created exclusively: a name that is taken, by a file or a link of any kind, is never opened.
std::optional<PartFile> createPart(const fs::path& folder, const Naming& naming) {
    for (int attempt = 0; attempt < kPartNamesToTry; ++attempt) {
        const std::string random = partNameSource() ? partNameSource()() : randomPartName();
        PartFile part{-1, folder / (naming.partPrefix + random + naming.partSuffix)};
        part.fd = ::open(part.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (part.fd >= 0) return part;
        // Only a taken name is worth another try; any other error would meet the next name as
        // well.
        if (errno != EEXIST) return std::nullopt;
    }
    errno = EEXIST;
    return std::nullopt;
}

bool fillPart(int fd, std::span<const uint8_t> bytes) {
    const bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close may overwrite errno, so the reason for a failed write or sync is kept across it. A
    // failing close after good writes is a failure with its own errno.
    const int saved = errno;
    if (::close(fd) != 0 && ok) return false;
    errno = saved;
    return ok;
}

bool linksUnsupported(int error) {
    return error == EPERM || error == EMLINK || error == ENOTSUP || error == ENOSYS || error == EXDEV;
}

// Where the file system has no hard links (FAT, the browser's), a free name is taken by a rename:
// only this program writes such a folder.
int takeName(const fs::path& part, const fs::path& name) {
    if (::link(part.c_str(), name.c_str()) == 0) return 0;
    if (!linksUnsupported(errno)) return errno;
    struct stat taken {};
    // rename would replace an existing file, where link refuses, so the name is looked up first.
    // lstat also counts a dangling link as taken. After a rename the part name is gone, and the
    // caller's unlink simply finds nothing.
    if (::lstat(name.c_str(), &taken) == 0) return EEXIST;
    return std::rename(part.c_str(), name.c_str()) == 0 ? 0 : errno;
}

// Links `part` under the first free name for `when`; the path, or nothing with errno set.
std::optional<fs::path> linkUnderFreeName(const fs::path& part, const fs::path& folder, const Naming& naming,
                                          std::time_t when) {
    // Starts at 1 and stops at the first name that is free: with the names for 1 and 2 taken, the
    // file gets the one for 3.
    for (int n = 1; n <= kNamesToTry; ++n) {
        const fs::path name = folder / naming.finalName(when, n);
        const int error = takeName(part, name);
        if (error == 0) return name;
        if (error != EEXIST) {
            errno = error;
            return std::nullopt;
        }
    }
    errno = EEXIST;
    return std::nullopt;
}

std::time_t now() {
    return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}

// Gives exactly `size` bytes or nothing. recoverLeftovers treats nothing like incomplete content
// and deletes the part.
std::optional<std::vector<uint8_t>> readPart(const fs::path& path, off_t size) {
    if (size > kLargestPart) return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (done != bytes.size()) return std::nullopt;
    return bytes;
}

bool isPartName(const std::string& file, const Naming& naming) {
    // Strictly longer, so prefix and suffix cannot overlap and at least one character stands
    // between them.
    return file.size() > naming.partPrefix.size() + naming.partSuffix.size() &&
           file.starts_with(naming.partPrefix) && file.ends_with(naming.partSuffix);
}

} // namespace

Kept keepNewFile(const fs::path& folder, const Naming& naming, std::span<const uint8_t> bytes) {
    // Read once, so the name in an error message and the names tried later carry the same time.
    const std::time_t when = now();
    const fs::path wanted = folder / naming.finalName(when, 1);
    if (const auto problem = folderProblem(folder)) return {std::nullopt, *problem};
    const auto part = createPart(folder, naming);
    if (!part) return {std::nullopt, wanted.string() + ": " + errnoText()};
    if (!fillPart(part->fd, bytes)) {
        // The message is built before unlink, which may change errno.
        Kept failed{std::nullopt, wanted.string() + ": " + errnoText()};
        ::unlink(part->path.c_str());
        return failed;
    }
    Kept kept;
    kept.path = linkUnderFreeName(part->path, folder, naming, when);
    if (!kept.path) kept.error = wanted.string() + ": " + errnoText();
    if (kept.path) syncFolder(folder);
    // Runs while the part still exists beside its final name, if it was hard linked: the state an
    // interruption here would leave.
    if (afterLink()) afterLink()();
    ::unlink(part->path.c_str());
    return kept;
}

Leftovers recoverLeftovers(const fs::path& folder, const Naming& naming,
                           const std::function<bool(std::span<const uint8_t>)>& complete,
                           std::chrono::seconds age) {
    Leftovers found;
    std::error_code code;
    // Younger parts are left alone, as another run may still be writing them: with an age of 60
    // seconds, one changed 30 seconds ago is skipped.
    const std::time_t oldest = now() - age.count();
    bool changed = false;
    // A folder that cannot be opened sets `code`, so the loop does not run and the counts stay
    // zero.
    for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        const fs::path path = it->path();
        struct stat info {};
        if (!isPartName(path.filename().string(), naming) || ::lstat(path.c_str(), &info) != 0 ||
            !S_ISREG(info.st_mode) || info.st_mtime > oldest)
            continue;
        changed = true;
        // A second link means the run stopped between linking and unlinking; only the part name
        // has to go.
        if (info.st_nlink > 1) {
            ++found.alreadyKept;
        } else if (const auto bytes = readPart(path, info.st_size); bytes && complete(*bytes)) {
            // Named by when it was last written, not by now. If no name can be had, the part stays
            // for a later call.
            if (!linkUnderFreeName(path, folder, naming, info.st_mtime)) continue;
            ++found.recovered;
        } else {
            ++found.removed;
        }
        ::unlink(path.c_str());
    }
    if (changed) syncFolder(folder);
    return found;
}

namespace testing {

void setPartNameSource(std::function<std::string()> source) {
    // An empty function brings the random names back.
    partNameSource() = std::move(source);
}

void setAfterLink(std::function<void()> call) {
    afterLink() = std::move(call);
}

} // namespace testing

} // namespace vt::kept_file
