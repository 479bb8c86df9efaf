#pragma once
// The asset folder: pictures, particle files and fonts by name, cached, never failing. A missing or
// broken file gives a visible stand-in and one warning line per name.

#include "engine/assets/PicturePrefetch.h"
#include "engine/render/Texture.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vt {

struct ParticleConfig;

class Assets {
  public:
    static Assets& instance();

    // Changing the folder also empties every cache.
    void setRoot(const std::string& dir);
    const std::string& root() const { return root_; }

    std::string pathFor(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Relative names that stay inside the asset folder (no absolute path, no ".." component).
    static bool isSafeName(const std::string& name);

    // Cached by name; a missing or undecodable picture gives a placeholder texture.
    TexturePtr texture(const std::string& name);
    // Decodes these pictures on a worker thread so that `texture` finds them ready; problems are
    // reported only when a picture is asked for.
    void prefetch(const std::vector<std::string>& names);
    // Off, nothing is decoded ahead (a benchmark that never leaves the worker idle time turns it off).
    void setPrefetching(bool on) { prefetching_ = on; }
    // Prefetches the pictures one art manifest makes, listed in "prefetch/<manifest>.txt" (those `keep`
    // accepts, when given).
    void prefetchList(const std::string& manifest, const std::function<bool(const std::string&)>& keep = {});
    static std::string prefetchListName(const std::string& manifest);
    size_t prefetchPendingCount() const { return prefetch_.pendingCount(); }
    size_t prefetchedCount() const { return prefetch_.decodedCount(); }
    // Where a decoder outside the engine (the browser page's worker) hands in what was asked ahead.
    PicturePrefetch& picturePrefetch() { return prefetch_; }
    // Cached by name; a missing or broken file gives a small white burst.
    std::shared_ptr<const ParticleConfig> particleConfig(const std::string& name);
    // Whole file as text; nothing (and a reason in `error`) when it is missing or the name is unsafe.
    std::optional<std::string> readText(const std::string& name, std::string* error = nullptr) const;

    void clearCache();
    // Forgets the pictures nothing else holds any more (no live scene shows them), and the prefetched
    // ones not asked for since the scene before; the count of cached pictures dropped.
    size_t releaseUnusedTextures();
    size_t cachedTextureCount() const { return textures_.size(); }
    std::vector<std::string> cachedTextureNames() const;

    // The memory budget of the decoded pictures the cache keeps. Whenever a new picture takes the cache
    // past it, the pictures used longest ago that nothing else holds are forgotten until it fits again;
    // pictures a live scene holds are never forgotten (so the cache may stay above a budget that is too
    // small for the scene). Each is decoded again if asked for later.
    static constexpr size_t kDefaultTextureBudget = size_t{32} << 20;
    void setTextureBudget(size_t bytes);
    size_t textureBudget() const { return textureBudget_; }
    // What the cached pictures take, in bytes of pixels.
    size_t cachedTextureBytes() const { return textureBytes_; }

  private:
    Assets();
    std::optional<Image> decode(const std::string& name, std::string* error);

    std::string root_;
    struct Cached {
        TexturePtr texture;
        uint64_t lastUse = 0;
    };
    void forget(std::unordered_map<std::string, Cached>::iterator entry);
    void keepWithinBudget(const std::string& spared);

    std::unordered_map<std::string, Cached> textures_;
    uint64_t uses_ = 0;
    size_t textureBytes_ = 0;
    size_t textureBudget_ = kDefaultTextureBudget;
    std::unordered_map<std::string, std::shared_ptr<const ParticleConfig>> particleConfigs_;
    PicturePrefetch prefetch_;
    bool prefetching_ = true;
};

// Hands memory freed in large amounts back to the system: freed pictures are large, and without this
// the allocator keeps their pages and resident memory only grows.
void handBackFreedMemory();

// Wraps a generated picture (not cached).
TexturePtr makeTexture(Image image, const std::string& name = "");
// The magenta and white checker shown for a missing picture.
TexturePtr makePlaceholderTexture(const std::string& name);

} // namespace vt
