/*
 * Writes each event as one line to an open file, to memory, or to both.
 */
#include "engine/automation/Trace.h"

namespace vt {

Trace& Trace::instance() {
    static Trace trace;
    return trace;
}

bool Trace::open(const std::string& path) {
    // Reopening must not leave the earlier file open.
    close();
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void Trace::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void Trace::write(std::string_view event, const JsonObject& fields) {
    JsonObject head;
    head.addFixed("t", now(), 3).add("event", event);
    std::string line = head.str();
    if (!fields.empty()) {
        // Joins two objects by dropping the head's closing brace and the fields' opening one.
        line.pop_back();
        line += ',';
        line += fields.str().substr(1);
    }
    if (file_) {
        std::fputs(line.c_str(), file_);
        std::fputc('\n', file_);
        // Flushed at once, so a crash loses no finished line.
        std::fflush(file_);
    }
    if (keepLines_) lines_.push_back(std::move(line));
}

} // namespace vt
