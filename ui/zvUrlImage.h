#pragma once

#include "engine/render/ShaderProgram.h" // Sprite keeps one; derived classes need it whole
#include "engine/render/Sprite.h"

#include <cstddef>
#include <string>

namespace zvengine {
class HttpClient;
class HttpResponse;
} // namespace zvengine

// A sprite of a picture given by URL (players' head icons): it shows the
// default picture at once, fetches the URL in the background and shows the
// downloaded picture when it arrives; downloads stay in the engine's texture
// cache under their URL (bounded by ZVUrlPictureCache), so the same URL
// shows at once the next time. Only http and https URLs are fetched, and an
// answer of more than kMaxPictureBytes is refused. While a request is under
// way the sprite holds one more reference to itself, given back when the
// answer has been handled, whatever it was.
class zvUrlImage : public zvengine::Sprite {
public:
    static constexpr const char* kDefaultPicture = "base/default_icon.png";
    static constexpr size_t kMaxPictureBytes = size_t(1) << 20;

    using Completion = void (zvUrlImage::*)(zvengine::HttpClient* client, zvengine::HttpResponse* response);

    static zvUrlImage* create(const std::string& url);
    // A plain sprite of this class from a cached frame, null when the frame
    // is missing; no request.
    static zvUrlImage* createFromFrame(zvengine::SpriteFrame* frame);
    static zvUrlImage* createFromFrameName(const std::string& name);
    const char* kindName() const override { return "zvUrlImage"; }

    // Remembers the display size and scales the sprite to it.
    void SetSize(const zvengine::Size& size);
    // Scales the picture shown to fill the display size (the aspect follows
    // the display size); nothing before a display size is set.
    void UpdateSize();
    const zvengine::Size& getDisplaySize() const { return m_DisplaySize; }

    // Sends a GET of url (with body, when not empty) through the engine's
    // HTTP client with this sprite as the request's user data; completion
    // handles the answer on the main thread. False, and nothing sent, for a
    // URL that is not http or https.
    bool doHttpRequest(const std::string& url, const std::string& body, Completion completion);
    void onHttpRequestImageCompleted(zvengine::HttpClient* client, zvengine::HttpResponse* response);

    // Whether the URL names http or https (any letter case).
    static bool IsFetchable(const std::string& url);

private:
    zvengine::Size m_DisplaySize;
};
