#pragma once
// Timers keyed by (target node, operation). Only targets of the running scene tick.

#include <functional>
#include <string>
#include <vector>

namespace vt {

class Node;

class Scheduler {
  public:
    // A pending one-shot for the same (target, key) is replaced; the delay counts from now.
    void scheduleOnce(Node* target, const std::string& key, std::function<void()> fn, double delay);
    void schedule(Node* target, const std::string& key, std::function<void()> fn, double interval);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;

    // Advances every timer whose target is running; fires those that are due.
    void update(double dt);
    size_t timerCount() const { return timers_.size(); }
    // Seconds until the next timer of a running target is due; infinity when there is none.
    double secondsUntilNextTimer() const;

  private:
    struct Timer {
        Node* target;
        std::string key;
        std::function<void()> fn;
        double interval;
        double remaining;
        bool repeat;
        bool cancelled;
        uint64_t id;
    };
    std::vector<Timer> timers_;
    uint64_t nextId_ = 1;
};

} // namespace vt
