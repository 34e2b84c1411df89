#include "engine/render/TextureCache.h"

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"

#include <cstdio>

namespace zvengine {

TextureCache* TextureCache::Instance()
{
    static TextureCache* cache = new TextureCache;
    return cache;
}

TextureCache::TextureCache()
{
    Director::Instance()->addPurgeHook([this] { removeUnusedTextures(); });
}

Texture* TextureCache::addImage(const std::string& file)
{
    if (Texture* t = getTextureForKey(file))
        return t;
    std::string path = FileUtils::Instance()->fullPathForFilename(file);
    Image image;
    if (path.empty() ? !image.initPicture(file) : !image.initPicture(path)) {
        if (m_Reported.insert(file).second)
            std::fprintf(stderr, "texture: %s\n", image.getError().c_str());
        return nullptr;
    }
    Texture* texture = Texture::create(std::move(image));
    if (texture)
        m_Textures[path.empty() ? file : path] = texture;
    return texture;
}

Texture* TextureCache::addImage(const Image& image, const std::string& key)
{
    Texture* texture = Texture::create(image);
    if (texture)
        m_Textures[key] = texture;
    return texture;
}

Texture* TextureCache::getTextureForKey(const std::string& key) const
{
    auto it = m_Textures.find(key);
    if (it != m_Textures.end())
        return it->second.get();
    std::string path = FileUtils::Instance()->fullPathForFilename(key);
    if (path.empty() || path == key)
        return nullptr;
    it = m_Textures.find(path);
    return it == m_Textures.end() ? nullptr : it->second.get();
}

std::string TextureCache::getKey(const Texture* texture) const
{
    for (const auto& [key, t] : m_Textures)
        if (t.get() == texture)
            return key;
    return {};
}

bool TextureCache::removeTextureForKey(const std::string& key)
{
    if (m_Textures.erase(key))
        return true;
    std::string path = FileUtils::Instance()->fullPathForFilename(key);
    return !path.empty() && m_Textures.erase(path) > 0;
}

void TextureCache::removeTexture(const Texture* texture)
{
    std::erase_if(m_Textures, [texture](const auto& entry) { return entry.second.get() == texture; });
}

size_t TextureCache::removeUnusedTextures()
{
    return std::erase_if(m_Textures, [](const auto& entry) { return entry.second->getReferenceCount() == 1; });
}

void TextureCache::removeAllTextures()
{
    m_Textures.clear();
    m_Reported.clear();
}

} // namespace zvengine
