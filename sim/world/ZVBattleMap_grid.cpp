/*
 * Stores the map's two tile layers and its packed collision bits, and reports tile changes to the
 * clients. Cell access is bounds-checked first: tile reads outside the map give kOffMapTile,
 * collision reads give false, and writes are dropped. A plain tile setter stores the value and
 * informs the path data through PathTileChanged. SetMapTileIdToClient goes through those setters
 * and then sends an event by way of AppendAction, which hands it to the battlefield.
 */
#include "sim/world/ZVBattleMap.h"

#include "data/zv_ground_rules.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/world/ZVCollisionEventPk.h"

namespace {

// The upper tile that a separating ground tile shows beside water walls.
constexpr uint8_t kWaterWallTile = 71;

} // namespace

// True means outside. Width and height are exclusive limits: with a width of 40, x = 39 is inside
// and x = 40 is not.
bool ZVBattleMap::CheckGrdAmbit(int x, int y) const
{
    return x < 0 || x >= m_nWidth || y < 0 || y >= m_nHeight;
}

// The upper limits come first, so on a map of width 0 the x pulled down to -1 is still raised to
// 0. The result tells whether either coordinate moved.
bool ZVBattleMap::ClampGrdAmbit(int& x, int& y) const
{
    bool changed = false;
    if (x >= m_nWidth) {
        x = m_nWidth - 1;
        changed = true;
    }
    if (y >= m_nHeight) {
        y = m_nHeight - 1;
        changed = true;
    }
    if (x < 0) {
        x = 0;
        changed = true;
    }
    if (y < 0) {
        y = 0;
        changed = true;
    }
    return changed;
}

uint8_t ZVBattleMap::GetMapTileId(int x, int y) const
{
    if (CheckGrdAmbit(x, y))
        return kOffMapTile;
    // The second limit protects the fixed array when width and height describe more than kMaxCells
    // cells.
    int index = GetMapTilePos(x, y);
    return index < kMaxCells ? m_btGround[index] : kOffMapTile;
}

uint8_t ZVBattleMap::GetMapTileId2(int x, int y) const
{
    if (CheckGrdAmbit(x, y))
        return kOffMapTile;
    int index = GetMapTilePos(x, y);
    return index < kMaxCells ? m_btUpper[index] : kOffMapTile;
}

void ZVBattleMap::SetMapTileId(int x, int y, uint8_t tile)
{
    if (CheckGrdAmbit(x, y))
        return;
    int index = GetMapTilePos(x, y);
    if (index < kMaxCells) {
        m_btGround[index] = tile;
        // The path data hears of the write only when a cell was really stored, even if the tile is
        // the same as before.
        PathTileChanged(x, y);
    }
}

void ZVBattleMap::SetMapTileId2(int x, int y, uint8_t tile)
{
    if (CheckGrdAmbit(x, y))
        return;
    int index = GetMapTilePos(x, y);
    if (index < kMaxCells) {
        m_btUpper[index] = tile;
        PathTileChanged(x, y);
    }
}

// Without a battlefield the tile is not stored either, unlike in SetMapTileId and SetMapTileId2.
// With notify false, layers 1 and 2 are still stored but no event goes out.
void ZVBattleMap::SetMapTileIdToClient(int x, int y, int layer, uint8_t tile, bool notify, bt_damage_type damage)
{
    if (!m_pBattleFeild)
        return;
    if (layer == 1) {
        // Nothing changes outside the map, so the clients are not told either.
        if (CheckGrdAmbit(x, y))
            return;
        SetMapTileId(x, y, tile);
        if (notify)
            SendMapTileToClient(x, y, 1, tile, damage);
        return;
    }
    if (layer == 2) {
        if (CheckGrdAmbit(x, y))
            return;
        SetMapTileId2(x, y, tile);
        if (!notify)
            return;
        uint8_t shown = tile;
        // A removed upper tile on a separating ground shows the water wall
        // when one stands beside it; the map itself keeps 0.
        if (tile == 0 && zv_grd_is_separate(GetMapTileId(x, y))) {
            if (GetMapTileId2(x - 1, y) == kWaterWallTile || GetMapTileId2(x + 1, y) == kWaterWallTile ||
                GetMapTileId2(x, y + 1) == kWaterWallTile || GetMapTileId2(x, y - 1) == kWaterWallTile)
                shown = kWaterWallTile;
        }
        SendMapTileToClient(x, y, 2, shown, damage);
        return;
    }
    // Other layer numbers have no tile array here, so they store nothing and only pass the event
    // on.
    if (notify)
        SendMapTileToClient(x, y, layer, tile, damage);
}

// Sends only; the caller stores the tile beforehand.
void ZVBattleMap::SendMapTileToClient(int x, int y, int layer, uint8_t tile, bt_damage_type damage)
{
    if (!m_pBattleFeild)
        return;
    ZVCollisionEventPk event = ZVMakeCollisionEvent(GetMapId(), bce_barrier, x, y, layer, tile, damage);
    AppendAction(battle_bullet_collision_event, &event, sizeof(event));
}

// Finds the byte and bit of a cell in one layer; both outputs stay unset when it returns false.
// Layer 2 at index 19 lies in group 2, so byte is 7 * 2 + 2 = 16 and mask is 1 << 3 = 8. An eighth
// layer would need a wider stride, or it would land in the next group's first byte.
bool ZVBattleMap::CollisionBit(CollisionTiledType layer, int x, int y, int& byte, uint8_t& mask) const
{
    if (layer < 0 || layer >= ctt_count || CheckGrdAmbit(x, y))
        return false;
    int index = GetMapTilePos(x, y);
    if (index < 0 || index >= kMaxCells)
        return false;
    // 512 groups of 8 cells; group g owns bytes 7g .. 7g+6, one per layer.
    byte = 7 * (index / 8) + int(layer);
    mask = uint8_t(1u << (index % 8));
    return true;
}

bool ZVBattleMap::GetCollisionTiled(CollisionTiledType layer, int x, int y) const
{
    int byte;
    uint8_t mask;
    // The order matters: byte and mask may be read only after CollisionBit has succeeded.
    return CollisionBit(layer, x, y, byte, mask) && (m_btCollision[byte] & mask) != 0;
}

void ZVBattleMap::SetCollisionTiled(CollisionTiledType layer, int x, int y, bool on)
{
    int byte;
    uint8_t mask;
    if (!CollisionBit(layer, x, y, byte, mask))
        return;
    // Eight cells share the byte, so only the bit in the mask may change.
    if (on)
        m_btCollision[byte] |= mask;
    else
        m_btCollision[byte] &= uint8_t(~mask);
}

void ZVBattleMap::AppendAction(int code, const void* record, int size)
{
    if (m_pBattleFeild)
        m_pBattleFeild->AppendAction(code, record, size);
}
