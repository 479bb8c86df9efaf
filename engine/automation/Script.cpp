/*
 * Reads automation scripts and plays them against a ScriptHost. parseScript splits the text into
 * lines and words, finds the command in commandTable and lets parseArguments fill in its points,
 * time or name, so the player can rely on the counts checked there. ScriptPlayer then steps
 * through the commands: startCommand begins one, and beginFrame carries a command that needs
 * frames from call to call. The first error stops parsing, and no part of the script is returned.
 */
#include "engine/automation/Script.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace vt {

namespace {

using Kind = ScriptCommand::Kind;

struct CommandShape {
    Kind kind;
    const char* usage;
};

// The names are matched exactly, so "Tap" is unknown. The usage text is added to the error when a
// command's arguments are wrong.
const std::map<std::string, CommandShape>& commandTable() {
    static const std::map<std::string, CommandShape> table = {
        {"wait", {Kind::Wait, "wait SECONDS"}},
        {"down", {Kind::Down, "down X Y"}},
        {"move", {Kind::Move, "move X Y"}},
        {"up", {Kind::Up, "up X Y"}},
        {"tap", {Kind::Tap, "tap X Y"}},
        {"drag", {Kind::Drag, "drag X1 Y1 X2 Y2 [SECONDS]"}},
        {"path", {Kind::Path, "path SECONDS X1 Y1 X2 Y2 ... XN YN"}},
        {"back", {Kind::Back, "back"}},
        {"dump", {Kind::Dump, "dump"}},
        {"shot", {Kind::Shot, "shot NAME"}},
        {"quit", {Kind::Quit, "quit"}},
    };
    return table;
}

// Points stay within a million units and times within a day: beyond them a float is no longer a point
// on any window, and a frame count no longer fits.
constexpr double kLargestCoordinate = 1e6;
// At the default 60 frames a second a full day is 5,184,000 frames, well within an int.
constexpr double kLongestSeconds = 86400;

bool parseNumber(const std::string& word, double& out) {
    // strtod finds no number in an empty word but leaves `end` on the terminator, so without this
    // test the word would pass as 0.
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    // `end` must reach the terminator, which turns down "12px"; the finite test turns down "inf"
    // and "nan", which strtod accepts.
    return end && *end == '\0' && std::isfinite(out) && std::abs(out) <= kLargestCoordinate;
}

// A word of the script as an error message quotes it: printable, and at most 40 characters.
std::string shownWord(const std::string& word) {
    constexpr size_t kLongest = 40;
    std::string out = "'";
    for (size_t i = 0; i < word.size() && i < kLongest; ++i) {
        const auto ch = static_cast<unsigned char>(word[i]);
        // isprint is defined only for unsigned char values and EOF, hence the cast above.
        out += std::isprint(ch) ? static_cast<char>(ch) : '?';
    }
    if (word.size() > kLongest) out += "...";
    return out + "'";
}

bool validTime(double seconds) {
    return seconds >= 0 && seconds <= kLongestSeconds;
}

// The name becomes part of a file name. Slashes and spaces fail the character test; dots are
// allowed, so ".." needs its own test: "a.b" passes and "a..b" does not.
bool safeShotName(const std::string& name) {
    if (name.empty() || name.size() > 100) return false;
    for (const char ch : name) {
        const bool ok = std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '.';
        if (!ok) return false;
    }
    return name.find("..") == std::string::npos;
}

// Parses the words after the command; returns an empty string or what is wrong.
std::string parseArguments(ScriptCommand& c, const std::vector<std::string>& args) {
    std::vector<double> numbers;
    // Numbers are read before the switch for commands other than shot, so "back now" reports a bad
    // number while "back 1" reports that it takes no arguments.
    if (c.kind != Kind::Shot) {
        for (const auto& w : args) {
            double v = 0;
            if (!parseNumber(w, v)) return "bad number " + shownWord(w) + " (at most 1e6 either way)";
            numbers.push_back(v);
        }
    }
    auto pointsFrom = [&](size_t first) {
        for (size_t i = first; i + 1 < numbers.size(); i += 2)
            c.points.push_back({static_cast<float>(numbers[i]), static_cast<float>(numbers[i + 1])});
    };
    switch (c.kind) {
    case Kind::Wait:
        if (numbers.size() != 1 || !validTime(numbers[0])) return "needs one time in seconds, 0 to 86400";
        c.seconds = numbers[0];
        return {};
    case Kind::Down:
    case Kind::Move:
    case Kind::Up:
    case Kind::Tap:
        if (numbers.size() != 2) return "needs X and Y";
        pointsFrom(0);
        return {};
    case Kind::Drag:
        if (numbers.size() != 4 && numbers.size() != 5) return "needs X1 Y1 X2 Y2 and an optional time";
        // A drag without a time lasts half a second.
        c.seconds = numbers.size() == 5 ? numbers[4] : 0.5;
        if (!validTime(c.seconds)) return "time must be 0 to 86400 seconds";
        numbers.resize(4);
        pointsFrom(0);
        return {};
    case Kind::Path:
        // A time plus X Y pairs is an odd count: five numbers are a time and two points, while six
        // would leave half a point.
        if (numbers.size() < 5 || numbers.size() % 2 == 0) return "needs a time and at least two X Y points";
        if (!validTime(numbers[0])) return "time must be 0 to 86400 seconds";
        c.seconds = numbers[0];
        pointsFrom(1);
        return {};
    case Kind::Shot:
        if (args.size() != 1 || !safeShotName(args[0]))
            return "needs one NAME of letters, digits, '_', '-' or '.'";
        c.name = args[0];
        return {};
    // Back, dump and quit end up here.
    default:
        if (!args.empty()) return "takes no arguments";
        return {};
    }
}

} // namespace

