#pragma once
// Names each case of a parameterised test after what its PrintTo prints, so that ctest lists readable
// names (no byte dumps that change from run to run) and `ctest -R` can pick one case.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testkit {

struct CaseName {
    template <class Param> std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        std::string name;
        for (const char c : ::testing::PrintToString(info.param))
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') name += c;
        return name.empty() ? std::to_string(info.index) : name;
    }
};

} // namespace testkit
