#pragma once
// Decodes pictures on one background thread ahead of their first use. The worker only decodes: it
// never logs and never touches the texture cache; the main thread takes each result when it asks for
// the picture. The browser build has no threads: there the page decodes the queued pictures on its own
// worker and hands each one in with `deliver`.

#include "engine/render/Image.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vt {

class PicturePrefetch {
  public:
    // A finished decode: the picture, or nothing and the reason.
    struct Decoded {
        std::optional<Image> image;
        std::string error;
    };

    PicturePrefetch() = default;
    ~PicturePrefetch();
    PicturePrefetch(const PicturePrefetch&) = delete;
    PicturePrefetch& operator=(const PicturePrefetch&) = delete;

    // Queues (name, file path) pairs; names already queued or decoded are skipped.
    void request(const std::vector<std::pair<std::string, std::string>>& pictures);
    // The decoded picture of `name`, waiting when it is being decoded right now; nothing when it was
    // never requested or is still queued (it leaves the queue: the caller decodes it sooner itself).
    std::optional<Decoded> take(const std::string& name);
    // One more scene retired: what was requested two retirements ago and not taken is dropped.
    void sceneRetired();
    // Drops the queue and every result and stops the worker (joined); a later request restarts it.
    void reset();
    // True while `name` is queued: requested, not yet decoded, taken or dropped.
    bool wanted(const std::string& name) const;
    // A picture decoded elsewhere (the page's worker) for a queued request: kept for `take` like one
    // decoded here. False, and nothing kept, when it is no longer wanted.
    bool deliver(const std::string& name, Decoded decoded);
    // Pictures requested and not yet taken or dropped: queued, being decoded or decoded.
    size_t pendingCount() const;
    // Pictures decoded and waiting to be taken.
    size_t decodedCount() const;
    // Decoded pictures wait within this many bytes of pixels: past it, those requested longest ago are
    // dropped (decoded again when asked for), so that fingers on many map icons cannot fill memory.
    static constexpr size_t kDefaultBudget = size_t{32} << 20;
    void setBudget(size_t bytes);
    size_t decodedBytes() const;

  private:
    struct Job {
        std::string name;
        std::string path;
        int requestedAt = 0;
        uint64_t order = 0;
    };
    struct Result {
        Decoded decoded;
        int requestedAt = 0;
        uint64_t order = 0;
    };

    void run();
    bool known(const std::string& name) const;
    size_t bytesLocked() const;
    void keepWithinBudgetLocked(const std::string& spared);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<Job> queue_;
    std::unordered_map<std::string, Result> results_;
    std::string decoding_;
    int retirements_ = 0;
    uint64_t requests_ = 0;
    size_t budget_ = kDefaultBudget;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace vt
