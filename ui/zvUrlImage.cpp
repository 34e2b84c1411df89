/*
 * Shows a picture from the cache, or a default one while an HTTP request runs. create() looks in
 * the cache first and starts a request on a miss; the answer returns through the completion, which
 * checks it, decodes it, stores the texture under its URL and puts it on this same sprite. A
 * failure on that path leaves the current picture in place. The display size is kept apart from
 * the picture, so it can be applied again after the swap.
 */
#include "ui/zvUrlImage.h"

#include "engine/net/HttpClient.h"
#include "engine/render/Image.h"
#include "ui/ZVUrlPictureCache.h"
#include "ui/zvNodeHelpers.h"

#include <cctype>
#include <cstdio>

using namespace zvengine;

zvUrlImage* zvUrlImage::create(const std::string& url)
{
    zvUrlImage* sprite = zvengine::create<zvUrlImage>();
    if (!sprite)
        return nullptr;
    if (Texture* cached = ZVUrlPictureCache::Instance()->find(url)) {
        sprite->initWithTexture(cached);
        return sprite;
    }
    sprite->initPicture(kDefaultPicture);
    sprite->doHttpRequest(url, {}, &zvUrlImage::onHttpRequestImageCompleted);
    return sprite;
}

zvUrlImage* zvUrlImage::createFromFrame(SpriteFrame* frame)
{
    return ZVCreateWith<zvUrlImage>([&](zvUrlImage& s) { return s.initWithFrame(frame); });
}

zvUrlImage* zvUrlImage::createFromFrameName(const std::string& name)
{
    return ZVCreateWith<zvUrlImage>([&](zvUrlImage& s) { return s.initWithFrameName(name); });
}

void zvUrlImage::SetSize(const Size& size)
{
    m_DisplaySize = size;
    UpdateSize();
}

void zvUrlImage::UpdateSize()
{
    Size content = getContentSize();
    // A zero size on either side would give a zero scale or a division by zero, so the scale stays
    // as it was. A 128 wide picture shown 64 wide gets 0.5.
    if (m_DisplaySize.width <= 0 || m_DisplaySize.height <= 0 || content.width <= 0 || content.height <= 0)
        return;
    setScaleX(m_DisplaySize.width / content.width);
    setScaleY(m_DisplaySize.height / content.height);
}

bool zvUrlImage::IsFetchable(const std::string& url)
{
    auto starts = [&](const char* scheme) {
        size_t i = 0;
        for (; scheme[i]; ++i)
            if (i >= url.size() || std::tolower(static_cast<unsigned char>(url[i])) != scheme[i])
                return false;
        return url.size() > i;
    };
    return starts("http://") || starts("https://");
}

bool zvUrlImage::doHttpRequest(const std::string& url, const std::string& body, Completion completion)
{
    if (!IsFetchable(url)) {
        std::fprintf(stderr, "url image: not an http or https URL, the default picture stays\n");
        return false;
    }
    // Given back by the completion below, whatever the answer.
    retain();
    auto request = HttpRequest::Create(url);
    request->setUserData(this);
    request->setMaxBodyBytes(kMaxPictureBytes);
    if (!body.empty())
        request->setBody(body.data(), body.size());
    // The callback holds a plain pointer, kept valid by the reference taken above. release() comes
    // last because it may destroy the sprite, and it runs even with a null completion.
    request->setCallback([this, completion](HttpClient* client, HttpResponse* response) {
        if (completion)
            (this->*completion)(client, response);
        release();
    });
    HttpClient::Instance()->send(std::move(request));
    return true;
}

void zvUrlImage::onHttpRequestImageCompleted(HttpClient*, HttpResponse* response)
{
    if (!response)
        return;
    HttpRequest* request = response->request();
    if (!request || request->userData() != this) {
        std::fprintf(stderr, "error response request has no user data\n");
        return;
    }
    if (!response->succeeded()) {
        std::fprintf(stderr, "error buffer: %s\n", response->errorText().c_str());
        return;
    }
    // Another request for the same URL may have filled the cache already.
    Texture* texture = ZVUrlPictureCache::Instance()->find(request->url());
    if (!texture) {
        Image image;
        const std::vector<uint8_t>& bytes = response->data();
        if (!image.initWithBytes(bytes.data(), bytes.size())) {
            std::fprintf(stderr, "url image: no picture (%s), the default picture stays\n", image.getError().c_str());
            return;
        }
        texture = ZVUrlPictureCache::Instance()->add(image, request->url());
    }
    // The new picture may have another size, so the scale must be worked out again to keep the
    // display size.
    if (texture && initWithTexture(texture))
        UpdateSize();
}
