#pragma once

// A city screen layer for the battle scene's tests: an empty node that the
// scene adds while the map is a city map, with no panels. Installed as the
// scene's city-screen maker for the fake's lifetime; the scene takes the
// layer when the host's snapshot shows a city map.

#include "battle/scene/ZVBattleUpperParts.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

#include <vector>

namespace battletest {

class CityLayerFake final : public ZVCityScreenLayer {
public:
    CityLayerFake()
    {
        ZVBattleUpperParts parts;
        parts.makeCityScreen = [this]() -> ZVCityScreenLayer* { return this; };
        ZVSetBattleUpperParts(parts);
    }
    ~CityLayerFake() override { ZVSetBattleUpperParts({}); }
    CityLayerFake(const CityLayerFake&) = delete;
    CityLayerFake& operator=(const CityLayerFake&) = delete;

    zvengine::Node* asNode() override { return m_pNode.get(); }
    bool isUIopen() const override { return false; }
    void Release() override { ++releases; }
    void EnterCityScene(bool instant, bool force) override { enters.push_back(int(instant) * 2 + int(force)); }
    void OutCityScene(bool instant, bool force) override { outs.push_back(int(instant) * 2 + int(force)); }
    bool CheckLevelOrTankUpdate() override
    {
        ++levelChecks;
        return false;
    }

    void SetTiLi(int) override {}
    void SetPendingAdvert(int) override {}
    void SetCooza(int, bool) override {}
    void SetJunka(int, bool) override {}
    void SetShuiJingCount(int) override {}
    void UpdateInitMoney() override {}
    void UpdateMyCostMoney() override {}
    void SetVisible(bool) override {}
    void openAchiveBox() override {}
    void openPlayerInfoBox(ZV_DB_GhstPlayerBasePk*) override {}
    void openGiftBox(ZV_RewardBase*, int) override {}
    void giftShuiJing() override {}
    void updateTopBox(ZV_DB_TopPlayer*) override {}
    void updateMailBox() override {}
    void updateFriendsBox() override {}
    void updateBankBoxInfo() override {}
    void updateWeekGiftPro() override {}
    void CheckBtEndTankGet() override {}
    void openMapLayout() override {}
    void ret_selectTankBest(int, int) override {}
    void stopActionByTag(int) override {}
    bool IsPanelVisible(Panel) const override { return false; }
    void ShowLikeButton(bool) override {}
    void SetProfileLikeText(const char*) override {}
    void HideWeekGiftMissionPrize(int) override {}

    int releases = 0;
    // The overlay switch's flags per call: instant x 2 + force.
    std::vector<int> enters, outs;
    int levelChecks = 0;

private:
    zvengine::RefPtr<zvengine::Node> m_pNode{zvengine::Layer::create()};
};

} // namespace battletest
