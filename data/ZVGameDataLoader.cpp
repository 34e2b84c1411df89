/*
 * Runs a fixed list of load steps that fills the table managers and then builds or links what
 * depends on them. RunStep fetches a step's manager, Load_Table reads and checks the text and
 * hands it to the reader, and the step's after function runs once that worked. Steps go strictly
 * in array order, and a failure ends the load unless it is a table that may fail. Two pieces of
 * state outlive a load: the first failed path, which each load resets, and the line counts per
 * path, which it does not.
 */
#include "data/ZVGameDataLoader.h"

#include "data/AchieveTableManager.h"
#include "data/ActiveMailTableManager.h"
#include "data/BankTableManager.h"
#include "data/BaseChatTableManager.h"
#include "data/BaseUpgradeTableManager.h"
#include "data/BigMapPathTableManager.h"
#include "data/BtMissionTableManager.h"
#include "data/BuildingTableManager.h"
#include "data/BulletEffectTableManager.h"
#include "data/ChatTableManager.h"
#include "data/EquipSuitTableManager.h"
#include "data/ItemBaseTableManager.h"
#include "data/ItemEffectTableManager.h"
#include "data/LevelUpTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/ServiceListTableManager.h"
#include "data/ShopTableManager.h"
#include "data/SkillBaseTableManager.h"
#include "data/SpwanAIRuleTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/TerrainTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "data/WeaponCollectTableManager.h"
#include "data/WeaponMutationTableManager.h"
#include "data/WeaponRandCombaniatioinTableManager.h"
#include "data/WeaponTableManager.h"
#include "data/WeekGiftMissionTableManager.h"
#include "data/WeekGiftTableManager.h"
#include "data/ZVTableFileReader.h"
#include "foundation/ZVDataFile.h"
#include "foundation/zv_file.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Points at the path literal of a load step, so nothing owns or frees it. Only a table that fails
// to load sets it: when a build or link step fails, the load returns false while this may still be
// null.
const char* g_firstFailed = nullptr;

// Kept behind a function so that the map exists before its first use, whatever the order of static
// initialisation.
std::map<std::string, int>& TextLines()
{
    static std::map<std::string, int> lines;
    return lines;
}

// Gives every GetInstance one common signature, so that a constant step array can name it. The
// instance is fetched when the step runs, not when the array is set up.
template <class M>
ZVTableFileReader* Manager()
{
    return M::GetInstance();
}

template <class M>
int Count()
{
    return M::GetInstance()->GetDataCount();
}

int WeaponCollectCount()
{
    return WeaponCollectTableManager::GetInstance()->GetSize();
}

// Walks the rows of "table/map_info.txt", so its step must stand after that table. A map whose
// file is missing or empty is skipped, and the step still succeeds.
bool ReadMapFiles(ZVMapFileLoadHook hook)
{
    if (!hook)
        return true;
    // One buffer serves all the maps and is refilled by the next read, so the hook must parse or
    // copy the bytes before it returns.
    std::vector<uint8_t> bytes;
    for (const auto& [id, row] : MapInfoTableManager::GetInstance()->GetDataMap()) {
        if (!row)
            continue;
        // The longest id, -2147483648, has 11 characters: 7 + 11 + 4 and the NUL make 23, which
        // fits in 32.
        char path[32];
        std::snprintf(path, sizeof(path), "map/map%d.tmx", id);
        if (ZVReadWholeFile(path, bytes) && !bytes.empty())
            hook(id, bytes.data(), bytes.size());
    }
    return true;
}

bool BuildWeaponCollection(ZVMapFileLoadHook)
{
    // CreateData prints the size message itself when the collection is too
    // large: items store collection ids that must all be reachable.
    WeaponCollectTableManager* collection = WeaponCollectTableManager::GetInstance();
    // The size is asked for only after a successful build, and a collection of exactly kMaxSize
    // still passes.
    return collection->CreateData() && collection->GetSize() <= WeaponCollectTableManager::kMaxSize;
}

// Works on the item table, so its step stands after "table/itembase.txt". Nothing the three calls
// do can fail the load.
bool BuildQualityLists(ZVMapFileLoadHook)
{
    ItemBaseTableManager::InitEquipPinZiClassifyMap();
    ItemBaseTableManager::InitMaterialGiftPinZiClassifyMap();
    ItemBaseTableManager::InitMaterialPinZiClassifyMap();
    return true;
}

bool LinkWorldPaths(ZVMapFileLoadHook)
{
    BigMapPathTableManager::GetInstance()->InitLinkMaps();
    return true;
}

// Runs as the after function of its own table, so all rows of "table/achieve.txt" have been read
// by then.
bool LinkAchievements(ZVMapFileLoadHook)
{
    AchieveTableManager::GetInstance()->UpdatePreObjs();
    return true;
}

