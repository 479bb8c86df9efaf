/*
 * Checks how particle settings are read from text, both through the asset cache and by calling the
 * parser directly. The fixture tests load files by name and look at the values, the fallback burst
 * and the count of warnings. The parser tests pass text in and look at the result, the error and
 * the text about ignored keys. The parser only hands its messages back to the caller; warnings are
 * counted on the asset path.
 */
#include "engine/assets/ParticleConfig.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace vt {
namespace {

// The asset root and the quiet switch are shared by the whole process, so both are reset after
// each test. Warnings are still counted while the log is quiet, which the tests rely on.
class ParticleFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        previousRoot_ = Assets::instance().root();
        Assets::instance().setRoot(VT_SOURCE_DIR "/tests/assets/fixtures");
        log::setQuiet(true);
    }
    void TearDown() override {
        Assets::instance().setRoot(previousRoot_);
        log::setQuiet(false);
    }

  private:
    std::string previousRoot_;
};

void expectColour(const Color4F& c, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

TEST_F(ParticleFiles, FixtureParsesIntoItsValues) {
    const int warningsBefore = log::warningCount();
    const auto config = Assets::instance().particleConfig("sparkle.plist");
    const ParticleConfig& c = *config;
    EXPECT_EQ(c.texture, "star_particle.png");
    EXPECT_EQ(c.maxParticles, 60);
    EXPECT_FLOAT_EQ(c.duration, 0.6f);
    EXPECT_FLOAT_EQ(c.emissionRate, 100);
    EXPECT_FLOAT_EQ(c.life, 0.9f);
    EXPECT_FLOAT_EQ(c.lifeVar, 0.3f);
    EXPECT_FLOAT_EQ(c.angle, 90);
    EXPECT_FLOAT_EQ(c.angleVar, 180);
    EXPECT_FLOAT_EQ(c.speed, 260);
    EXPECT_FLOAT_EQ(c.speedVar, 80);
    EXPECT_EQ(c.gravity, Vec2(0, -300));
    EXPECT_FLOAT_EQ(c.radialAccel, 10);
    EXPECT_FLOAT_EQ(c.radialAccelVar, 5);
    EXPECT_FLOAT_EQ(c.tangentialAccel, -20);
    EXPECT_FLOAT_EQ(c.tangentialAccelVar, 4);
    EXPECT_FLOAT_EQ(c.startSize, 40);
    EXPECT_FLOAT_EQ(c.startSizeVar, 12);
    EXPECT_FLOAT_EQ(c.endSize, 8);
    EXPECT_FLOAT_EQ(c.endSizeVar, 4);
    EXPECT_FLOAT_EQ(c.startSpin, 0);
    EXPECT_FLOAT_EQ(c.startSpinVar, 180);
    EXPECT_FLOAT_EQ(c.endSpin, 360);
    EXPECT_FLOAT_EQ(c.endSpinVar, 180);
    expectColour(c.startColor, 1, 0.9f, 0.2f, 1);
    expectColour(c.startColorVar, 0, 0.1f, 0.1f, 0);
    expectColour(c.endColor, 1, 1, 1, 0);
    expectColour(c.endColorVar, 0, 0, 0, 0.5f);
    EXPECT_EQ(c.positionVar, Vec2(20, 15));
    EXPECT_EQ(c.blend, BlendFunc::normal());
    EXPECT_EQ(log::warningCount(), warningsBefore + 1) << "the unknown key is warned about once";
    // Compares the returned pointers, not the values: a second request must hand out the same
    // object.
    EXPECT_EQ(Assets::instance().particleConfig("sparkle.plist"), config) << "cached";
}

TEST_F(ParticleFiles, BrokenOrMissingFileGivesTheDefaultBurstWithOneWarning) {
    const ParticleConfig burst = defaultParticleBurst();
    // The third name leads out of the folder and back to the good fixture, so getting the default
    // burst shows that the name itself was refused.
    for (const char* name : {"broken.plist", "missing.plist", "../fixtures/sparkle.plist"}) {
        const int warningsBefore = log::warningCount();
        const auto config = Assets::instance().particleConfig(name);
        Assets::instance().particleConfig(name);
        EXPECT_EQ(log::warningCount(), warningsBefore + 1) << name;
        EXPECT_EQ(config->maxParticles, burst.maxParticles) << name;
        EXPECT_EQ(config->texture, burst.texture) << name;
        EXPECT_FLOAT_EQ(config->duration, burst.duration) << name;
    }
}

TEST(ParticleConfigParser, RejectsMalformedValuesNamingTheLine) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // Each problem is searched for inside the error text. ":2: speed needs 2" shows that the
    // comment line above the setting is counted too. Text without any setting has no line to name.
    const Case cases[] = {
        {"maxParticles 0", ":1: maxParticles"},
        {"maxParticles 2.5", ":1: maxParticles"},
        {"# comment\nspeed 1", ":2: speed needs 2"},
        {"gravity 0 -300 7", ":1: gravity needs 2"},
        {"startColor 1 1 1", ":1: startColor needs 4"},
        {"life -1 0", ":1: life"},
        {"blend sideways", ":1: blend"},
        {"texture", ":1: texture"},
        {"angle 90 nan", ":1: angle"},
        {"", "no particle settings"},
        {"# only a comment\n\n", "no particle settings"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseParticleConfig(c.text, "x.plist", &error)) << c.text;
        EXPECT_NE(error.find(c.problem), std::string::npos) << c.text << " -> " << error;
    }
}

