#pragma once
// The trace: one JSON object a line, each stamped with the virtual time "t".

#include "engine/automation/Json.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace vt {

class Trace {
  public:
    static Trace& instance();

    // Opens (truncates) the trace file; returns false when it cannot be written.
    bool open(const std::string& path);
    void close();
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
    double now() const { return clock_ ? clock_() : 0.0; }

    // Writes {"t":…,"event":name, …fields}. Kept in memory too, so tests can read it back.
    void write(std::string_view event, const JsonObject& fields = {});

    const std::vector<std::string>& lines() const { return lines_; }
    void clearLines() { lines_.clear(); }
    // When false nothing is kept in memory (long desktop sessions without a trace file).
    void setKeepLines(bool keep) { keepLines_ = keep; }

  private:
    std::FILE* file_ = nullptr;
    std::function<double()> clock_;
    std::vector<std::string> lines_;
    bool keepLines_ = true;
};

} // namespace vt
