#pragma once

#include "engine/core/Node.h"
#include "engine/render/Sprite.h"
#include "sim/world/zv_sim_types.h"

#include <cstdint>

// The view of one map event object of the host (a kind at a cell). Only
// shield events (kind 2) have a look of their own, a looping effect; the
// lattice map places, lists and removes the view.
class ZVEventObject : public zvengine::Node {
public:
    static constexpr const char* kShieldFrames = "effect25_";
    static constexpr int kShieldFrameCount = 9;
    static constexpr float kShieldFrameDelay = 0.1f;

    static ZVEventObject* create();
    const char* kindName() const override { return "ZVEventObject"; }

    virtual bool init_data(obj_map_event kind, int x, int y);
    void Release();

    int32_t nCellX = 0, nCellY = 0;
    obj_map_event nEventKind = obj_map_event_none;
    zvengine::RefPtr<zvengine::Sprite> pEffectSprite;

protected:
    ~ZVEventObject() override;
};