// For duration and endSize a -1 has a meaning of its own and yields the named constants, while a
// negative life is refused in the table above. Colours out of range are no error: 2 becomes 1 and
// -1 becomes 0. The \r\n after the first line must not spoil its last number.
TEST(ParticleConfigParser, LeftOutKeysKeepDefaultsAndColoursAreClamped) {
    const auto config =
        parseParticleConfig("startColor 2 -1 0.5 1\r\nduration -1\nendSize -1 0\n", "y.plist");
    ASSERT_TRUE(config);
    expectColour(config->startColor, 1, 0, 0.5f, 1);
    EXPECT_EQ(config->duration, ParticleConfig::kUntilStopped);
    EXPECT_EQ(config->endSize, ParticleConfig::kSameAsStart);
    EXPECT_EQ(config->texture, "");
    EXPECT_EQ(config->blend, BlendFunc::additive());
    EXPECT_FALSE(defaultParticleTexture()->image.empty());
}

// A crafted file: hundreds of unknown keys, terminal escapes and very long words. Each file gives one
// line, of printable characters and of bounded length.
TEST(ParticleConfigParser, ADamagedFileIsSaidInOneShortPrintableLine) {
    std::string crafted = "speed 100 0\n";
    for (int i = 0; i < 300; ++i)
        crafted += (i % 3 == 0 ? "\x1b[2J\x1b[H" : "key") + std::to_string(i) + std::string(i, 'k') + " 1\n";
    const std::string broken = crafted + "angle \x1b[2J" + std::string(500, 'z') + " 0\n";
    const std::string badTexture = "texture star\x1b[2J.png\n";
    const auto printableAndShort = [](const std::string& line) {
        EXPECT_LT(line.size(), 400u) << line;
        // isprint is undefined for negative values other than EOF, which a plain char may hold,
        // hence the cast.
        for (const char ch : line)
            EXPECT_TRUE(std::isprint(static_cast<unsigned char>(ch))) << line;
    };

    std::string error, ignored;
    ASSERT_TRUE(parseParticleConfig(crafted, "crafted.plist", &error, &ignored));
    EXPECT_NE(ignored.find("crafted.plist: 300 unknown key(s) ignored: '?[2J?[H0' (line 2)"),
              std::string::npos)
        << ignored;
    // The 300 unknown keys less the three that are named.
    EXPECT_NE(ignored.find("and 297 more"), std::string::npos) << ignored;
    printableAndShort(ignored);

    // ignored still holds the text of the parse before, so a failed parse has to empty it.
    EXPECT_FALSE(parseParticleConfig(broken, "broken.plist", &error, &ignored));
    EXPECT_NE(error.find("broken.plist:302: angle: '?[2J"), std::string::npos) << error;
    EXPECT_TRUE(ignored.empty()) << "an unusable file is said by its error alone";
    printableAndShort(error);
    EXPECT_FALSE(parseParticleConfig(badTexture, "texture.plist", &error));
    EXPECT_NE(error.find("texture 'star?[2J.png' is not a file name"), std::string::npos) << error;

    std::vector<std::string> lines;
    // The sink holds a reference to lines, so it must be taken off again before the test ends.
    log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    parseParticleConfig(crafted, "quiet.plist");
    EXPECT_TRUE(lines.empty()) << "the parser itself says nothing";
    log::setSink({});
}

} // namespace
} // namespace vt
