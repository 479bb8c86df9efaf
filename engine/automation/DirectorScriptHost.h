#pragma once
// Carries out script commands on the running game: touches, the back key, dumps, screenshots.

#include "engine/automation/Script.h"

#include <string>

namespace vt {

class DirectorScriptHost : public ScriptHost {
  public:
    explicit DirectorScriptHost(std::string shotsDir) : shotsDir_(std::move(shotsDir)) {}
    void touchDown(Vec2 p) override;
    void touchMove(Vec2 p) override;
    void touchUp(Vec2 p) override;
    void backKey() override;
    void dump() override;
    void shot(const std::string& name) override;
    // A screenshot that could not be written makes the run fail at its end.
    bool failed() const { return failed_; }

  private:
    std::string shotsDir_;
    bool failed_ = false;
};

} // namespace vt
