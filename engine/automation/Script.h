#pragma once
// Automation scripts: one command a line, design points and seconds, `#` comments.

#include "engine/core/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace vt {

struct ScriptCommand {
    enum class Kind { Wait, Down, Move, Up, Tap, Drag, Path, Back, Dump, Shot, Quit };
    Kind kind;
    int line = 0;
    double seconds = 0;
    std::vector<Vec2> points;
    std::string name; // shot
};

struct Script {
    std::string source; // file name, for messages
    std::vector<ScriptCommand> commands;
};

// Parses a whole script; on the first bad line returns nothing and sets `error` to
// "FILE:LINE: what is wrong".
std::optional<Script> parseScript(const std::string& text, const std::string& sourceName, std::string* error);
std::optional<Script> loadScript(const std::string& path, std::string* error);

// What a script does to the game, frame by frame.
class ScriptHost {
  public:
    virtual ~ScriptHost() = default;
    virtual void touchDown(Vec2 p) = 0;
    virtual void touchMove(Vec2 p) = 0;
    virtual void touchUp(Vec2 p) = 0;
    virtual void backKey() = 0;
    virtual void dump() = 0;
    virtual void shot(const std::string& name) = 0;
};

// Plays a script one frame at a time: call beginFrame() before every frame's tick.
class ScriptPlayer {
  public:
    ScriptPlayer(Script script, ScriptHost& host, double frameInterval = 1.0 / 60);
    // Runs the commands that take no time and this frame's input; false once the script is over.
    bool beginFrame();
    bool finished() const { return finished_; }
    bool quitRequested() const { return quit_; }

  private:
    // Starts the command at `next_`; returns true when it needs frames.
    bool startCommand(const ScriptCommand& c);
    Vec2 pathPoint(double fraction) const;
    int framesFor(double seconds) const;

    Script script_;
    ScriptHost& host_;
    double frameInterval_;
    size_t next_ = 0;
    const ScriptCommand* active_ = nullptr;
    int framesTotal_ = 0;
    int framesDone_ = 0;
    bool finished_ = false;
    bool quit_ = false;
};

} // namespace vt
