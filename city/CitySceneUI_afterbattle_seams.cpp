#include "city/CitySceneUI.h"

#include "foundation/zv_seam_log.h"

// Stand-in of the new-tank form's store offer view: the base panel's store
// offer (`BattleStoreObject`) is built beside this screen. Its body, once
// the store is in: create a `BattleStoreObject`, add it to parent, run
// `init_data(code, generation, 1, false, false)` and `SetVisibleJunka(false)`.

void CitySceneUI::AddNewTankView(zvengine::Node* parent, int code, int generation)
{
    ZVSeamCall("CitySceneUI::AddNewTankView %d %d", code, generation);
    if (zvengine::Node* view = parent ? zvengine::Node::create() : nullptr)
        parent->addChild(view, 0, "BattleStoreObject");
}
