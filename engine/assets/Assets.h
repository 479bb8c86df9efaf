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

  private:
    Assets();
    std::optional<Image> decode(const std::string& name, std::string* error);

    std::string root_;
    std::unordered_map<std::string, TexturePtr> textures_;
    std::unordered_map<std::string, std::shared_ptr<const ParticleConfig>> particleConfigs_;
    PicturePrefetch prefetch_;
    bool prefetching_ = true;
};

// Wraps a generated picture (not cached).
TexturePtr makeTexture(Image image, const std::string& name = "");
// The magenta and white checker shown for a missing picture.
TexturePtr makePlaceholderTexture(const std::string& name);

} // namespace vt
