/*
 * Answers movement, bullet and destruction questions about a ground type from its terrain row. The
 * public functions fetch the row through Row, or through RowOfObject when type 0 must count as
 * empty ground, and then test one or two columns. An unknown type, or any type before the terrain
 * table is loaded, has no row and gets a fixed answer, mostly false or 0.
 */
#include "data/zv_ground_rules.h"

#include "data/TerrainTableManager.h"

namespace {

// Types the path search plans through although they block moves.
constexpr int kAstarPassA = 77;
constexpr int kAstarPassB = 101;
// Two-state tiles that swap when hit across them.
constexpr int kSwapVertA = 78;
constexpr int kSwapVertB = 79;
constexpr int kSwapHorzA = 80;
constexpr int kSwapHorzB = 81;

const Table_Terrain* Row(int type)
{
    return TerrainTableManager::GetInstance()->GetDataById(type);
}

// Rows of the rules that answer for type 0 themselves.
const Table_Terrain* RowOfObject(int type)
{
    return type == btgrd_none ? nullptr : Row(type);
}

// Modes 2..5 name the one direction 1..4 that they treat apart.
bool IsModeDirection(int mode, int direction)
{
    // Mode 2 names direction 1, and mode 5 names direction 4.
    return mode >= 2 && mode <= 5 && direction == mode - 1;
}

// Mode 0 never blocks, modes 2 to 5 block only their own direction, and any other value blocks
// all. Mode 3 thus stops direction 2 alone. With passesWater, a row marked as water does not block
// at all.
bool BlocksMove(const Table_Terrain* row, int direction, bool passesWater)
{
    if (!row)
        return false;
    int mode = row->m_nBlockMove;
    bool blocks = mode != 0 && (mode < 2 || mode > 5 || IsModeDirection(mode, direction));
    return blocks && !(passesWater && row->m_nWater != 0);
}

// Indexed by type; entry 0 is a filler, as the caller only looks up 1 to 15.
constexpr int kNightmareVariant[16] = {0, 16, 17, 19, 21, 22, 24, 26, 27, 29, 31, 32, 34, 36, 37, 39};

} // namespace

int zv_grd_get_layer(int type)
{
    const Table_Terrain* row = RowOfObject(type);
    return row ? row->m_nLayer : 0;
}

bool zv_grd_is_block_move(int type, int direction, bool passesWater)
{
    return BlocksMove(RowOfObject(type), direction, passesWater);
}

bool zv_grd_is_block_move_astart(int type, int direction, bool passesWater)
{
    // Tested before the table, so these two pass here even when zv_grd_is_block_move says they
    // block.
    if (type == kAstarPassA || type == kAstarPassB)
        return false;
    return BlocksMove(RowOfObject(type), direction, passesWater);
}

// An unknown type is closed to copters, although it does not block ground moves.
bool zv_grd_is_copter_move(int type)
{
    if (type == btgrd_none)
        return true;
    const Table_Terrain* row = Row(type);
    return row && row->m_nCopterMove != 0;
}

bool zv_grd_is_block_bullet(int type, int direction, bool onlyMetal)
{
    const Table_Terrain* row = RowOfObject(type);
    if (!row || (onlyMetal && row->m_nMetal == 0) || row->m_nBlockBullet == 0)
        return false;
    // The reverse of the move rule: mode 3 stops bullets from every direction except 2.
    return !IsModeDirection(row->m_nBlockBullet, direction);
}

