// Numbers and texts beside the true/false values: kept across runs, refused when they cannot be
// written back, and read strictly from the file.

#include "engine/core/Log.h"
#include "engine/settings/Settings.h"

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
    // Each test gets a new folder from mkdtemp, which fills in the X's of the name in place.
    // Warnings are silenced but still counted.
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
    void writeStore(const std::string& bytes) const {
        std::ofstream(root / Settings::kFileName, std::ios::binary) << bytes;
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
        // Accents, a comma and quotation marks must come back exactly as they were set.
        first.setString("greeting", "Grüß dich, \"ça va?\"");
        first.setBool("gentleMode", true);
        ASSERT_TRUE(first.flush());
    }
    Settings second;
    second.open(root.string());
    EXPECT_DOUBLE_EQ(second.getNumber("musicVolume", 1), 0.35);
    EXPECT_DOUBLE_EQ(second.getNumber("offset"), -12);
    EXPECT_EQ(second.getString("language"), "fr");
    EXPECT_EQ(second.getString("greeting"), "Grüß dich, \"ça va?\"");
    EXPECT_TRUE(second.getBool("gentleMode"));
    EXPECT_EQ(second.getString("neverWritten", "en"), "en");
}

TEST_F(SettingsValuesTest, ValuesThatCannotBeWrittenBackAreRefused) {
    Settings settings;
    settings.open(root.string());
    // Good values go in first, so the test can show that a refused one leaves the old value
    // standing.
    settings.setNumber("volume", 0.5);
    settings.setString("language", "de");
    const int before = log::warningCount();
    settings.setNumber("volume", std::numeric_limits<double>::quiet_NaN());
    settings.setNumber("volume", std::numeric_limits<double>::infinity());
    // Finite, but its 13 digits would not read back: the strict reader turns down a number of 11
    // digits already.
    settings.setNumber("volume", 1e12);
    settings.setString("language", "two\nlines");
    // Four refused calls, one warning for each.
    EXPECT_EQ(log::warningCount() - before, 4);
    EXPECT_DOUBLE_EQ(settings.getNumber("volume"), 0.5);
    EXPECT_EQ(settings.getString("language"), "de");
}

struct NumberCase {
    const char* text;
    std::optional<double> number; // nullopt: not a number, the default is read
};

// A number needs digits on both sides of its point and may carry a minus sign; exponents, hex, nan
// and inf are turned down, and so is a whole number of eleven digits.
TEST_F(SettingsValuesTest, NumbersAreReadStrictly) {
    const NumberCase cases[] = {
        {"0.75", 0.75},
        {"-3", -3.0},
        {"10", 10.0},
        {"1e5", std::nullopt},
        {".5", std::nullopt},
        {"5.", std::nullopt},
        {"0x10", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"true", std::nullopt},
        {"12345678901", std::nullopt},
    };
    for (const auto& c : cases) {
        writeStore(std::string("v=") + c.text + "\n");
        Settings settings;
        settings.open(root.string());
        // The default -42 is none of the numbers in the table, so a text wrongly taken as a number
        // cannot pass for it.
        EXPECT_DOUBLE_EQ(settings.getNumber("v", -42), c.number.value_or(-42)) << c.text;
    }
}

TEST_F(SettingsValuesTest, NumbersAreWrittenWithSixDecimalsAtMost) {
    Settings settings;
    settings.open(root.string());
    settings.setNumber("a", 1.0 / 3);
    settings.setNumber("b", 2);
    // Rounded to six decimals this is zero, and it is written without its minus sign. Trailing
    // zeros are dropped as well, so 2 stays 2, while a third becomes 0.333333.
    settings.setNumber("c", -0.0000001);
    // A number can be read as text straight after it is set, so the written form shows without a
    // flush.
    EXPECT_EQ(settings.getString("a"), "0.333333");
    EXPECT_EQ(settings.getString("b"), "2");
    EXPECT_EQ(settings.getString("c"), "0");
}

} // namespace
} // namespace vt
