/*
 * Turns the text of a particle file into a ParticleConfig, and supplies the burst and the dot used
 * as defaults. Parser cuts the text into lines, drops what follows a '#' and splits the rest into
 * words; texture and blend are handled on their own, other keys through the kKeys table, which
 * gives the number count and the function that stores them. Values overwrite a config that starts
 * at its defaults, so a repeated key keeps its last value. The first malformed line ends the parse
 * without a config, while unknown keys are only gathered for a notice read after the run.
 */
#include "engine/assets/ParticleConfig.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

namespace vt {
namespace {

using Values = std::vector<float>;

// One numeric key of the format. The store function may index its values up to count - 1 without a
// check, because parseLine refuses a line with any other number of values first.
struct KeySpec {
    const char* key;
    size_t count;
    // Stores the values; returns a problem, or nullptr when they are acceptable.
    const char* (*store)(ParticleConfig&, const Values&);
};

// Clamps each channel to 0..1 instead of refusing it, so 1.5 becomes 1 and -0.2 becomes 0. The
// colour variances pass through here too and so cannot be negative.
Color4F colourFrom(const Values& v) {
    const auto unit = [](float x) { return std::clamp(x, 0.0f, 1.0f); };
    return {unit(v[0]), unit(v[1]), unit(v[2]), unit(v[3])};
}

const char* storePair(float& value, float& variance, const Values& v) {
    value = v[0];
    variance = v[1];
    return nullptr;
}

// To add a numeric key, add a row; the parser needs no other change. A lambda that returns nullptr
// itself must spell out its return type, or the deduced type would not fit the store pointer.
const KeySpec kKeys[] = {
    {"maxParticles", 1,
     [](ParticleConfig& c, const Values& v) -> const char* {
         // The range is tested before the cast, since converting a float too large for int is
         // undefined. 2.5 fails the floor comparison and is refused.
         if (v[0] < 1 || v[0] > 100000 || v[0] != std::floor(v[0])) return "must be a whole number from 1";
         c.maxParticles = static_cast<int>(v[0]);
         return nullptr;
     }},
    {"duration", 1,
     [](ParticleConfig& c, const Values& v) -> const char* {
         // Any negative number means "until stopped": -5 is stored as -1, so that later code can
         // compare with the constant. Zero stays zero.
         c.duration = v[0] < 0 ? ParticleConfig::kUntilStopped : v[0];
         return nullptr;
     }},
    {"emissionRate", 1,
     [](ParticleConfig& c, const Values& v) -> const char* {
         if (v[0] < 0) return "must not be negative";
         c.emissionRate = v[0];
         return nullptr;
     }},
    {"life", 2,
     [](ParticleConfig& c, const Values& v) -> const char* {
         if (v[0] < 0) return "must not be negative";
         return storePair(c.life, c.lifeVar, v);
     }},
    {"angle", 2, [](ParticleConfig& c, const Values& v) { return storePair(c.angle, c.angleVar, v); }},
    {"speed", 2, [](ParticleConfig& c, const Values& v) { return storePair(c.speed, c.speedVar, v); }},
    {"gravity", 2,
     [](ParticleConfig& c, const Values& v) -> const char* {
         c.gravity = {v[0], v[1]};
         return nullptr;
     }},
    {"radialAccel", 2,
     [](ParticleConfig& c, const Values& v) { return storePair(c.radialAccel, c.radialAccelVar, v); }},
    {"tangentialAccel", 2,
     [](ParticleConfig& c, const Values& v) {
         return storePair(c.tangentialAccel, c.tangentialAccelVar, v);
     }},
    {"startSize", 2,
     [](ParticleConfig& c, const Values& v) -> const char* {
         if (v[0] < 0) return "must not be negative";
         return storePair(c.startSize, c.startSizeVar, v);
     }},
    {"endSize", 2,
     [](ParticleConfig& c, const Values& v) -> const char* {
         // -1 is exact in a float, so the comparison is reliable: -1 passes as the "same as start"
         // mark, while -0.5 or -2 is refused.
         if (v[0] < 0 && v[0] != ParticleConfig::kSameAsStart) return "must not be negative (or -1)";
         return storePair(c.endSize, c.endSizeVar, v);
     }},
    {"startSpin", 2,
     [](ParticleConfig& c, const Values& v) { return storePair(c.startSpin, c.startSpinVar, v); }},
    {"endSpin", 2, [](ParticleConfig& c, const Values& v) { return storePair(c.endSpin, c.endSpinVar, v); }},
    {"startColor", 4,
     [](ParticleConfig& c, const Values& v) -> const char* {
         c.startColor = colourFrom(v);
         return nullptr;
     }},
    {"startColorVar", 4,
     [](ParticleConfig& c, const Values& v) -> const char* {
         c.startColorVar = colourFrom(v);
         return nullptr;
     }},
    {"endColor", 4,
     [](ParticleConfig& c, const Values& v) -> const char* {
         c.endColor = colourFrom(v);
         return nullptr;
     }},
    {"endColorVar", 4,
     [](ParticleConfig& c, const Values& v) -> const char* {
         c.endColorVar = colourFrom(v);
         return nullptr;
     }},
    {"positionVar", 2,
     [](ParticleConfig& c, const Values& v) -> const char* {
         c.positionVar = {v[0], v[1]};
         return nullptr;
     }},
};

const KeySpec* findKey(std::string_view key) {
    for (const KeySpec& spec : kKeys)
        if (key == spec.key) return &spec;
    return nullptr;
}

// The words are views into the line, so the text must outlive them. '\r' counts as a blank, which
// lets files with Windows line ends parse the same; without it the last number of a line would
// carry a '\r' and be refused.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        // Blanks at the end of a line leave start equal to i, and no empty word is added.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The whole word must be a number: "12px" stops at 'p' and is refused, though out may already hold
// 12. from_chars ignores the locale, takes no leading '+' and reports 1e99 as out of range; it
// does accept "inf" and "nan", hence the isfinite test.
bool parseNumber(std::string_view word, float& out) {
    const char* end = word.data() + word.size();
    const auto [stop, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && stop == end && std::isfinite(out);
}

// Accepts printable characters other than the backslash; forward slashes pass. The cast matters
// because isprint is undefined for negative char values, which bytes above 127 can be.
bool isFileName(std::string_view word) {
    return std::all_of(word.begin(), word.end(),
                       [](char ch) { return std::isprint(static_cast<unsigned char>(ch)) && ch != '\\'; });
}

class Parser {
  public:
    Parser(const std::string& sourceName, std::string* error) : source_(sourceName), error_(error) {}

    // Meant for one call per Parser, since the config and the counters carry over from line to
    // line and are not cleared here.
    std::optional<ParticleConfig> run(std::string_view text) {
        size_t lineNumber = 0;
        while (!text.empty()) {
            const size_t newline = text.find('\n');
            std::string_view line = text.substr(0, newline);
            // The last line may lack a newline: find then gives npos, substr takes all that is
            // left, and the emptied text ends the loop.
            text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
            ++lineNumber;
            // A '#' starts a comment anywhere in the line, so "life 1 0.2 # short" leaves "life 1
            // 0.2 ", and a texture name cannot contain one.
            line = line.substr(0, line.find('#'));
            if (!parseLine(wordsOf(line), lineNumber)) return std::nullopt;
        }
        // An empty file, or one with only comments and unknown keys, is an error rather than a
        // config of pure defaults.
        if (settings_ == 0) {
            fail(0, "no particle settings in the file");
            return std::nullopt;
        }
        return config_;
    }

  private:
    // Returns false only for a malformed line, which stops the run; blank lines and unknown keys
    // return true. The empty check must come first, as words[0] and words.size() - 1 rely on it.
    bool parseLine(const std::vector<std::string_view>& words, size_t lineNumber) {
        if (words.empty()) return true;
        const std::string_view key = words[0];
        if (key == "texture" || key == "blend") return parseWord(key, words, lineNumber);
        const KeySpec* spec = findKey(key);
        if (!spec) {
            noteUnknown(key, lineNumber);
            return true;
        }
        if (words.size() - 1 != spec->count)
            return fail(lineNumber,
                        std::string(key) + " needs " + std::to_string(spec->count) + " number(s)");
        // All numbers are read before any is stored, so the store function sees a complete set of
        // finite values.
        Values values(spec->count);
        for (size_t i = 0; i < spec->count; ++i)
            if (!parseNumber(words[i + 1], values[i]))
                return fail(lineNumber,
                            std::string(key) + ": " + log::shown(words[i + 1]) + " is not a number");
        if (const char* problem = spec->store(config_, values))
            return fail(lineNumber, std::string(key) + " " + problem);
        ++settings_;
        return true;
    }

    bool parseWord(std::string_view key, const std::vector<std::string_view>& words, size_t lineNumber) {
        if (words.size() != 2) return fail(lineNumber, std::string(key) + " needs one word");
        const std::string_view value = words[1];
        if (key == "texture") {
            if (!isFileName(value))
                return fail(lineNumber, "texture " + log::shown(value) + " is not a file name");
            config_.texture = std::string(value);
        } else if (value == "additive" || value == "normal") {
            config_.blend = value == "additive" ? BlendFunc::additive() : BlendFunc::normal();
        } else {
            return fail(lineNumber, "blend must be additive or normal");
        }
        ++settings_;
        return true;
    }

    // Said once for the whole file: the first few keys, each quoted printable.
    void noteUnknown(std::string_view key, size_t lineNumber) {
        constexpr int kShownKeys = 3;
        // The counter goes up for every unknown key, but only the first three add text, which
        // bounds the notice however many there are.
        if (unknownKeys_++ < kShownKeys)
            unknownShown_ += (unknownShown_.empty() ? "" : ", ") + log::shown(key) + " (line " +
                             std::to_string(lineNumber) + ")";
    }

    bool fail(size_t lineNumber, const std::string& message) {
        if (!error_) return false;
        *error_ = source_;
        if (lineNumber) error_->append(":").append(std::to_string(lineNumber));
        error_->append(": ").append(message);
        return false;
    }

  public:
    // One line naming the unknown keys, or empty.
    std::string ignoredKeys() const {
        if (unknownKeys_ == 0) return {};
        std::string line =
            source_ + ": " + std::to_string(unknownKeys_) + " unknown key(s) ignored: " + unknownShown_;
        // The 3 must match kShownKeys in noteUnknown. With five unknown keys, three are named and
        // " and 2 more" follows.
        if (unknownKeys_ > 3) line += " and " + std::to_string(unknownKeys_ - 3) + " more";
        return line;
    }

  private:
    std::string source_;
    std::string* error_;
    int unknownKeys_ = 0;
    std::string unknownShown_;
    ParticleConfig config_;
    int settings_ = 0;
};

// Draws a round dot that fades smoothly from the centre to the edge. At size 32 the radius is 16:
// pixel (15, 15) lies 0.04 radii from the centre and gets 254, while corner (0, 0) lies 1.37 radii
// out and is clamped to 0.
Image softDot(int size) {
    Image image(size, size);
    const float radius = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = Vec2(x + 0.5f - radius, y + 0.5f - radius).length() / radius;
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            const auto v = static_cast<uint8_t>(std::lround(a * a * (3 - 2 * a) * 255));
            // Colour equals alpha in every pixel, which is white in premultiplied form.
            image.setPixel(x, y, {v, v, v, v});
        }
    }
    return image;
}

} // namespace