std::optional<Script> parseScript(const std::string& text, const std::string& sourceName,
                                  std::string* error) {
    Script script;
    script.source = sourceName;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so messages give the line number an
        // editor shows.
        ++lineNo;
        // A '#' starts a comment anywhere in the line, even in the middle of a word.
        if (const auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        std::istringstream words(raw);
        std::string word;
        // Extraction skips white space, including the carriage return of a Windows line ending, so
        // such a file needs no special care.
        if (!(words >> word)) continue;
        std::vector<std::string> args;
        for (std::string a; words >> a;)
            args.push_back(a);
        const auto shape = commandTable().find(word);
        auto fail = [&](const std::string& what) {
            if (error) *error = sourceName + ":" + std::to_string(lineNo) + ": " + what;
            return std::nullopt;
        };
        if (shape == commandTable().end()) return fail("unknown command " + shownWord(word));
        ScriptCommand c{shape->second.kind, lineNo, 0, {}, {}};
        if (const std::string what = parseArguments(c, args); !what.empty()) {
            // A bad number message already quotes the word at fault; the others start with the
            // command, as in "tap needs X and Y (tap X Y)".
            const bool aboutANumber = what.rfind("bad number", 0) == 0;
            return fail((aboutANumber ? what : word + " " + what) + " (" + shape->second.usage + ")");
        }
        script.commands.push_back(std::move(c));
    }
    return script;
}

std::optional<Script> loadScript(const std::string& path, std::string* error) {
    std::error_code ec;
    // On some platforms a folder opens as a stream and reads as nothing, which would pass for an
    // empty script. The error_code form keeps a failed lookup from throwing; the open below then
    // reports it.
    if (std::filesystem::is_directory(path, ec)) {
        if (error) *error = path + ": is a folder, not a script file";
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error) *error = path + ": cannot read the script file";
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return parseScript(text.str(), path, error);
}

// The host is kept by reference and must outlive the player. `active_` points into the script's
// command list, so that list must not change during play.
ScriptPlayer::ScriptPlayer(Script script, ScriptHost& host, double frameInterval)
    : script_(std::move(script)), host_(host), frameInterval_(frameInterval) {}

