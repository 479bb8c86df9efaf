/*
 * Decodes requested pictures ahead of use and holds them until they are taken. A request becomes a
 * Job in the queue; the worker thread, or the page through deliver, turns it into a Result, and
 * take moves that out. One mutex guards the queue, the results, the name being decoded and the
 * counters. Results leave unused when their scene is long gone or when their pixels exceed the
 * budget.
 */
#include "engine/assets/PicturePrefetch.h"

#include "engine/render/Png.h"

#include <algorithm>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define VT_PREFETCH_THREADS 0
#include <emscripten.h>
// The page decodes `path` on its worker and hands it in as `name` (web/page.js).
EM_JS(void, vt_web_decode_ahead, (const char* name, const char* path),
      { Module.vtPage.decodeAhead(UTF8ToString(name), UTF8ToString(path)); });
#else
#define VT_PREFETCH_THREADS 1
#endif

namespace vt {
namespace {

// Pictures not asked for after this many scene changes were not the next scene's.
constexpr int kRetirementsKept = 2;

} // namespace

// The worker must be joined before the members go: destroying a joinable std::thread ends the
// program.
PicturePrefetch::~PicturePrefetch() {
    reset();
}

// Takes no lock itself: request calls it with the mutex held, and locking again would be
// undefined. The name being decoded is in neither container, so it is tested separately.
bool PicturePrefetch::known(const std::string& name) const {
    if (name == decoding_ || results_.contains(name)) return true;
    return std::any_of(queue_.begin(), queue_.end(), [&](const Job& job) { return job.name == name; });
}

void PicturePrefetch::request(const std::vector<std::pair<std::string, std::string>>& pictures) {
#if VT_PREFETCH_THREADS == 0
    for (const auto& [name, path] : pictures)
        if (!known(name)) {
            queue_.push_back({name, path, retirements_, ++requests_});
            vt_web_decode_ahead(name.c_str(), path.c_str());
        }
#else
    std::lock_guard lock(mutex_);
    for (const auto& [name, path] : pictures)
        if (!known(name)) queue_.push_back({name, path, retirements_, ++requests_});
    if (queue_.empty()) return;
    // True at the first request and again after reset has joined the worker, so the thread starts
    // only when there is work.
    if (!worker_.joinable()) {
        stopping_ = false;
        worker_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
#endif
}

bool PicturePrefetch::wanted(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return std::any_of(queue_.begin(), queue_.end(), [&](const Job& job) { return job.name == name; });
}

bool PicturePrefetch::deliver(const std::string& name, Decoded decoded) {
    std::lock_guard lock(mutex_);
    const auto job = std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.name == name; });
    if (job == queue_.end()) return false;
    // The result keeps the stamps of its request, so a picture ages from when it was asked for,
    // not from when it arrived.
    results_.insert_or_assign(name, Result{std::move(decoded), job->requestedAt, job->order});
    queue_.erase(job);
    keepWithinBudgetLocked(name);
    return true;
}

// The worker takes only time the game leaves idle: on one core it must never delay a frame.
namespace {
void runWhenIdle() {
#if defined(__linux__) && defined(SCHED_IDLE)
    // SCHED_IDLE requires priority 0. The call's result is ignored: if refused, the worker runs at
    // normal priority.
    sched_param param{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
#endif
}
} // namespace

void PicturePrefetch::run() {
    runWhenIdle();
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        decoding_ = job.name;
        // Decoding runs without the lock, so the main thread can go on requesting and taking other
        // pictures meanwhile.
        lock.unlock();
        Result result{{}, job.requestedAt, job.order};
        result.decoded.image = loadPng(job.path, &result.decoded.error);
        lock.lock();
        decoding_.clear();
        // A reset during the decode has already emptied the results, so this picture is thrown
        // away.
        if (!stopping_) {
            results_.insert_or_assign(job.name, std::move(result));
            keepWithinBudgetLocked(job.name);
        }
        finished_.notify_all();
    }
}

std::optional<PicturePrefetch::Decoded> PicturePrefetch::take(const std::string& name) {
    std::unique_lock lock(mutex_);
    // Waits only if this very picture is being decoded; the worker stores the result and clears
    // decoding_ under one lock, so neither is seen without the other.
    finished_.wait(lock, [&] { return decoding_ != name; });
    if (auto found = results_.find(name); found != results_.end()) {
        Decoded decoded = std::move(found->second.decoded);
        results_.erase(found);
        return decoded;
    }
    std::erase_if(queue_, [&](const Job& job) { return job.name == name; });
    return std::nullopt;
}

void PicturePrefetch::sceneRetired() {
    std::lock_guard lock(mutex_);
    ++retirements_;
    // A picture requested when the count was 5 survives the step to 6 and is dropped at 7.
    const auto stale = [this](int requestedAt) { return retirements_ - requestedAt >= kRetirementsKept; };
    std::erase_if(results_, [&](const auto& entry) { return stale(entry.second.requestedAt); });
    std::erase_if(queue_, [&](const Job& job) { return stale(job.requestedAt); });
}

// The lock is released before the join, because the worker needs it to see stopping_ and leave;
// holding it would deadlock.
void PicturePrefetch::reset() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
        results_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    std::lock_guard lock(mutex_);
    results_.clear();
    stopping_ = false;
}

size_t PicturePrefetch::pendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + results_.size() + (decoding_.empty() ? 0 : 1);
}

// Counts four bytes a pixel, so a 1024 x 1024 picture takes 4 MiB and the default budget holds
// eight. Failed decodes count as nothing.
size_t PicturePrefetch::bytesLocked() const {
    size_t bytes = 0;
    for (const auto& [name, result] : results_)
        if (result.decoded.image)
            bytes += static_cast<size_t>(result.decoded.image->width()) *
                     static_cast<size_t>(result.decoded.image->height()) * 4;
    return bytes;
}

// Drops the earliest request first, judged by order, until the total fits. The spared picture and
// failed decodes are passed over, so one picture larger than the budget can still be kept.
void PicturePrefetch::keepWithinBudgetLocked(const std::string& spared) {
    while (bytesLocked() > budget_) {
        auto oldest = results_.end();
        for (auto it = results_.begin(); it != results_.end(); ++it)
            if (it->first != spared && it->second.decoded.image &&
                (oldest == results_.end() || it->second.order < oldest->second.order))
                oldest = it;
        // Nothing left to drop: without this return the loop would never end.
        if (oldest == results_.end()) return;
        results_.erase(oldest);
    }
}

void PicturePrefetch::setBudget(size_t bytes) {
    std::lock_guard lock(mutex_);
    budget_ = bytes;
    keepWithinBudgetLocked({});
}

size_t PicturePrefetch::decodedBytes() const {
    std::lock_guard lock(mutex_);
    return bytesLocked();
}

size_t PicturePrefetch::decodedCount() const {
    std::lock_guard lock(mutex_);
    return results_.size();
}

} // namespace vt
