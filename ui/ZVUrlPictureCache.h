#pragma once

#include "engine/render/Image.h"
#include "engine/render/Texture.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

// The pictures downloaded for URL sprites. They live in the engine's texture
// cache under their URL, as every sprite finds them; this keeps that share
// bounded: at most a number of pictures and of decoded bytes, the least
// recently used leaving the texture cache first (sprites that show one keep
// their texture). The newest picture always stays. Main thread only.
class ZVUrlPictureCache {
public:
    static constexpr size_t kDefaultMaxPictures = 64;
    static constexpr size_t kDefaultMaxBytes = size_t(32) << 20;

    static ZVUrlPictureCache* Instance();

    // The texture kept under the URL, now the most recently used; null when
    // none is (also when the texture cache dropped it meanwhile).
    zvengine::Texture* find(const std::string& url);
    // Keeps the image under the URL, then drops the oldest pictures beyond
    // the limits. Null for an invalid image.
    zvengine::Texture* add(const zvengine::Image& image, const std::string& url);

    // Applies at once.
    void setLimits(size_t maxPictures, size_t maxBytes);
    size_t getMaxPictures() const { return m_MaxPictures; }
    size_t getMaxBytes() const { return m_MaxBytes; }
    size_t size() const { return m_Entries.size(); }
    size_t bytes() const { return m_Bytes; }
    // Drops every picture it kept from the texture cache.
    void clear();

private:
    struct Entry {
        std::string url;
        uint32_t texture;
        size_t bytes;
    };

    ZVUrlPictureCache() = default;
    // Forgets entries whose texture the texture cache no longer keeps.
    void forgetDropped();
    void trim();
    void drop(std::list<Entry>::iterator it);

    // Most recently used first.
    std::list<Entry> m_Entries;
    size_t m_Bytes = 0;
    size_t m_MaxPictures = kDefaultMaxPictures;
    size_t m_MaxBytes = kDefaultMaxBytes;
};
