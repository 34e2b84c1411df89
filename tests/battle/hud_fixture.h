/*
 * Sets up a battle scene with tanks and gives tests short ways to its info bar, the requests sent
 * and the sounds played. SetUp saves the console flags and map type of the shared table row before
 * the scene is entered, and TearDown writes them back, so a test can change the row freely. The
 * request recorder lives from the end of SetUp to the start of TearDown.
 */
#pragma once

// The battle scene with the own tank and another player's tank on map
// 2001, every battle request recorded, sounds recorded (no sound files
// exist), and the map row's console flags set per test.

#include "data/MapInfoTableManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/ui/Button.h"
#include "tests/battle/battle_records_fixture.h"
#include "tests/battle/scene_requests.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace battletest {

class HudTest : public BattleRecordsTest {
protected:
    void SetUp() override
    {
        BattleRecordsTest::SetUp();
        if (auto* backend = Audio())
            backend->setPlaysMissingFiles(true);
        row = MapInfoTableManager::GetInstance()->GetDataById(kRecordsMap);
        // A failed check leaves SetUp at once with nothing saved, which is why TearDown tests row
        // before writing it back.
        ASSERT_NE(row, nullptr);
        std::memcpy(savedConsole, row->m_nConsole, sizeof savedConsole);
        savedMode = row->m_nMapType;
        EnterWithTanks();
        requests = std::make_unique<RecordRequests>();
    }
    void TearDown() override
    {
        requests.reset();
        if (row) {
            std::memcpy(row->m_nConsole, savedConsole, sizeof savedConsole);
            row->m_nMapType = savedMode;
        }
        BattleRecordsTest::TearDown();
    }
    // Clears all flags before setting the listed ones, so calls don't add up: Console({0}) and
    // then Console({2}) leaves just index 2 set. The indexes are not range checked.
    void Console(std::initializer_list<int> flags)
    {
        std::memset(row->m_nConsole, 0, sizeof row->m_nConsole);
        for (int f : flags)
            row->m_nConsole[f] = 1;
    }
    // Null when the engine runs another kind of backend; callers test for it, and then no plays
    // are found and clearing does nothing.
    static zvengine::RecordingAudioBackend* Audio()
    {
        return dynamic_cast<zvengine::RecordingAudioBackend*>(zvengine::AudioEngine::Instance()->backend());
    }
    // The sounds played (once or looped), in order.
    static std::vector<zvengine::RecordingAudioBackend::Call> Plays()
    {
        std::vector<zvengine::RecordingAudioBackend::Call> out;
        if (auto* backend = Audio())
            for (const auto& c : backend->calls())
                if (c.op == zvengine::RecordingAudioBackend::Op::Play)
                    out.push_back(c);
        return out;
    }
    static int Played(const std::string& file)
    {
        // Loops count like single plays, and the file name must match exactly.
        const auto p = Plays();
        return int(std::count_if(p.begin(), p.end(), [&](const auto& c) { return c.file == file; }));
    }
    static void ClearSounds()
    {
        if (auto* backend = Audio())
            backend->clear();
    }
    static std::vector<Request> Sent(int type) { return RecordRequests::OfType(type); }
    BattleTankInfoBar& bar() const { return scene->GetTankInfoBar(); }
    zvengine::Button* skill(int n) const { return bar().GetSkillButton(n); }

    Table_MapInfo* row = nullptr;
    std::unique_ptr<RecordRequests> requests;

private:
    uint8_t savedConsole[Table_MapInfo::map_console_count] = {};
    int savedMode = 0;
};

} // namespace battletest