bool LinkBaseUpgrades(ZVMapFileLoadHook)
{
    BaseUpgradeTableManager::GetInstance()->UpdatePreObjs();
    return true;
}

// One step of the load: a table file (with the step that must follow it),
// or a step that builds from what was loaded before it.
struct LoadStep {
    const char* path;                  // null: no file
    // For a step without a table this is the label that its failure message prints.
    const char* name;                  // the manager of a table step
    ZVTableFileReader* (*manager)();   // null: nothing to read
    int (*count)();                    // null: the step is no table
    bool (*after)(ZVMapFileLoadHook);  // runs once the table (if any) loaded
    // Covers the table read alone: a false from after ends the load whatever this says.
    bool mayFail;
};

constexpr LoadStep kBaseChat = {"base/basechat.txt", "BaseChatTableManager", Manager<BaseChatTableManager>,
                                Count<BaseChatTableManager>, nullptr, false};

// Fills the first four fields of a LoadStep, with the class name turned into text by #M, so a row
// adds only its after function and mayFail.
#define ZV_TABLE(path, M) path, #M, Manager<M>, Count<M>

// The order is part of the behaviour: a step that builds or links must stand below the tables it
// reads. Steps with a count function also appear in ZVGameTables in this order, which is why the
// weapon collection has one although it has no path.
const LoadStep kSteps[] = {
    {ZV_TABLE("table/chat.txt", ChatTableManager), nullptr, true},
    {ZV_TABLE("table/active_mail.txt", ActiveMailTableManager), nullptr, false},
    {ZV_TABLE("table/achieve.txt", AchieveTableManager), LinkAchievements, false},
    {ZV_TABLE("table/terrain.txt", TerrainTableManager), nullptr, false},
    {ZV_TABLE("table/bnk.txt", BankTableManager), nullptr, false},
    {ZV_TABLE("table/shop.txt", ShopTableManager), nullptr, false},
    {ZV_TABLE("table/weekgift.txt", WeekGiftTableManager), nullptr, false},
    {ZV_TABLE("table/weekgiftmission.txt", WeekGiftMissionTableManager), nullptr, false},
    {ZV_TABLE("table/levelup.txt", LevelUpTableManager), nullptr, false},
    {ZV_TABLE("table/skillbase.txt", SkillBaseTableManager), nullptr, false},
    {ZV_TABLE("table/weapon.txt", WeaponTableManager), nullptr, false},
    {ZV_TABLE("table/weapon_mutation.txt", WeaponMutationTableManager), nullptr, false},
    {ZV_TABLE("table/weapon_combination.txt", WeaponRandCombaniatioinTableManager), nullptr, false},
    {ZV_TABLE("table/tank.txt", TankDataTableManager), nullptr, false},
    {ZV_TABLE("table/user_tank.txt", UserTankDataTableManager), nullptr, false},
    {ZV_TABLE("table/building.txt", BuildingTableManager), nullptr, false},
    {ZV_TABLE("table/map_info.txt", MapInfoTableManager), nullptr, false},
    {ZV_TABLE("table/spwan_ai_rule.txt", SpwanAIRuleTableManager), nullptr, false},
    {ZV_TABLE("table/itemeffect.txt", ItemEffectTableManager), nullptr, false},
    {ZV_TABLE("table/bulleteffect.txt", BulletEffectTableManager), nullptr, false},
    {ZV_TABLE("table/base_upgrade.txt", BaseUpgradeTableManager), LinkBaseUpgrades, false},
    {nullptr, "map files", nullptr, nullptr, ReadMapFiles, false},
    {ZV_TABLE("table/map_path.txt", BigMapPathTableManager), nullptr, false},
    {ZV_TABLE("table/user_attachment.txt", UserAttachmentTableManager), nullptr, false},
    {ZV_TABLE("table/tank_attach.txt", TankAttachmentTableManager), nullptr, false},
    {ZV_TABLE("table/bt_mission.txt", BtMissionTableManager), nullptr, false},
    {ZV_TABLE("table/itembase.txt", ItemBaseTableManager), nullptr, false},
    {ZV_TABLE("table/equipsuit.txt", EquipSuitTableManager), nullptr, false},
    {nullptr, "WeaponCollectTableManager", nullptr, WeaponCollectCount, BuildWeaponCollection, false},
    {nullptr, "item quality lists", nullptr, nullptr, BuildQualityLists, false},
    {nullptr, "world-path links", nullptr, nullptr, LinkWorldPaths, false},
    {ZV_TABLE("table/servicelist.txt", ServiceListTableManager), nullptr, false},
};

#undef ZV_TABLE

