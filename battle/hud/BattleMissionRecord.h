#pragma once

#include "engine/core/EngineObject.h"

#include <cstdint>

namespace zvengine {
class Node;
}

// The battle-end result panel, held by value in the battle scene and bound
// to the layout node "BattleMissionRecord" when the scene is built. Here
// are the binding, the visibility and the teardown the scene uses.
class BattleMissionRecord {
public:
    void init_data(zvengine::Node* layout);
    void setVisible(bool visible);
    bool isVisible() const;
    void Release();

    zvengine::Node* GetLayout() const { return m_pLayout.get(); }
    // Shows the panel as a won (1) or lost (0) battle; a stand-in until the
    // panel's screen lands (BattleMissionRecord_seams.cpp).
    void SetWinOrLose(int win);

    // The battle save's mission block (112 bytes from byte 1384), copied in
    // before the panel shows the mission progress.
    uint8_t missionData[112] = {};

private:
    zvengine::RefPtr<zvengine::Node> m_pLayout;
};