int zv_grd_get_destroy_change(int type, int direction)
{
    if (type == btgrd_none)
        return btgrd_none;
    // Answered before the lookup, so a trigger area survives a hit whatever its row says.
    if (type == btgrd_trigger_area)
        return btgrd_trigger_area;
    const Table_Terrain* row = Row(type);
    if (!row)
        return btgrd_none;
    bool horizontalHit = direction == 2 || direction == 4;
    bool verticalHit = direction == 1 || direction == 3;
    // Type 78 hit in direction 1 or 3 becomes 79, and the reverse; a hit in direction 2 or 4 falls
    // through to the row's own change. A direction outside 1 to 4 swaps as well. The next pair
    // does the same with the directions exchanged.
    if ((type == kSwapVertA || type == kSwapVertB) && !horizontalHit)
        return type == kSwapVertA ? kSwapVertB : kSwapVertA;
    if ((type == kSwapHorzA || type == kSwapHorzB) && !verticalHit)
        return type == kSwapHorzA ? kSwapHorzB : kSwapHorzA;
    return row->m_nDestroyChange;
}

// One column holds both abilities, 1 for pushing and 2 for rolling, so no type has both.
bool zv_grd_can_push(int type)
{
    const Table_Terrain* row = RowOfObject(type);
    return row && row->m_nPush == 1;
}

bool zv_grd_can_rolling(int type)
{
    const Table_Terrain* row = RowOfObject(type);
    return row && row->m_nPush == 2;
}

bool zv_grd_is_block_push_roll(int type)
{
    // Uses Row directly, so a table row with id 0 would count here, unlike in the push and roll
    // tests above.
    const Table_Terrain* row = Row(type);
    return row && row->m_nBlockPushRoll != 0;
}

bool zv_grd_move_speeddown(int type)
{
    const Table_Terrain* row = RowOfObject(type);
    return row && row->m_nSpeedDown != 0;
}

bool zv_grd_is_metal(int type)
{
    const Table_Terrain* row = RowOfObject(type);
    return row && row->m_nMetal != 0;
}

bool zv_grd_is_water(int type)
{
    const Table_Terrain* row = RowOfObject(type);
    return row && row->m_nWater != 0;
}

int zv_grd_get_server_or_client(int type)
{
    const Table_Terrain* row = RowOfObject(type);
    return row ? row->m_nServerOrClient : 0;
}

bool zv_grd_is_block_move_ai_free(int type)
{
    const Table_Terrain* row = RowOfObject(type);
    return row && row->m_nBlockAIFree != 0;
}

int get_grd_powerlinetype(int type)
{
    const Table_Terrain* row = Row(type);
    return row ? row->m_nPowerLine : 0;
}

bool zv_grd_is_canBurn(int type)
{
    const Table_Terrain* row = Row(type);
    return row && row->m_nCanBurn != 0;
}

bool zv_grd_is_separate(int type)
{
    const Table_Terrain* row = Row(type);
    return row && row->m_nSeparateMove != 0;
}

// Applies only between empty ground and a type with a separate-move mode, in either order; two
// non-empty types give false. With mode 3, direction 1 gives true and direction 2 false; with mode
// 2 it is the other way round. Modes outside 2 to 5 separate in every direction.
bool zv_grd_is_separate_move(int typeA, int typeB, int direction)
{
    int mode = 0;
    const Table_Terrain* row = nullptr;
    if (typeA == btgrd_none && (row = Row(typeB)) && row->m_nSeparateMove != 0)
        mode = row->m_nSeparateMove;
    else if (typeB == btgrd_none && (row = Row(typeA)) && row->m_nSeparateMove != 0)
        mode = row->m_nSeparateMove;
    else
        return false;
    if (mode == 2 || mode == 4)
        return direction != 1 && direction != 3;
    if (mode == 3 || mode == 5)
        return direction != 2 && direction != 4;
    return true;
}

// Type 3 becomes 19. The results all lie above 15, so a second call changes nothing.
int btgrd_change_by_nightmare(int type)
{
    return type >= 1 && type <= 15 ? kNightmareVariant[type] : type;
}

// Type 104 counts for two of the settings; a setting not listed accepts no type.
bool check_map_hellground_bygrid(int type, int hellground)
{
    switch (hellground) {
    case bt_map_hellground_1: return type == 182;
    case bt_map_hellground_2: return type == 104;
    case bt_map_hellground_3: return type == 104 || type == 84;
    default: return false;
    }
}
