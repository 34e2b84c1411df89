#pragma once

// "table/map_path.txt": the nodes of the world-map path graph. The two id
// lists are resolved into node links by InitLinkMaps after loading.

#include "data/ZVTableManagerBase.h"

#include <vector>

struct Table_BigMapPath {
    int m_nId = 0;
    std::vector<int> m_vLinkIds1; // 1: linked node ids (first list, the one the world map walks)
    std::vector<int> m_vLinkIds2; // 2: linked node ids (second list)
    int m_nMapId = 0;             // 3: map id of the mission door at this node (0 none)
    int m_nData4 = 0;             // 4

    // The nodes the two lists name, in list order; ids without a node are left out.
    std::vector<Table_BigMapPath*> m_vLinks1;
    std::vector<Table_BigMapPath*> m_vLinks2;
};

class BigMapPathTableManager final : public ZVTableManagerBase<Table_BigMapPath> {
    ZV_TABLE_SINGLETON(BigMapPathTableManager)
public:
    static constexpr int kHighestColumn = 4;

    bool SetData(void* record, int column, const char* text) override;

    // In id order the first node whose map id is mapId; null when none.
    Table_BigMapPath* GetDataByMapId(int mapId) const;
    // Refills every node's two link vectors from its id lists.
    void InitLinkMaps();
};
