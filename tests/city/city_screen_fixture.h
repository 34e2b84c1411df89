#pragma once

// The city screen as the game makes it: the real battle scene with the
// city screen's maker installed, given a snapshot of the city map 1000
// (a city map of the sample tables), over the packed sample content.

#include "city/CitySceneUI.h"
#include "city/CitySceneUINames.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Events.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "ui/zvOperationMenu.h"
#include "ui/zvTag.h"
#include "tests/battle/battle_records_fixture.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace citytest {

constexpr int kCityMap = 1000;

class CityScreenTest : public battletest::BattleRecordsTest {
protected:
    void SetUp() override
    {
        CitySceneUI::InstallMaker();
        BattleRecordsTest::SetUp();
        store->m_player->nMapId = kCityMap;
        // The host's own start may be on a city map: every test builds its
        // city screen from its own record.
        Feed(BaseSnapshot());
        ZVSeamCalls().clear();
    }
    void TearDown() override
    {
        BattleRecordsTest::TearDown();
        ZVSetBattleUpperParts({});
    }

    // The scene enters the city map; its city screen, or null.
    CitySceneUI* EnterCity()
    {
        Feed(BaseSnapshot(kCityMap));
        return City();
    }
    CitySceneUI* City() const { return dynamic_cast<CitySceneUI*>(scene->GetCityScene()); }

    // A node by a path of the names tables ("#0" the first child; a scroll
    // view's children are in its inner container).
    static zvengine::Node* Find(zvengine::Node* root, std::string_view path)
    {
        zvengine::Node* node = root;
        while (node && !path.empty()) {
            const size_t slash = path.find('/');
            const std::string_view name = path.substr(0, slash);
            if (name == "#0")
                node = node->getChildren().empty() ? nullptr : node->getChildren().front();
            else if (auto* scroll = dynamic_cast<zvengine::ScrollView*>(node))
                node = scroll->getChildByName(name);
            else
                node = node->getChildByName(name);
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        }
        return node;
    }
    zvengine::Node* Root(CitySceneUI* city) const { return city->getChildren().front(); }

    // Touches the widget at its centre with nothing else shown around it:
    // every sibling of the widget's branch up to the scene is hidden for
    // the touch and shown again after it.
    void TouchAlone(zvengine::Widget* widget, bool release = true)
    {
        std::vector<std::pair<zvengine::Node*, bool>> saved;
        for (zvengine::Node* n = widget; n && n->getParent(); n = n->getParent())
            for (zvengine::Node* sibling : n->getParent()->getChildren()) {
                saved.emplace_back(sibling, sibling->isVisible());
                sibling->setVisible(sibling == n);
            }
        const bool enabled = widget->isEnabled();
        widget->setEnabled(true);
        const zvengine::Size size = widget->getContentSize();
        const zvengine::Vec2 at = widget->convertToWorldSpace({size.width / 2, size.height / 2});
        auto& events = director()->getEventDispatcher();
        events.dispatchTouch(zvengine::TouchPhase::Began, 1, at);
        if (release)
            events.dispatchTouch(zvengine::TouchPhase::Ended, 1, at);
        else
            events.dispatchTouch(zvengine::TouchPhase::Cancelled, 1, at);
        widget->setEnabled(enabled);
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            it->first->setVisible(it->second);
    }

    static zvengine::RecordingAudioBackend& Audio()
    {
        return *dynamic_cast<zvengine::RecordingAudioBackend*>(zvengine::AudioEngine::Instance()->backend());
    }
    // How often the file was started since the mark.
    static int Plays(const std::string& file, size_t from = 0)
    {
        int n = 0;
        const auto& calls = Audio().calls();
        for (size_t i = from; i < calls.size(); ++i)
            n += calls[i].op == zvengine::RecordingAudioBackend::Op::Play && calls[i].file == file;
        return n;
    }
};

} // namespace citytest
