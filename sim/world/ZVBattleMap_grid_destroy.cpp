#include "sim/world/ZVBattleMap.h"

#include "data/zv_ground_rules.h"

namespace {

constexpr int kDelayedBlastTile = 105;
constexpr int kExplosiveUpperTile = 89;
constexpr int kExplosiveWeapon = 67;

} // namespace

// A tile loses one step of its destruction chain per point of power: metal
// only burns (one step, for burnable metal under fire), fire burns any
// burnable tile one step, every other tile needs some power.
int ZVBattleMap::DestroyGrid(int power, const ZVPoint& cell, int layer, ZVTankShp* owner, bt_damage_type type)
{
    const int tile = layer == 1 ? GetMapTileId(cell) : (layer == 2 ? GetMapTileId2(cell) : 0);
    if (tile == 0)
        return 0;
    const bool burning = type == bt_damage_burn && zv_grd_is_canBurn(tile);
    if (zv_grd_is_metal(tile))
        power = burning ? 1 : 0;
    else if (burning)
        power = 1;
    if (power <= 0)
        return 0;

    int changes = 0;
    int a = tile;
    for (int i = 0; i < power; ++i) {
        const int b = zv_grd_get_destroy_change(a, 0);
        if (b != a)
            ++changes;
        a = b;
        if (b == 0)
            break;
    }
    if (changes == 0)
        return 0;
    SetMapTileIdToClient(cell.x, cell.y, layer, uint8_t(a), true, type);
    if (a == kDelayedBlastTile)
        TouchChaObjEvent(cell.x, cell.y);
    if (IsFree())
        return changes;
    if (layer == 2 && tile == kExplosiveUpperTile) {
        TouchExplodeObjEvent(kExplosiveWeapon, cell.x, cell.y, owner, true);
        if (IsFree())
            return changes;
    }
    if (layer == 2 && a == 0 && GetCollisionTiled(ctt_building, cell))
        TriggleRelease(GetBuildingByPosition(cell.x, cell.y));
    return changes;
}
