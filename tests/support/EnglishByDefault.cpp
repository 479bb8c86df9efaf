// The tests see the game in English whatever language the machine runs in: the locale variables the
// game reads are cleared before any test (and so for the programs the tests start).

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class EnglishByDefault : public ::testing::Environment {
  public:
    void SetUp() override {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            unsetenv(name);
    }
};

[[maybe_unused]] ::testing::Environment* const kEnglishByDefault =
    ::testing::AddGlobalTestEnvironment(new EnglishByDefault);

} // namespace