// Returns false only when the whole load must stop. A failed table never reaches its after
// function, not even one that may fail, so links are not built on a table that was refused.
bool RunStep(const LoadStep& step, ZVMapFileLoadHook hook)
{
    if (step.manager && !Load_Table(step.manager(), step.path)) {
        // Noted before mayFail is looked at. If "table/chat.txt" fails and "table/shop.txt" fails
        // later, the load stops at the shop but the chat path is the one reported.
        if (!g_firstFailed)
            g_firstFailed = step.path;
        if (step.mayFail) {
            std::fprintf(stderr, "error! Load_Table %s failed; the load goes on without it\n", step.path);
            return true;
        }
        std::fprintf(stderr, "error! Load_Table %s failed\n", step.path);
        return false;
    }
    if (step.after && !step.after(hook)) {
        std::fprintf(stderr, "error! %s failed\n", step.name);
        return false;
    }
    return true;
}

} // namespace

bool Load_Table(ZVTableFileReader* manager, const char* path)
{
    if (!manager || !path)
        return false;
    ZVDataFile file;
    // The reader takes its length as an int, so a larger text is refused before the cast below.
    if (!file.Load(path) || file.content_size() > size_t(INT_MAX))
        return false;
    // The reader works on a NUL-terminated text.
    std::string text(file.content(), file.content_size());
    // The text is a copy by now, so the file's own buffer need not stay in memory during the
    // parsing.
    file.release();
    const ZVTableTextShape shape = ZVTableTextShapeOf(text.data(), text.size());
    // Recorded before the cut check, so the count of a refused text can be looked up too.
    TextLines()[path] = shape.dataLines;
    // Checked before the manager sees any of the text, so a cut file leaves its records as they
    // were. A rejection by the manager itself comes later, and rows stored up to then stay.
    if (shape.cutInsideRow) {
        std::fprintf(stderr, "error! %s is cut inside a row\n", path);
        return false;
    }
    return manager->LoadFileByBuff(text.data(), int(text.size()));
}

// Follows the reader's row rules without storing anything. For a header, two rows and "@end" it
// gives 2 lines and no cut; without the "@end" row the result is the same; if the second row also
// lacks its "\r\n", it gives 1 line and a cut.
ZVTableTextShape ZVTableTextShapeOf(const char* text, size_t length)
{
    ZVTableTextShape shape;
    if (!text)
        return shape;
    // The reader stops at the first NUL as well.
    const std::string_view all(text, strnlen(text, length));
    constexpr std::string_view kLineEnd = "\r\n";
    size_t at = all.find(kLineEnd);
    if (at == std::string_view::npos) {
        // Without a line end even the header is incomplete; an empty text has nothing to cut.
        shape.cutInsideRow = !all.empty();
        return shape;
    }
    const size_t first = at + kLineEnd.size();
    for (size_t start = first; start < all.size();) {
        // As the reader reads it: a row that begins with "@" ends the table,
        // except straight after the header, where the reader passes it by.
        if (all[start] == '@' && start != first)
            return shape;
        const size_t end = all.find(kLineEnd, start);
        if (end == std::string_view::npos) {
            shape.cutInsideRow = true;
            return shape;
        }
        // Empty rows are not counted, nor is an "@" row straight after the header, but the walk
        // goes on past both.
        if (end > start && all[start] != '@')
            ++shape.dataLines;
        start = end + kLineEnd.size();
    }
    return shape;
}

// A null path is answered like an unknown one, with -1.
int ZVTableTextLines(const char* path)
{
    auto it = path ? TextLines().find(path) : TextLines().end();
    return it == TextLines().end() ? -1 : it->second;
}

const char* ZVFirstFailedTable()
{
    return g_firstFailed;
}

// No hook is needed since this step has no after function. The call also clears the failure noted
// by an earlier ZVLoadGameTables, so ask for that one first.
bool ZVLoadBaseChat()
{
    g_firstFailed = nullptr;
    return RunStep(kBaseChat, nullptr);
}

bool ZVLoadGameTables(ZVMapFileLoadHook mapFileHook)
{
    g_firstFailed = nullptr;
    for (const LoadStep& step : kSteps) {
        if (!RunStep(step, mapFileHook))
            return false;
    }
    return true;
}

std::span<const ZVGameTableInfo> ZVGameTables()
{
    // Built once, on the first call, and never changed afterwards, so the returned span stays
    // valid. Counts are kept as functions, not numbers, and so give the state at the time they are
    // called.
    static const std::vector<ZVGameTableInfo> tables = [] {
        std::vector<ZVGameTableInfo> list{{kBaseChat.path, kBaseChat.name, kBaseChat.count}};
        for (const LoadStep& step : kSteps) {
            if (step.count)
                list.push_back({step.path, step.name, step.count});
        }
        return list;
    }();
    return tables;
}