int ScriptPlayer::framesFor(double seconds) const {
    // Rounds to the nearest frame: at 60 a second, 0.5 s is 30 frames, 0.01 s is one and 0.005 s
    // is none.
    return static_cast<int>(std::lround(seconds / frameInterval_));
}

// Measures the fraction along the path's length, so the finger moves at an even speed however the
// points are spaced. For (0,0), (30,0), (30,10) the length is 40: a fraction of 0.5 gives (20,0),
// and 0.9 wants 36, uses up 30 on the first segment and gives (30,6).
Vec2 ScriptPlayer::pathPoint(double fraction) const {
    const auto& pts = active_->points;
    double total = 0;
    for (size_t i = 1; i < pts.size(); ++i)
        total += pts[i].distance(pts[i - 1]);
    if (total <= 0) return pts.back();
    double want = fraction * total;
    for (size_t i = 1; i < pts.size(); ++i) {
        const double seg = pts[i].distance(pts[i - 1]);
        // The last segment takes whatever remains, so rounding can't carry the search past the
        // end; the clamp below keeps the point from overshooting.
        if (want <= seg || i + 1 == pts.size()) {
            // A repeated point makes a segment of length zero, which must not be divided by.
            const double t = seg > 0 ? std::min(1.0, want / seg) : 1.0;
            return pts[i - 1] + (pts[i] - pts[i - 1]) * static_cast<float>(t);
        }
        want -= seg;
    }
    return pts.back();
}

bool ScriptPlayer::startCommand(const ScriptCommand& c) {
    switch (c.kind) {
    case Kind::Wait:
        framesTotal_ = framesFor(c.seconds);
        return framesTotal_ > 0;
    case Kind::Down:
        host_.touchDown(c.points[0]);
        return false;
    case Kind::Move:
        host_.touchMove(c.points[0]);
        return false;
    case Kind::Up:
        host_.touchUp(c.points[0]);
        return false;
    case Kind::Tap:
        host_.touchDown(c.points[0]);
        // The finger goes down now and up in the next beginFrame, so the game gets one tick with
        // it held.
        framesTotal_ = 1;
        return true;
    case Kind::Drag:
    case Kind::Path:
        host_.touchDown(c.points.front());
        framesTotal_ = framesFor(c.seconds);
        // A time that rounds to no frames sends the whole gesture at once, still ending with a
        // move to the last point before the release.
        if (framesTotal_ > 0) return true;
        host_.touchMove(c.points.back());
        host_.touchUp(c.points.back());
        return false;
    case Kind::Back:
        host_.backKey();
        return false;
    case Kind::Dump:
        host_.dump();
        return false;
    case Kind::Shot:
        host_.shot(c.name);
        return false;
    case Kind::Quit:
        quit_ = true;
        return false;
    }
    return false;
}

// First advances the active command, then starts new ones until one needs frames. A command that
// ends here does not use up the frame: the next one starts in the same call. With "wait 0.05" at
// 60 frames a second, three ticks pass and the following command runs in the fourth call.
bool ScriptPlayer::beginFrame() {
    if (finished_) return false;
    if (active_) {
        ++framesDone_;
        const bool last = framesDone_ >= framesTotal_;
        if (active_->kind == Kind::Drag || active_->kind == Kind::Path) {
            host_.touchMove(pathPoint(static_cast<double>(framesDone_) / framesTotal_));
            // The last move has a fraction of 1, so the finger is already at the end when it
            // lifts.
            if (last) host_.touchUp(active_->points.back());
        } else if (active_->kind == Kind::Tap && last) {
            host_.touchUp(active_->points[0]);
        }
        if (!last) return true;
        active_ = nullptr;
    }
    while (next_ < script_.commands.size() && !quit_) {
        const ScriptCommand& c = script_.commands[next_++];
        framesDone_ = 0;
        if (startCommand(c)) {
            active_ = &c;
            return true;
        }
    }
    // This call may still have run commands that take no time, such as a final dump, although it
    // returns false.
    finished_ = true;
    return false;
}

} // namespace vt
