/*
 * Serves pictures, particle settings and text files by name from one root folder. A texture
 * request tries the cache first, then checks the name, then takes a prefetched picture or decodes
 * the PNG; a failure is cached as a placeholder, so it is not retried while that entry lives. The
 * byte total moves together with the texture map, and the budget is checked against it. A use
 * count of one means that only the cache holds a picture, which is what makes it a candidate for
 * dropping.
 */
#include "engine/assets/Assets.h"

#include "engine/assets/AssetFolder.h"
#include "engine/assets/Font.h"
#include "engine/assets/ParticleConfig.h"
#include "engine/core/Log.h"
#include "engine/render/Png.h"

#include <filesystem>
#include <iterator>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <fstream>
#include <sstream>

namespace vt {
namespace {

Image placeholderImage() {
    constexpr int size = 64, square = 8, border = 2;
    const Color4B magenta{255, 0, 255, 255}, white{255, 255, 255, 255}, dark{40, 20, 40, 255};
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The border wins over the checker. Inside it, pixel (10, 3) falls in square (1, 0),
            // whose sum is odd, so it is white.
            const bool edge = x < border || y < border || x >= size - border || y >= size - border;
            const bool odd = ((x / square) + (y / square)) % 2 != 0;
            image.setPixel(x, y, edge ? dark : (odd ? white : magenta));
        }
    }
    return image;
}

std::optional<std::string> readFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // An empty file sets the fail bit on `text`, not on `in`, so it comes back as an empty string
    // and not as a failure.
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

size_t bytesOf(const Texture& texture) {
    // Four bytes a pixel, so 256 x 128 counts as 131072. The casts come before the product so that
    // it is not computed in int.
    return static_cast<size_t>(texture.image.width()) * static_cast<size_t>(texture.image.height()) * 4;
}

} // namespace

void handBackFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

Assets& Assets::instance() {
    static Assets assets;
    return assets;
}

Assets::Assets() : root_(programAssetFolder()) {}

void Assets::setRoot(const std::string& dir) {
    root_ = dir;
    // The caches are keyed by name, not by path, so after a change of root an old entry would
    // stand for a file of the former folder.
    clearCache();
}

std::string Assets::pathFor(const std::string& name) const {
    if (root_.empty()) return name;
    return (std::filesystem::path(root_) / name).string();
}

