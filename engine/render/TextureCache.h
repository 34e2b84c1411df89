#pragma once

#include "engine/render/Texture.h"

#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>

namespace zvengine {

// The textures by key. Pictures loaded from files are kept under the full
// path the search paths give, so two names of one file share a texture;
// decoded images (a download) are kept under the caller's key (its URL).
// Created on first use and never freed; the director's purge drops what no
// one else holds.
class TextureCache {
public:
    static TextureCache* Instance();

    // The texture of a picture file, loaded on the first call; a key added
    // by addImage(image, key) is found too. Null, with one message per name,
    // when the file is missing or no picture.
    Texture* addImage(const std::string& file);
    // Keeps the image under the key (replacing a texture kept there).
    Texture* addImage(const Image& image, const std::string& key);
    // The texture under the key as given, else under the full path of the
    // key as a file name; never loads.
    Texture* getTextureForKey(const std::string& key) const;
    // The key a texture is kept under; empty when it is not in the cache.
    std::string getKey(const Texture* texture) const;

    bool removeTextureForKey(const std::string& key);
    void removeTexture(const Texture* texture);
    // Drops the textures only the cache holds; returns how many went.
    size_t removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return m_Textures.size(); }

private:
    TextureCache();

    std::unordered_map<std::string, RefPtr<Texture>> m_Textures;
    std::set<std::string> m_Reported;
};

} // namespace zvengine
