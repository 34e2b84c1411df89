/*
 * Helpers shared by the social panels: they request lists, build rows and move texts between
 * strings and fixed character fields. OpenListPanel shows a panel and either sends a request or
 * refills from what is at hand. For the rows, StartRowFill finds the list and its template, AddRow
 * clones the template, and KeepPlayerId and RowPlayerId store a player id in a row and read it
 * back when the row is pressed.
 */
#include "city/CitySceneUI_social.h"

#include "city/CitySceneUI.h"

#include "app/ClientProcessor.h"
#include "engine/core/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "foundation/ZuvaPacket.h"
#include "player/PlayerDataBase.h"
#include "ui/zvCom.h"
#include "ui/zvUrlImage.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace zvsocial {

using zvengine::Node;

// Without a client the packet is dropped silently.
void SendAccount(ZuvaPacket& pk)
{
    if (ClientProcessor* client = ClientProcessor::GetInstance())
        client->send_msg(&pk);
}

// Uses a delay action on the layer as its timer: while one with this tag still runs, nothing is
// sent and the result is false. Lists with different tags wait independently.
bool AskListThrottled(zvengine::Node* layer, int tag, int16_t type)
{
    constexpr double kListThrottleSeconds = 10;
    if (layer->getActionByTag(tag))
        return false;
    zvengine::Action* wait = zvengine::DelayAction::create(kListThrottleSeconds);
    wait->setTag(tag);
    layer->runAction(wait);
    ZuvaPacket pk;
    pk.set_msg_type(type);
    SendAccount(pk);
    return true;
}

void OpenListPanel(CitySceneUI* self, Node* panel, int tag, int16_t type, void (CitySceneUI::*refill)(), int newTag,
                   uint8_t& news)
{
    if (self->m_pBlockPanel)
        self->m_pBlockPanel->setVisible(true);
    if (panel)
        panel->setVisible(true);
    // The refill is called here only if the request was held back.
    if (!AskListThrottled(self, tag, type))
        (self->*refill)();
    PlaySound(kOpenSound);
    // The mark is cleared and saved once, as news is 0 from then on.
    if (news) {
        self->ClearNewTag(newTag);
        news = 0;
        PlayerDataBase::CreateSingleInstance()->SaveSetting();
    }
}

RowFill StartRowFill(Node* panel, const char* list, const char* holder, const char* row)
{
    RowFill fill;
    auto* view = panel ? dynamic_cast<zvengine::ListView*>(panel->getChildByName(list)) : nullptr;
    Node* from = panel ? panel->getChildByName(holder) : nullptr;
    auto* tmpl = from ? dynamic_cast<zvengine::Widget*>(from->getChildByName(row)) : nullptr;
    // Returns the fill unset if the list or the template is missing, and the old rows then stay.
    if (!view || !tmpl)
        return fill;
    view->removeAllItems();
    view->setScrollBarEnabled(false);
    fill.list = view;
    fill.row = tmpl;
    return fill;
}

zvengine::Widget* RowFill::AddRow() const
{
    zvengine::Widget* copy = row ? row->clone() : nullptr;
    if (!copy)
        return nullptr;
    // The copy takes over the template's visibility, so it is shown explicitly.
    copy->setVisible(true);
    list->pushBackItem(copy);
    return copy;
}

void SendId(int16_t type, uint64_t id)
{
    ZuvaPacket pk;
    pk.set_msg_type(type);
    // Sends the eight bytes as they lie in memory.
    pk.set(&id, int(sizeof id));
    SendAccount(pk);
}

static_assert(sizeof(void*) >= sizeof(uint64_t), "a row's user data carries a whole player id");

bool RowPlayerId(zvengine::EngineObject* sender, uint64_t& id, bool buttonOnly)
{
    auto* widget = dynamic_cast<zvengine::Widget*>(sender);
    if (!widget || (buttonOnly && !dynamic_cast<zvengine::Button*>(sender)))
        return false;
    // The pointer value is itself the id, not an address to follow. If it is null the tag is used,
    // which also gives the right answer for id 0.
    if (void* whole = widget->getUserData())
        id = uint64_t(reinterpret_cast<uintptr_t>(whole));
    else
        id = uint64_t(int64_t(widget->getTag()));
    return true;
}

void KeepPlayerId(Node* node, uint64_t id)
{
    // The tag holds just the low 32 bits: id 4294967301 leaves 5 there, so the user data carries
    // the whole number.
    node->setTag(int(uint32_t(id)));
    node->setUserData(reinterpret_cast<void*>(uintptr_t(id)));
}

Node* PlaceHeadPicture(Node* parent, Node* mark, const char* url, size_t urlCap, const zvengine::Size& size)
{
    if (!parent)
        return nullptr;
    // The old picture goes first, so repeated calls leave a single one.
    parent->removeChildByName(kHeadIconName);
    const std::string link = FieldText(url, urlCap);
    Node* picture = nullptr;
    if (!link.empty()) {
        if (zvUrlImage* image = zvUrlImage::create(link)) {
            image->SetSize(size);
            picture = image;
        }
    } else if (zvengine::Sprite* sprite = zvengine::Sprite::create(zvUrlImage::kDefaultPicture)) {
        sprite->setContentSize(size);
        picture = sprite;
    }
    if (!picture)
        return nullptr;
    if (mark)
        picture->setPosition(mark->getPosition());
    parent->addChild(picture, 1, kHeadIconName);
    return picture;
}

void SetText(Node* parent, const char* name, const std::string& text, bool shadow)
{
    auto* label = parent ? dynamic_cast<zvengine::Text*>(parent->getChildByName(name)) : nullptr;
    if (!label)
        return;
    label->setString(text);
    if (shadow)
        label->enableShadow(zvengine::Color4B{0, 0, 0, 255}, zvengine::Vec2{2, -2});
}

void SetVisible(Node* parent, const char* name, bool visible)
{
    if (Node* child = parent ? parent->getChildByName(name) : nullptr)
        child->setVisible(visible);
}

// Stops at cap, so a full field without a closing zero is read correctly.
std::string FieldText(const char* field, size_t cap)
{
    return field ? std::string(field, strnlen(field, cap)) : std::string();
}

void PutField(char* field, size_t cap, const std::string& text, size_t maxBytes)
{
    // Cuts to the smallest limit. For bytes 61 C3 A9 and a maximum of 2, byte 2 is a continuation,
    // so n drops to 1 and only the first letter is stored. A text that fills cap gets no closing
    // zero.
    size_t n = std::min({text.size(), maxBytes, cap});
    // Never end inside a UTF-8 character: step back over continuation bytes.
    if (n < text.size())
        while (n > 0 && (uint8_t(text[n]) & 0xC0) == 0x80)
            --n;
    std::memset(field, 0, cap);
    std::memcpy(field, text.data(), n);
}

void PlaySound(const char* format)
{
    std::string path = format;
    // The placeholder becomes the file ending: "audio/effect/move_click%s" plays move_click.mp3.
    if (const size_t at = path.find("%s"); at != std::string::npos)
        path.replace(at, 2, ".mp3");
    zvCom::playAudio(path.c_str(), false, PlayerDataBase::GetEffectVolume());
}

std::string Format(const char* fmt, ...)
{
    char buf[512];
    va_list args;
    va_start(args, fmt);
    // Longer results are cut to 511 characters plus the closing zero.
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return buf;
}

} // namespace zvsocial
