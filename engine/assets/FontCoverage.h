#pragma once
// Which characters a TrueType / OpenType font has glyphs for, read from its character map ('cmap',
// formats 4 and 12), for where no font library answers (the browser edition).

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace vt {

class FontCoverage {
  public:
    // Nothing when `bytes` hold no readable Unicode character map.
    static std::optional<FontCoverage> read(std::string_view bytes);
    bool has(char32_t c) const;

  private:
    std::vector<std::pair<char32_t, char32_t>> ranges_; // sorted, inclusive
};

} // namespace vt
