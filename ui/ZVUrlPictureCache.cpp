/*
 * Keeps a list of URL pictures, newest use first, beside the engine's texture cache, which holds
 * the textures themselves. The two can drift apart, so an entry counts only while its URL still
 * leads to the texture id it recorded. Lookups move an entry to the front; adding and changing
 * limits first forget stale entries, then trim from the back.
 */
#include "ui/ZVUrlPictureCache.h"

#include "engine/render/TextureCache.h"

using namespace zvengine;

namespace {

// The texture kept under exactly this key (no file-name fallback).
Texture* Kept(const std::string& url, uint32_t id)
{
    Texture* t = TextureCache::Instance()->getTextureForKey(url);
    return t && t->getId() == id ? t : nullptr;
}

} // namespace

ZVUrlPictureCache* ZVUrlPictureCache::Instance()
{
    static ZVUrlPictureCache* cache = new ZVUrlPictureCache;
    return cache;
}

Texture* ZVUrlPictureCache::find(const std::string& url)
{
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it) {
        if (it->url != url)
            continue;
        Texture* t = Kept(url, it->texture);
        if (!t) {
            drop(it);
            return nullptr;
        }
        m_Entries.splice(m_Entries.begin(), m_Entries, it);
        return t;
    }
    return nullptr;
}

Texture* ZVUrlPictureCache::add(const Image& image, const std::string& url)
{
    if (!image.isValid())
        return nullptr;
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
        if (it->url == url) {
            drop(it);
            break;
        }
    Texture* t = TextureCache::Instance()->addImage(image, url);
    if (!t)
        return nullptr;
    // Counted at four bytes a pixel: 512 x 256 gives 524288.
    size_t bytes = size_t(t->getPixelsWide()) * size_t(t->getPixelsHigh()) * 4;
    m_Entries.push_front({url, t->getId(), bytes});
    m_Bytes += bytes;
    // Stale entries go before trimming, so their bytes do not push out live pictures.
    forgetDropped();
    trim();
    return t;
}

void ZVUrlPictureCache::setLimits(size_t maxPictures, size_t maxBytes)
{
    m_MaxPictures = maxPictures;
    m_MaxBytes = maxBytes;
    forgetDropped();
    trim();
}

void ZVUrlPictureCache::clear()
{
    while (!m_Entries.empty()) {
        auto last = std::prev(m_Entries.end());
        // A texture that someone else has since put under this URL has another id and stays.
        if (Kept(last->url, last->texture))
            TextureCache::Instance()->removeTextureForKey(last->url);
        drop(last);
    }
}

void ZVUrlPictureCache::forgetDropped()
{
    for (auto it = m_Entries.begin(); it != m_Entries.end();) {
        auto next = std::next(it);
        if (!Kept(it->url, it->texture))
            drop(it);
        it = next;
    }
}

void ZVUrlPictureCache::trim()
{
    // With the default 32 MiB, three 2048 x 2048 pictures (16 MiB each) lose the oldest; the
    // remaining two just fit. The size check keeps the newest even when it alone exceeds the
    // limit.
    while (m_Entries.size() > 1 && (m_Entries.size() > m_MaxPictures || m_Bytes > m_MaxBytes)) {
        auto last = std::prev(m_Entries.end());
        TextureCache::Instance()->removeTextureForKey(last->url);
        drop(last);
    }
}

void ZVUrlPictureCache::drop(std::list<Entry>::iterator it)
{
    // Subtracted before the erase, which invalidates the iterator. The texture cache is not
    // touched here.
    m_Bytes -= it->bytes;
    m_Entries.erase(it);
}
