// The ".fnt" parser on arbitrary text; an accepted font is then loaded from a scratch asset folder,
// with made-up page pictures, and its first 40 glyphs are measured and drawn at a few sizes.

#include "FuzzCheck.h"
#include "engine/assets/Assets.h"
#include "engine/assets/BitmapFont.h"
#include "engine/render/Png.h"

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

void removeScratchFolder();

// Made on first use and kept for the whole run; never destroyed, so the exit handler can still read it.
const std::string& scratchFolder() {
    static const std::string* folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vt-fuzz-fnt-XXXXXX").string();
        vt::fuzz::require(::mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
        vt::Assets::instance().setRoot(pattern);
        return new std::string(pattern);
    }();
    static const bool cleaned = std::atexit(removeScratchFolder) == 0;
    (void)cleaned;
    return *folder;
}

void removeScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(scratchFolder(), ignored);
}

vt::Image pagePicture() {
    vt::Image page(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const auto a = static_cast<uint8_t>(x * 4);
            page.setPixel(x, y, {static_cast<uint8_t>(y * 4 * a / 255), static_cast<uint8_t>(a / 2), a, a});
        }
    return page;
}

bool plainName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name.front() == '.') return false;
    for (const char ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_' && ch != '-' && ch != '.')
            return false;
    return true;
}

// Pages are written once per name; names that are not plain stay missing, which load must report.
void providePages(const vt::BitmapFontData& data) {
    static std::set<std::string> written;
    static const vt::Image picture = pagePicture();
    for (const std::string& page : data.pages) {
        if (!plainName(page) || written.size() >= 256 || !written.insert(page).second) continue;
        vt::savePng(scratchFolder() + "/" + page, picture);
    }
}

void drawEveryGlyph(vt::BitmapFont& font, const vt::BitmapFontData& data) {
    vt::Image target(64, 64);
    for (const float size : {0.0f, 7.5f, data.size * 2}) {
        font.setPixelSize(size);
        float pen = 2;
        char32_t previous = U' ';
        int drawn = 0;
        for (const auto& [id, glyph] : data.glyphs) {
            if (++drawn > 40) break;
            pen += font.kerning(previous, id);
            font.draw(target, id, pen, font.ascent());
            pen += font.advance(id);
            previous = id;
        }
        font.draw(target, U'\U0001F600', 4, 40); // not in the font: '?' or nothing
        vt::fuzz::require(std::isfinite(font.lineHeight()) && std::isfinite(font.ascent()),
                          "font metrics are finite");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::fuzz::quietLogs();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto parsed = vt::parseBitmapFont(text, "fuzz.fnt", &error);
    if (!parsed) {
        vt::fuzz::require(error.rfind("fuzz.fnt", 0) == 0, "a refused font names itself");
        return 0;
    }
    vt::fuzz::require(parsed->lineHeight > 0 && parsed->size > 0 && !parsed->glyphs.empty(),
                      "an accepted font has a line height, a size and glyphs");
    const std::string& folder = scratchFolder();
    providePages(*parsed);
    std::ofstream(folder + "/fuzz.fnt", std::ios::binary) << text;
    const auto font = vt::BitmapFont::load("fuzz.fnt", &error);
    if (font) drawEveryGlyph(*font, *parsed);
    return 0;
}
