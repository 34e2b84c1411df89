#pragma once

#include "app/ZVBattlePanelLinks.h"
#include "engine/core/Node.h"

#include <string>
#include <utility>
#include <vector>

// The settings and LAN dialog of the battle scene, added at z-order 10 and
// hidden until the settings button opens it. Here are the set-up the scene
// makes and the LAN host list the scanner fills.
class zvSettingBox : public zvengine::Node, public ZVSettingBoxLink {
public:
    static zvSettingBox* create();
    const char* kindName() const override { return "zvSettingBox"; }

    bool init_data();

    // ZVSettingBoxLink
    void addObjectToLANList(const std::string& address, const std::string& name) override
    {
        m_LanHosts.emplace_back(address, name);
    }
    const std::vector<std::pair<std::string, std::string>>& GetLANList() const { return m_LanHosts; }

private:
    std::vector<std::pair<std::string, std::string>> m_LanHosts;
};
