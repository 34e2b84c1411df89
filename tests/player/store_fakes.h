/*
 * Supplies in-memory substitutes for the links a PlayerDataBase works through, and a bundle that
 * builds a store already wired to them. Links that perform an action write a line of text to the
 * shared log, and those that send packets also keep a copy of the packet. The user defaults port
 * keeps values in maps and counts flushes without touching the log. Results that steer the store,
 * such as whether listening or connecting succeeds, are public fields that a test sets beforehand.
 */
#pragma once

// Recording stand-ins for what the data store calls above the player layer.
// Every call is appended to one shared log, so a test can check the order of
// calls across the links as well as their arguments.

#include "foundation/ZuvaPacket.h"
#include "player/PlayerDataBase.h"
#include "player/ZVPlayerLinks.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace storetest {

using CallLog = std::vector<std::string>;

// One sent packet: its type and its body as it was handed over.
struct SentPacket {
    int type = 0;
    std::vector<uint8_t> body;
};

// Copies the body bytes out, so the result stays valid after the packet is reused or destroyed.
// The packet must not be null; a length of 0 gives an empty body.
inline SentPacket Capture(ZuvaPacket* pk)
{
    SentPacket sent;
    sent.type = pk->get_msg_type();
    sent.body.assign(pk->data(), pk->data() + pk->get_msg_len());
    return sent;
}

// Booleans and integers share one map, so a key written as true reads back as integer 1, and a
// stored 5 reads as true. Strings and byte blocks have maps of their own, so one key can hold a
// separate value in each.
class FakeUserDefaults final : public ZVUserDefaultsPort {
public:
    bool getBoolForKey(const std::string& key, bool def) const override
    {
        auto it = ints.find(key);
        return it == ints.end() ? def : it->second != 0;
    }
    int getIntegerForKey(const std::string& key, int def) const override
    {
        auto it = ints.find(key);
        return it == ints.end() ? def : it->second;
    }
    std::string getStringForKey(const std::string& key, const std::string& def) const override
    {
        auto it = strings.find(key);
        return it == strings.end() ? def : it->second;
    }
    // There is no default here, so a missing key and a stored empty block look the same to the
    // caller.
    std::vector<uint8_t> getDataForKey(const std::string& key) const override
    {
        auto it = data.find(key);
        return it == data.end() ? std::vector<uint8_t>{} : it->second;
    }
    void setBoolForKey(const std::string& key, bool v) override { ints[key] = v ? 1 : 0; }
    void setIntegerForKey(const std::string& key, int v) override { ints[key] = v; }
    void setStringForKey(const std::string& key, const std::string& v) override { strings[key] = v; }
    void setDataForKey(const std::string& key, const void* bytes, size_t len) override
    {
        const uint8_t* p = static_cast<const uint8_t*>(bytes);
        // Assigning replaces the old block whole, so a shorter write leaves no tail of the earlier
        // one.
        data[key].assign(p, p + len);
    }
    // Writes already took effect in the maps; the count lets a test see that a flush was
    // requested.
    bool flush() override
    {
        ++flushes;
        return true;
    }

    std::map<std::string, int> ints;
    std::map<std::string, std::string> strings;
    std::map<std::string, std::vector<uint8_t>> data;
    int flushes = 0;
};

class RecordingAccountLink final : public ZVAccountLink {
public:
    explicit RecordingAccountLink(CallLog& log) : m_log(log) {}
    void send_msg(ZuvaPacket* pk) override
    {
        m_log.push_back("account.send_msg " + std::to_string(pk->get_msg_type()));
        sent.push_back(Capture(pk));
    }
    std::vector<SentPacket> sent;

private:
    CallLog& m_log;
};

