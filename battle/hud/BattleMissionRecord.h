#pragma once

#include "engine/core/EngineObject.h"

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

private:
    zvengine::RefPtr<zvengine::Node> m_pLayout;
};
