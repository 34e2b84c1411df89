/*
 * Gives the city's money panels one way to reach the player record, send account requests and open
 * dialogs. The lookups return null when the record, scene or city is not there, and the uploads
 * then send nothing. Dialog texts pass through FormatArgs, which fills placeholders from a list of
 * strings in place of printf.
 */
#include "city/CitySceneUI_commerce.h"

#include "app/ClientProcessor.h"
#include "city/CitySceneUI.h"
#include "app/ZVAccountChannel.h"
#include "app/zv_texts.h"
#include "battle/scene/BattleFeildScene.h"
#include "engine/core/Director.h"
#include "engine/ui/Text.h"
#include "foundation/ZuvaPacket.h"
#include "player/PlayerDataBase.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "ui/zvDialogBox.h"

#include <cstring>
#include <vector>

namespace zvcitycommerce {

namespace {

constexpr zvengine::Color4B kShadowColor{0, 0, 0, 255};
constexpr zvengine::Vec2 kShadowOffset{2, -2};
constexpr int kDialogTextSize = 20;

// Fills the "%d" and "%s" conversions of a data text in order with the
// arguments as texts ("%%" is a percent sign); any other conversion is left
// as written, so a text from the data files never reads past or misreads
// its arguments.
std::string FormatArgs(const std::string& format, const std::vector<std::string>& args)
{
    std::string out;
    auto next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        // A percent sign that ends the text has nothing after it and is copied as it is.
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            // Once the arguments run out, further placeholders stay visible: "%d/%d" with the
            // single argument 3 gives "3/%d".
            if ((format[i + 1] == 'd' || format[i + 1] == 's') && next != args.end()) {
                // The inserted argument is not scanned again, so a percent sign inside it stays
                // plain text.
                out += *next++;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

bool Open(const std::string& text, void (*confirm)(void*), int kind, void* data)
{
    zvDialogBox* box = zvDialogBox::create();
    return box && box->init_data2(text.c_str(), confirm, kind, kDialogTextSize, data, nullptr);
}

} // namespace

ZV_DB_PlayerBasePk* Record() { return PlayerDataBase::CreateSingleInstance()->m_player.get(); }

BattleFeild* View() { return g_pBattleFeildScene ? g_pBattleFeildScene->GetBattleFeild() : nullptr; }

CitySceneUI* CurrentCity()
{
    return g_pBattleFeildScene ? dynamic_cast<CitySceneUI*>(g_pBattleFeildScene->GetCityScene()) : nullptr;
}

// Compares addresses and never reads through layer, so a stale pointer can be passed in. The
// caller must have handed the dialog the CitySceneUI pointer itself for the addresses to match.
CitySceneUI* LiveCity(void* layer)
{
    CitySceneUI* city = CurrentCity();
    return layer && static_cast<void*>(city) == layer ? city : nullptr;
}

void SendAccount(int16_t id, const void* body, int len, bool encrypted)
{
    ZuvaPacket pk;
    pk.set_msg_type(id);
    // A null or empty body sends a request that consists of its type alone, as the crystal draws
    // do.
    if (body && len > 0)
        pk.set(body, len);
    // Encryption comes after the body is set, because it has to work on the finished contents.
    if (encrypted)
        pk.xxtea_en();
    ClientProcessor::GetInstance()->send_msg(&pk);
}

void UploadMoney()
{
    const ZV_DB_PlayerBasePk* record = Record();
    if (!record)
        return;
    const int32_t body[2] = {record->nCooza, record->nJunka};
    SendAccount(ZV_ACC_SAVE_MONEY, body, int(sizeof body), true);
}

void UploadShops()
{
    const ZV_DB_PlayerBasePk* record = Record();
    if (!record)
        return;
    std::vector<uint8_t> body(4 + sizeof record->shops);
    // Widened into a local first, so that memcpy reads four valid bytes whatever the width of the
    // record's field. The shops then start at offset 4.
    const int32_t count = record->nShopFlashCount;
    std::memcpy(body.data(), &count, 4);
    std::memcpy(body.data() + 4, record->shops, sizeof record->shops);
    SendAccount(ZV_ACC_SAVE_SHOPS, body.data(), int(body.size()), true);
}

bool Ask(const std::string& text, void (*confirm)(void*), void* data)
{
    return Open(text, confirm, zvDialogBox::kTwoButtons, data);
}

// Has no confirm function and no data, so closing this dialog calls nothing back.
bool Tell(const std::string& text) { return Open(text, nullptr, 1, nullptr); }

std::string ChatFormat(int chat, int a) { return FormatArgs(ZVChatText(chat), {std::to_string(a)}); }

std::string ChatFormat(int chat, int a, int b)
{
    return FormatArgs(ZVChatText(chat), {std::to_string(a), std::to_string(b)});
}

std::string ChatFormatText(int chat, const std::string& a) { return FormatArgs(ZVChatText(chat), {a}); }

void SetShadowText(zvengine::Node* parent, const char* name, const std::string& text)
{
    // A missing parent, a missing child and a child that is not a Text all end in null and leave
    // the panel as it is.
    auto* label = parent ? dynamic_cast<zvengine::Text*>(parent->getChildByName(name)) : nullptr;
    if (!label)
        return;
    label->setString(text);
    label->enableShadow(kShadowColor, kShadowOffset);
}

} // namespace zvcitycommerce