std::optional<ParticleConfig> parseParticleConfig(std::string_view text, const std::string& sourceName,
                                                  std::string* error, std::string* ignored) {
    Parser parser(sourceName, error);
    auto config = parser.run(text);
    // Read after the run, which gathers the keys. A failed parse empties the string, so nothing
    // from an earlier call lingers in it.
    if (ignored) *ignored = config ? parser.ignoredKeys() : "";
    return config;
}

// The numbers belong together: a rate of 150 over 0.2 gives 30 particles, exactly maxParticles,
// and 90 +/- 180 degrees covers the full circle. The end colour has zero alpha, so particles fade
// out; fields not set here keep the struct's defaults, additive blending among them.
ParticleConfig defaultParticleBurst() {
    ParticleConfig c;
    c.maxParticles = 30;
    c.duration = 0.2f;
    c.emissionRate = 150;
    c.life = 0.6f;
    c.lifeVar = 0.2f;
    c.angle = 90;
    c.angleVar = 180;
    c.speed = 180;
    c.speedVar = 60;
    c.gravity = {0, -200};
    c.startSize = 24;
    c.startSizeVar = 8;
    c.endSize = 4;
    c.endColor = {1, 1, 1, 0};
    return c;
}

TexturePtr defaultParticleTexture() {
    // Built at the first call and kept for the rest of the program, so all configs without a
    // texture share one.
    static const TexturePtr dot = makeTexture(softDot(32), "");
    return dot;
}

} // namespace vt
