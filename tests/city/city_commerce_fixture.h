#pragma once

// The city screen with its account requests captured: the account client
// is a recorder (for the screen and for the player store's uploads), the
// in-process host's refresh is noted in the same log, and the platform
// bridge is a recording Java side that declares the purchase and advert
// calls. Dialogs are found on the running scene.

#include "app/ClientProcessor.h"
#include "app/ZVAccountChannel.h"
#include "app/ZVDeviceSDKCom.h"
#include "engine/platform/RecordingJavaBridge.h"
#include "foundation/ZuvaPacket.h"
#include "foundation/zv_xxtea.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "tests/city/city_screen_fixture.h"
#include "ui/ZVEngineWidgets.h"
#include "ui/ZVUiClientLinks.h"
#include "ui/ZVWidgetLinks.h"
#include "ui/zvDialogBox.h"

#include <cstring>
#include <string>
#include <vector>

namespace citytest {

// One captured request or host refresh, in send order.
struct Sent {
    int type = 0; // -1: the host's UpdateGameBase
    std::vector<uint8_t> body;
    bool encrypted = false;
    std::vector<uint8_t> plain; // the body decrypted when it was encrypted
};

inline std::vector<Sent>& SentLog()
{
    static std::vector<Sent> log;
    return log;
}

class CommerceAccount final : public ClientProcessor {
public:
    void send_msg(ZuvaPacket* pk) override
    {
        Sent s;
        s.type = pk->get_msg_type();
        s.body.assign(pk->data(), pk->data() + pk->get_msg_len());
        // A body the channel documents as encrypted must decrypt with the
        // packet key; it then counts as sent encrypted.
        const ZVAccountMsgInfo* info = ZVAccountMsg(s.type);
        ZuvaPacket copy;
        copy.set(s.body.data(), int(s.body.size()));
        if (info && info->encrypted && !s.body.empty() && copy.xxtea_de()) {
            s.encrypted = true;
            s.plain.assign(copy.data(), copy.data() + copy.get_msg_len());
        } else {
            s.plain = s.body;
        }
        SentLog().push_back(std::move(s));
    }
};

class CapturingHost final : public ZVBattleHostLink {
public:
    bool InitListien(int) override { return true; }
    bool StartBattleFeild(int, bt_map_levelhard) override { return true; }
    void UpdateGameBase() override { SentLog().push_back({-1, {}, false, {}}); }
};

class CommerceTest : public CityScreenTest {
protected:
    void SetUp() override
    {
        CityScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        SentLog().clear();
        delete ClientProcessor::m_pClientProcessor;
        account = new CommerceAccount;
        ClientProcessor::m_pClientProcessor = account;
        account->SetDataBase(store);
        account->SetLinks(ZVShell().clients);
        ZVPlayerLinks links = store->GetLinks();
        links.account = account;
        links.host = &m_Host;
        store->SetLinks(links);
        // Icons get their buttons and the panels their sounds as in the game.
        m_SavedWidgets = ZVGetWidgetLinks();
        ZVWidgetLinks widgets = m_SavedWidgets;
        widgets.button = &m_Buttons;
        widgets.sound = &m_Sound;
        ZVSetWidgetLinks(widgets);
        ZVDeviceSDKCom::SetBridge(&bridge);
        bridge.addMethod(ZVDeviceSDKCom::kJavaClass, "c2j_recharge",
                         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
        bridge.addMethod(ZVDeviceSDKCom::kJavaClass, "doGuangGao", "(III)V");
        city = EnterCity();
        ASSERT_NE(city, nullptr);
        record = store->m_player.get();
        SentLog().clear();
        dialogsBefore = Dialogs().size();
    }
    void TearDown() override
    {
        ZVDeviceSDKCom::SetBridge(nullptr);
        ZVSetWidgetLinks(m_SavedWidgets);
        CityScreenTest::TearDown();
    }

    // The requests of one type, in order; and every type in order.
    static std::vector<Sent> Of(int type)
    {
        std::vector<Sent> out;
        for (const Sent& s : SentLog())
            if (s.type == type)
                out.push_back(s);
        return out;
    }
    static std::vector<int> Types()
    {
        std::vector<int> out;
        for (const Sent& s : SentLog())
            out.push_back(s.type);
        return out;
    }
    static int32_t IntAt(const std::vector<uint8_t>& body, size_t at)
    {
        int32_t v = 0;
        if (at + 4 <= body.size())
            std::memcpy(&v, body.data() + at, 4);
        return v;
    }

    // The dialog opened last since the test's start, or null.
    zvDialogBox* NewDialog() const
    {
        auto all = Dialogs();
        return all.size() > dialogsBefore ? all.back() : nullptr;
    }
    static std::string TextOf(zvDialogBox* d) { return d && d->getText() ? d->getText()->getString() : ""; }
    // Closes every open dialog without its action.
    void DropDialogs()
    {
        for (zvDialogBox* d : Dialogs())
            d->removeFromParent();
        dialogsBefore = 0;
    }

    zvengine::Node* Panel(const char* path) const { return Find(Root(city), path); }
    zvengine::Widget* WidgetAt(const char* path) const { return dynamic_cast<zvengine::Widget*>(Panel(path)); }
    static std::string TextAt(zvengine::Node* parent, const char* name)
    {
        auto* t = parent ? dynamic_cast<zvengine::Text*>(parent->getChildByName(name)) : nullptr;
        return t ? t->getString() : "<none>";
    }

    CommerceAccount* account = nullptr;
    zvengine::RecordingJavaBridge bridge;
    CitySceneUI* city = nullptr;
    ZV_DB_PlayerBasePk* record = nullptr;
    size_t dialogsBefore = 0;

private:
    CapturingHost m_Host;
    ZVEngineButtonMaker m_Buttons;
    ZVSoundPlayer m_Sound;
    ZVWidgetLinks m_SavedWidgets;
};

} // namespace citytest
