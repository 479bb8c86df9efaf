// Numbers and texts beside the true/false values: kept across runs, refused when they cannot be
// written back, and read strictly from the file.

#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "engine/settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>

namespace vt {
namespace {

namespace fs = std::filesystem;

class SettingsValuesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vt-values-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        log::setQuiet(true);
    }
    void TearDown() override {
        log::setQuiet(false);
        fs::remove_all(root);
    }
    fs::path root;
};

TEST_F(SettingsValuesTest, NumbersAndTextsSurviveIntoTheNextRun) {
    {
        Settings first;
        first.open(root.string());
        first.setNumber("musicVolume", 0.35);
        first.setNumber("offset", -12);
        first.setString("language", "fr");
        first.setString("greeting", "Grüß dich, ça va?");
        first.setBool("gentleMode", true);
        ASSERT_TRUE(first.flush());
    }
    Settings second;
    second.open(root.string());
    EXPECT_DOUBLE_EQ(second.getNumber("musicVolume", 1), 0.35);
    EXPECT_DOUBLE_EQ(second.getNumber("offset"), -12);
    EXPECT_EQ(second.getString("language"), "fr");
    EXPECT_EQ(second.getString("greeting"), "Grüß dich, ça va?");
    EXPECT_TRUE(second.getBool("gentleMode"));
    EXPECT_EQ(second.getString("neverWritten", "en"), "en");
}

TEST_F(SettingsValuesTest, AKeyHoldsOneKindOfValue) {
    Settings settings;
    settings.open(root.string());
    settings.setBool("key", true);
    settings.setNumber("key", 2);
    EXPECT_TRUE(settings.getBool("key", true)) << "the true is gone: the default is read";
    EXPECT_FALSE(settings.getBool("key", false));
    EXPECT_DOUBLE_EQ(settings.getNumber("key"), 2);
    settings.setString("key", "two");
    EXPECT_DOUBLE_EQ(settings.getNumber("key", -1), -1);
    EXPECT_EQ(settings.getString("key"), "two");
}

TEST_F(SettingsValuesTest, ValuesThatCannotBeWrittenBackAreRefused) {
    Settings settings;
    settings.open(root.string());
    settings.setNumber("volume", 0.5);
    settings.setString("language", "de");
    const int before = log::warningCount();
    settings.setNumber("volume", std::numeric_limits<double>::quiet_NaN());
    settings.setNumber("volume", std::numeric_limits<double>::infinity());
    settings.setNumber("volume", 1e12);
    settings.setString("language", "say \"hi\"");
    settings.setString("language", "two\nlines");
    settings.setString("language", std::string(300, 'a'));
    EXPECT_EQ(log::warningCount() - before, 6);
    EXPECT_DOUBLE_EQ(settings.getNumber("volume"), 0.5);
    EXPECT_EQ(settings.getString("language"), "de");
}

struct LineCase {
    const char* line;
    std::optional<double> number;
    std::optional<std::string> text;
    int badLines;
};

TEST(SettingsValueLines, AreReadStrictly) {
    const LineCase cases[] = {
        {"v=0.75", 0.75, std::nullopt, 0},
        {"v = -3", -3.0, std::nullopt, 0},
        {"v=10", 10.0, std::nullopt, 0},
        {"v=\"fr\"", std::nullopt, "fr", 0},
        {"v=\"\"", std::nullopt, "", 0},
        {"v=1e5", std::nullopt, std::nullopt, 1},
        {"v=.5", std::nullopt, std::nullopt, 1},
        {"v=5.", std::nullopt, std::nullopt, 1},
        {"v=0x10", std::nullopt, std::nullopt, 1},
        {"v=nan", std::nullopt, std::nullopt, 1},
        {"v=yes", std::nullopt, std::nullopt, 1},
        {"v=\"open", std::nullopt, std::nullopt, 1},
        {"v=\"a\"b\"", std::nullopt, std::nullopt, 1},
        {"v=\"tab\there\"", std::nullopt, std::nullopt, 1},
    };
    for (const auto& c : cases) {
        const settings_file::Parsed parsed = settings_file::parse(c.line);
        EXPECT_EQ(parsed.badLines, c.badLines) << c.line;
        EXPECT_EQ(parsed.numbers.count("v") == 1, c.number.has_value()) << c.line;
        if (c.number && parsed.numbers.count("v")) {
            EXPECT_DOUBLE_EQ(parsed.numbers.at("v"), *c.number) << c.line;
        }
        EXPECT_EQ(parsed.texts.count("v") == 1, c.text.has_value()) << c.line;
        if (c.text && parsed.texts.count("v")) {
            EXPECT_EQ(parsed.texts.at("v"), *c.text) << c.line;
        }
        const settings_file::Parsed again = settings_file::parse(settings_file::format(parsed, "test"));
        EXPECT_EQ(again.badLines, 0) << c.line;
        EXPECT_EQ(again.numbers, parsed.numbers) << c.line;
        EXPECT_EQ(again.texts, parsed.texts) << c.line;
    }
}

} // namespace
} // namespace vt
