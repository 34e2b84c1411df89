// Gates and sluices of the map's script: buttons and plates switch the
// gates linked to them, powered plates follow the power lines, and a
// mission's sluices open while the others close.
#include "sim/world/ZVBattleMap.h"

#include "data/BuildingTableManager.h"

namespace {

// ProcessTriggleMovePush tests this against the kind column of the building row, not against the
// row's id.
constexpr int kPlateKind = 1;
// Both numbers are building rows and ground tiles at once: ProcessTriggleMovePush gives the same
// value to DoBuildingChange and to the tile of layer 1.
constexpr int kPlateOff = 88;
constexpr int kPlateOn = 179;
constexpr int kPowerQuery = 3;
// Gate pairs: the state a press gives, and the other one.
constexpr int kGateOpen = 76, kGateShut = 77;
constexpr int kWetGateOpen = 163, kWetGateShut = 164;
constexpr int kSluiceOpen = 157, kSluiceShut = 158;

constexpr int kRuns[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}; // right, left, down, up

} // namespace

// A red button carries the state it asks for in data2, where 1 means on.
void ZVBattleMap::ProcessRedButton(ZVBtObjectShp* button)
{
    if (button)
        ProcessGreenButton(button, button->data2 == 1);
}

void ZVBattleMap::ProcessGreenButton(ZVBtObjectShp* button, bool on)
{
    if (!button || !m_pBattleFeild)
        return;
    if (const int steps = button->m_nNextActiveIdx; steps != 0) {
        // The count is cleared before the call, so a press of this button reached from inside it
        // finds 0 and does not advance the objects again.
        button->m_nNextActiveIdx = 0;
        DoNextActiveIdxToAllObject(steps);
        if (IsFree())
            return;
    }
    for (ZVEventObjectShp* e : m_EventObjs) {
        // An event with value1 0 answers to any button, others only to a button with the same
        // data1.
        if (e->value1 != 0 && e->value1 != button->data1)
            continue;
        int open = 0;
        int shut = 0;
        if (e->id == kGateOpen || e->id == kGateShut) {
            open = kGateOpen;
            shut = kGateShut;
        } else if (e->id == kWetGateOpen || e->id == kWetGateShut) {
            open = kWetGateOpen;
            shut = kWetGateShut;
        } else {
            continue;
        }
        // A gate that shows shut opens, whatever was asked.
        const int state = on || GetMapTileId(e->x, e->y) == shut ? open : shut;
        // With on set the pair ends open. Without it the press toggles: ground 77 gives 76, ground
        // 76 gives 77. Both ids of a pair pass the test above, so the gate stays reachable after
        // its id changes.
        e->id = state;
        DoSluiceGateWork(state, e->x, e->y, open, shut);
    }
}

// A plate changes only when its row disagrees with the power: row 88 with power becomes 179, row
// 179 without it becomes 88. Other combinations are skipped, so gates switch once per change of
// power and not on each run.
void ZVBattleMap::ProcessTriggleMovePush()
{
    if (!m_pBattleFeild)
        return;
    GetBuildingCount();
    for (auto it = m_Buildings.begin(); it != m_Buildings.end();) {
        ZVBtObjectShp* plate = *it++;
        if (plate->m_pBuilding->m_nKind != kPlateKind)
            continue;
        int found = 0;
        StartCastPowerLine(plate, kPowerQuery, &found, nullptr);
        const int row = plate->m_pBuilding->m_nId;
        int to = 0;
        if (found && row == kPlateOff)
            to = kPlateOn;
        else if (!found && row == kPlateOn)
            to = kPlateOff;
        if (to == 0)
            continue;
        DoBuildingChange(plate, to);
        if (IsFree())
            return;
        // A plate that loses power passes false, which toggles its gates rather than simply
        // shutting them.
        ProcessGreenButton(plate, to == kPlateOn);
        if (IsFree())
            return;
        SetMapTileIdToClient(plate->x, plate->y, 1, uint8_t(to), true, bt_damage_none);
    }
}

// Sets the gate's own cell, then walks outward in four straight runs until the gate area ends or
// another event object stands in the way.
void ZVBattleMap::DoSluiceGateWork(int newType, int x, int y, int a, int b)
{
    if (!m_pBattleFeild)
        return;
    const uint8_t tile = uint8_t(newType);
    if (GetMapTileId(x, y) != tile)
        SetMapTileIdToClient(x, y, 1, tile, true, bt_damage_none);
    for (const auto& [dx, dy] : kRuns) {
        for (int cx = x + dx, cy = y + dy;; cx += dx, cy += dy) {
            // Outside the map counts as outside the gate area.
            if (!GetCollisionTiled(ctt_gate, cx, cy) ||
                GetEventObjectByPosition(cx, cy, obj_map_event_none, 0))
                break;
            // Only cells showing the opposite state are rewritten, and the walk continues past the
            // others. The test holds for either order of a and b.
            const uint8_t ground = GetMapTileId(cx, cy);
            if ((ground == b && newType == a) || (ground == a && newType == b))
                SetMapTileIdToClient(cx, cy, 1, tile, true, bt_damage_none);
        }
    }
}

// Event ids stay untouched here, unlike in ProcessGreenButton, because DoSluiceClose needs them.
// For mission 3, a 158 event with value1 3 gets tile 157, and a 157 event with value1 5 gets tile
// 158.
void ZVBattleMap::DoSluice(int missionId)
{
    for (ZVEventObjectShp* e : m_EventObjs) {
        if (e->id == kSluiceShut && e->value1 == missionId)
            DoSluiceGateWork(kSluiceOpen, e->x, e->y, kSluiceOpen, kSluiceShut);
        else if (e->id == kSluiceOpen && e->value1 != missionId)
            DoSluiceGateWork(kSluiceShut, e->x, e->y, kSluiceShut, kSluiceOpen);
    }
}

// Reverses DoSluice: the same two groups of events get back the tile that their own id names.
void ZVBattleMap::DoSluiceClose(int missionId)
{
    for (ZVEventObjectShp* e : m_EventObjs) {
        if (e->id == kSluiceShut && e->value1 == missionId)
            DoSluiceGateWork(kSluiceShut, e->x, e->y, kSluiceShut, kSluiceOpen);
        else if (e->id == kSluiceOpen && e->value1 != missionId)
            DoSluiceGateWork(kSluiceOpen, e->x, e->y, kSluiceOpen, kSluiceShut);
    }
}