bool Assets::isSafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    if (name.find('\0') != std::string::npos || name.find(':') != std::string::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = name.find_first_of("/\\", start);
        const size_t stop = end == std::string::npos ? name.size() : end;
        // Only a whole component equal to ".." is refused: "a/../b" fails while "a..b/c" passes.
        // Both slashes separate components on every platform.
        if (name.compare(start, stop - start, "..") == 0 && stop - start == 2) return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

bool Assets::exists(const std::string& name) const {
    std::error_code ec;
    return isSafeName(name) && std::filesystem::is_regular_file(pathFor(name), ec);
}

TexturePtr Assets::texture(const std::string& name) {
    if (auto found = textures_.find(name); found != textures_.end()) {
        found->second.lastUse = ++uses_;
        return found->second.texture;
    }
    TexturePtr result;
    std::string error;
    if (!isSafeName(name)) {
        error = "\"" + name + "\" is not a name inside the asset folder";
    } else if (auto image = decode(name, &error)) {
        result = makeTexture(std::move(*image), name);
    }
    if (!result) {
        log::warnOnce("picture:" + name, "missing picture, showing a placeholder: " + error);
        result = makePlaceholderTexture(name);
    }
    // `result` is never null here, since the placeholder has filled in for a failure. The bytes
    // are added before the budget check so that the new picture counts towards it.
    textures_.emplace(name, Cached{result, ++uses_});
    textureBytes_ += bytesOf(*result);
    keepWithinBudget(name);
    return result;
}

void Assets::setTextureBudget(size_t bytes) {
    textureBudget_ = bytes;
    keepWithinBudget({});
}

void Assets::forget(std::unordered_map<std::string, Cached>::iterator entry) {
    // The size has to be read before the erase, which may destroy the texture.
    textureBytes_ -= bytesOf(*entry->second.texture);
    textures_.erase(entry);
}

// Drops the least recently used idle pictures, one full scan for each. With the default 32 MiB,
// eight 1024 x 1024 pictures of 4 MiB just fit, and a ninth pushes out the oldest idle one.
void Assets::keepWithinBudget(const std::string& spared) {
    bool freed = false;
    while (textureBytes_ > textureBudget_) {
        auto oldest = textures_.end();
        for (auto it = textures_.begin(); it != textures_.end(); ++it)
            if (it->second.texture.use_count() == 1 && it->first != spared &&
                (oldest == textures_.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        // What is left is held elsewhere or spared, so without this exit the loop would not end.
        if (oldest == textures_.end()) break;
        forget(oldest);
        freed = true;
    }
    if (freed) handBackFreedMemory();
}

std::optional<Image> Assets::decode(const std::string& name, std::string* error) {
    if (auto decoded = prefetch_.take(name)) {
        *error = std::move(decoded->error);
        return std::move(decoded->image);
    }
    return loadPng(pathFor(name), error);
}

void Assets::prefetch(const std::vector<std::string>& names) {
    if (!prefetching_) return;
    std::vector<std::pair<std::string, std::string>> pictures;
    for (const std::string& name : names)
        if (isSafeName(name) && !textures_.contains(name)) pictures.emplace_back(name, pathFor(name));
    prefetch_.request(pictures);
}

std::string Assets::prefetchListName(const std::string& manifest) {
    return "prefetch/" + manifest + ".txt";
}

void Assets::prefetchList(const std::string& manifest, const std::function<bool(const std::string&)>& keep) {
    std::string error;
    const auto text = readText(prefetchListName(manifest), &error);
    if (!text) {
        log::warnOnce("prefetch:" + manifest, "no list of pictures to prefetch: " + error);
        return;
    }
    std::vector<std::string> names;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        // A list with CRLF line ends leaves a '\r' after getline, which would otherwise become
        // part of the picture name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && (!keep || keep(line))) names.push_back(line);
    }
    prefetch(names);
}

std::shared_ptr<const ParticleConfig> Assets::particleConfig(const std::string& name) {
    if (auto found = particleConfigs_.find(name); found != particleConfigs_.end()) return found->second;
    std::string error;
    std::string ignored;
    std::optional<ParticleConfig> config;
    if (auto text = readText(name, &error)) config = parseParticleConfig(*text, name, &error, &ignored);
    if (!config) {
        log::warnOnce("particles:" + name, "particle file unusable, using a white burst: " + error);
        // The burst is cached under the name like a real configuration, so a broken file is parsed
        // once until the cache is cleared.
        config = defaultParticleBurst();
    } else if (!ignored.empty()) {
        log::warnOnce("particles:" + name, ignored);
    }
    auto shared = std::make_shared<const ParticleConfig>(std::move(*config));
    particleConfigs_.emplace(name, shared);
    return shared;
}

std::optional<std::string> Assets::readText(const std::string& name, std::string* error) const {
    if (!isSafeName(name)) {
        if (error) *error = "\"" + name + "\" is not a name inside the asset folder";
        return std::nullopt;
    }
    auto text = readFile(pathFor(name));
    if (!text && error) *error = pathFor(name) + ": cannot read the file";
    return text;
}

size_t Assets::releaseUnusedTextures() {
    prefetch_.sceneRetired();
    size_t dropped = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // Erasing invalidates the iterator of the erased entry, so the next one is taken first.
        const auto next = std::next(it);
        if (it->second.texture.use_count() == 1) {
            forget(it);
            ++dropped;
        }
        it = next;
    }
    return dropped;
}

std::vector<std::string> Assets::cachedTextureNames() const {
    std::vector<std::string> names;
    for (const auto& entry : textures_)
        names.push_back(entry.first);
    return names;
}

void Assets::clearCache() {
    prefetch_.reset();
    // Textures that a scene still holds live on through their own pointers, but they no longer
    // count towards the budget.
    textures_.clear();
    textureBytes_ = 0;
    particleConfigs_.clear();
    // Bitmap fonts hold page textures obtained from this cache, so they are let go along with it.
    clearFontCache();
}

TexturePtr makeTexture(Image image, const std::string& name) {
    auto texture = std::make_shared<Texture>();
    texture->image = std::move(image);
    texture->name = name;
    return texture;
}

TexturePtr makePlaceholderTexture(const std::string& name) {
    TexturePtr texture = makeTexture(placeholderImage(), name);
    texture->placeholder = true;
    return texture;
}

} // namespace vt