// Calls are logged even when the matching field makes them fail, so a test can check both the
// attempt and what follows a failure.
class FakeBattleHost final : public ZVBattleHostLink {
public:
    explicit FakeBattleHost(CallLog& log) : m_log(log) {}
    bool InitListien(int port) override
    {
        m_log.push_back("host.InitListien " + std::to_string(port));
        return listenOk;
    }
    bool StartBattleFeild(int mapId, bt_map_levelhard levelHard) override
    {
        m_log.push_back("host.StartBattleFeild " + std::to_string(mapId) + " " + std::to_string(int(levelHard)));
        return startOk;
    }
    void UpdateGameBase() override { m_log.push_back("host.UpdateGameBase"); }

    bool listenOk = true;
    bool startOk = true;

private:
    CallLog& m_log;
};

// The two queries are not logged, so extra calls to them do not disturb an expected order of
// actions.
class FakeBattleScene final : public ZVBattleSceneLink {
public:
    explicit FakeBattleScene(CallLog& log) : m_log(log) {}
    bool HasBattleScene() const override { return hasScene; }
    void ReleaseBattleView() override { m_log.push_back("scene.ReleaseBattleView"); }
    bool IsLocalHost() const override { return localHost; }
    void SetLocalHost(bool local) override
    {
        m_log.push_back(std::string("scene.SetLocalHost ") + (local ? "1" : "0"));
        // Kept so that later IsLocalHost calls answer with the value just set.
        localHost = local;
    }

    bool hasScene = true;
    bool localHost = false;

private:
    CallLog& m_log;
};

// Sending does not depend on the connection result: packets are recorded even with connectOk set
// to false.
class FakeBattleClient final : public ZVBattleClientLink {
public:
    explicit FakeBattleClient(CallLog& log) : m_log(log) {}
    bool ConnectToServer() override
    {
        m_log.push_back("client.ConnectToServer");
        return connectOk;
    }
    void send_msg(ZuvaPacket* pk) override
    {
        m_log.push_back("client.send_msg " + std::to_string(pk->get_msg_type()));
        sent.push_back(Capture(pk));
    }

    bool connectOk = true;
    std::vector<SentPacket> sent;

private:
    CallLog& m_log;
};

class RecordingDialog final : public ZVDialogLink {
public:
    explicit RecordingDialog(CallLog& log) : m_log(log) {}
    // The text is joined to a string, so it must not be null.
    void ShowOneButtonDialog(const char* text) override { m_log.push_back(std::string("dialog ") + text); }

private:
    CallLog& m_log;
};

class RecordingMusic final : public ZVMusicLink {
public:
    explicit RecordingMusic(CallLog& log) : m_log(log) {}
    void setVolume(int id, float volume) override
    {
        // std::to_string writes a float with six decimals, so id 12 at volume 0.5 logs
        // "music.setVolume 12 0.500000".
        m_log.push_back("music.setVolume " + std::to_string(id) + " " + std::to_string(volume));
    }
    void resume(int id) override { m_log.push_back("music.resume " + std::to_string(id)); }
    void pause(int id) override { m_log.push_back("music.pause " + std::to_string(id)); }

private:
    CallLog& m_log;
};

// A store of its own (the single instance is left alone) wired to a full set
// of recording links.
struct WiredStore {
    // The links refer to members of this same object, so it must stay where it was built; after a
    // move they would still refer to the old log.
    WiredStore()
        : account(log), host(log), scene(log), client(log), dialog(log), music(log),
          store(std::make_unique<PlayerDataBase>())
    {
        ZVPlayerLinks links;
        links.userDefaults = &defaults;
        links.account = &account;
        links.host = &host;
        links.scene = &scene;
        links.battleClient = &client;
        links.dialog = &dialog;
        links.music = &music;
        store->SetLinks(links);
    }

    // Declared first so that it is built before the links that refer to it and destroyed after
    // them.
    CallLog log;
    FakeUserDefaults defaults;
    RecordingAccountLink account;
    FakeBattleHost host;
    FakeBattleScene scene;
    FakeBattleClient client;
    RecordingDialog dialog;
    RecordingMusic music;
    // Declared last so that the store is destroyed first, while its links still exist.
    std::unique_ptr<PlayerDataBase> store;
};

} // namespace storetest
