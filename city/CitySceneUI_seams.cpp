#include "city/CitySceneUI.h"

#include "foundation/zv_seam_log.h"

// Stand-ins of the city screen's panels that are built later: each notes
// its call (and the values that tell callers apart) and does nothing else.
// A panel's own file takes its bodies over and deletes them here.

using zvengine::EngineObject;
using zvengine::Node;
using zvengine::TextFieldEvent;
using zvengine::TouchEventType;

namespace {

// The clicked widget's name tells the bound buttons apart.
const char* SenderName(EngineObject* sender)
{
    auto* node = dynamic_cast<Node*>(sender);
    return node ? node->getName().c_str() : "";
}

} // namespace

// After-battle boxes.

// Stamina refill and bank.

// Shop.

// Crystal draws.

// Achievements and week gifts.

// Item level-up.

// Gem inlay.

// Decomposing and selling one item.

// Batch selling and decomposing.

// Appraisal and opening gift items.

// Best set and attachment unloading.

// Tank house and buying tanks by fragments.

// Tank skills.
