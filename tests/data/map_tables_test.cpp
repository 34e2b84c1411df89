/*
 * Checks the tables behind maps, missions, buildings, terrain, spawn rules and big map paths,
 * mostly by loading one or two rows and comparing every field of interest. The range, position and
 * path-line lookups work on a Table_MapInfo built by hand, because a loaded map starts without
 * those lists. Big map nodes need InitLinkMaps after the load to turn their link ids into
 * pointers. Several tests pin what happens at limits: missing columns, values too wide for a byte,
 * text that fills its buffer, and searches that stop after twenty entries.
 */
#include "data/BigMapPathTableManager.h"
#include "data/BtMissionTableManager.h"
#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/SpwanAIRuleTableManager.h"
#include "data/TerrainTableManager.h"
#include "table_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using zvtabletest::LoadTable;
using zvtabletest::Rows;

namespace {

// Columns 5 to 7 and 17 to 19 go together: hard5 and drop5 serve the same difficulty, and so on.
// The cells u107 to u109 each hold one unlock event.
const char* kMapHeader =
    "id\tlabel\tground\thell\ttype\thard5\thard6\thard7\td8\tconsole\tmain\tnext\ttanks\tattachments\tai\tdrops"
    "\tmissions\tdrop5\tdrop6\tdrop7\thouses\tu107\tu108\tu109\tmusic\tplate";
const char* kMapRow = "2001\tridge\t3\t2\t3\t100\t160\t240\t8\t1_0_1_1_0_255\t0\t1000\t51_52_200\t1_2"
                      "\t4_2_3_5_1_5_2_20_20\t301_303\t201_202\t1_5\t5_12\t10_20\t2\t7_1\t8_2\t3_9\tbgm_battle\t2_255";

TEST(MapInfoTable, ColumnMeanings)
{
    MapInfoTableManager maps;
    // The second row stops after its third cell. Such a short row must load, with the remaining
    // fields left at zero or empty.
    ASSERT_TRUE(LoadTable(maps, Rows({kMapHeader, kMapRow, "1000\tcity\t1", "@"})));
    const Table_MapInfo* m = maps.GetDataById(2001);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_nGroundId, 3);
    EXPECT_EQ(m->m_nHellGround, 2);
    EXPECT_EQ(m->m_nMapType, 3);
    EXPECT_EQ(m->m_nData8, 8);
    // The last entry stays 255 here, while the same number in the plate cell reads as -1 because
    // those bytes are signed.
    EXPECT_EQ(std::vector<int>(m->m_nConsole, m->m_nConsole + 6), (std::vector<int>{1, 0, 1, 1, 0, 255}));
    EXPECT_EQ(m->m_nMainMap, 0);
    EXPECT_EQ(m->m_nNextMap, 1000);
    EXPECT_EQ(m->m_vAITanks, (std::vector<int>{51, 52, 200}));
    EXPECT_EQ(m->m_vAIAttachments, (std::vector<int>{1, 2}));
    EXPECT_EQ(std::vector<int>(m->m_nAIParams, m->m_nAIParams + 9), (std::vector<int>{4, 2, 3, 5, 1, 5, 2, 20, 20}));
    EXPECT_EQ(m->m_vDropBuildings, (std::vector<int>{301, 303}));
    EXPECT_EQ(m->m_vMissions, (std::vector<int>{201, 202}));
    EXPECT_EQ(m->m_nHouseDraws, 2);
    // The text comes from column 24, headed music, and not from the label ridge. The length is
    // bounded because the buffer need not end in a NUL.
    EXPECT_EQ(std::string(m->m_szName, strnlen(m->m_szName, sizeof(m->m_szName))), "bgm_battle");
    EXPECT_EQ(int8_t(m->m_nDoorPlate[0]), 2);
    EXPECT_EQ(int8_t(m->m_nDoorPlate[1]), -1) << "the plate bytes are signed";
    // Code that attaches ranges must create the vector first; the lookups accept a null list and
    // find nothing.
    EXPECT_EQ(m->m_pRangeList, nullptr) << "lists start absent";

    const Table_MapInfo* city = maps.GetDataById(1000);
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->m_nGroundId, 1);
    EXPECT_EQ(city->m_nMapType, 0) << "missing columns stay zero";
    EXPECT_TRUE(city->m_vMissions.empty());
}

TEST(MapInfoTable, DifficultyColumns)
{
    MapInfoTableManager maps;
    ASSERT_TRUE(LoadTable(maps, Rows({kMapHeader, kMapRow, "@"})));
    const Table_MapInfo* m = maps.GetDataById(2001);
    ASSERT_NE(m, nullptr);
    struct Case {
        int levelHard;
        int hard;
        std::vector<int> drop;
    };
    // Difficulties 1, 2 and 3 read columns 5, 6 and 7 with drops from 17, 18 and 19. Values
    // outside that range, here 0 and 4, fall back to the columns of difficulty 1.
    const Case cases[] = {{0, 100, {1, 5}}, {1, 100, {1, 5}}, {2, 160, {5, 12}}, {3, 240, {10, 20}}, {4, 100, {1, 5}}};
    for (const Case& c : cases) {
        EXPECT_EQ(m->GetMapHard(bt_map_levelhard(c.levelHard)), c.hard) << c.levelHard;
        EXPECT_EQ(m->getDropRangeByLevelHard(bt_map_levelhard(c.levelHard)), c.drop) << c.levelHard;
    }
}

TEST(MapInfoTable, UnlockEventsOfTypes107To109)
{
    MapInfoTableManager maps;
    ASSERT_TRUE(LoadTable(maps, Rows({kMapHeader, kMapRow, "@"})));
    const Table_MapInfo* m = maps.GetDataById(2001);
    ASSERT_NE(m, nullptr);
    // The first argument picks the cell and the second must equal the first number of its pair.
    // For 107 the pair is {7, 1}, so 7 finds it.
    const int* e107 = m->GetUnlockEvent(107, 7);
    ASSERT_NE(e107, nullptr);
    EXPECT_EQ(e107[0], 7);
    EXPECT_EQ(e107[1], 1);
    // The event of type 108 does start with 8, but a search under 107 must not reach it.
    EXPECT_EQ(m->GetUnlockEvent(107, 8), nullptr);
    ASSERT_NE(m->GetUnlockEvent(108, 8), nullptr);
    EXPECT_EQ(m->GetUnlockEvent(108, 8)[1], 2);
    // Only the third pair starts with 3, so a result here shows that btgrd_unlock3 selects the
    // same cell as 109.
    ASSERT_NE(m->GetUnlockEvent(btgrd_unlock3, 3), nullptr);
    EXPECT_EQ(m->GetUnlockEvent(109, 3)[1], 9);
    EXPECT_EQ(m->GetUnlockEvent(106, 7), nullptr);
    EXPECT_EQ(m->GetUnlockEvent(110, 7), nullptr);
}

// Takes the data value before the range id, the reverse of GetRange, which is called with the id
// first.
PlRangeList Range(int x, int y, int w, int h, int data, int id)
{
    return PlRangeList{x, y, w, h, data, id, 0};
}

TEST(MapInfoTable, RangeLookupsSeeTheFirstTwentyRanges)
{
    Table_MapInfo m;
    // The caller provides the result array, and a lookup may write up to twenty pointers into it,
    // so it is sized by the class constant.
    PlRangeList* out[Table_MapInfo::kLookupLimit] = {};
    EXPECT_EQ(m.FindInRangelist(0, 0, out), 0) << "no list attached";
    EXPECT_EQ(m.GetRangesById(1, out), 0);
    EXPECT_EQ(m.GetRange(0, 0, 1, 0), nullptr);

    m.m_pRangeList = std::make_unique<std::vector<PlRangeList>>();
    // All 25 ranges cover the same cell. Entries 0 to 21 have id 1 and entries 22 to 24 have id 2,
    // so both the count for id 1 and the search for id 2 run into the limit.
    for (int i = 0; i < 25; ++i)
        m.m_pRangeList->push_back(Range(0, 0, 10, 10, i, i < 22 ? 1 : 2));
    EXPECT_EQ(m.FindInRangelist(5, 5, out), 20);
    // The results point into the attached vector in list order, so they are no longer valid once
    // the vector is changed, as the assign below does.
    EXPECT_EQ(out[0], &(*m.m_pRangeList)[0]);
    EXPECT_EQ(out[19], &(*m.m_pRangeList)[19]);
    EXPECT_EQ(m.GetRangesById(1, out), 20);
    EXPECT_EQ(m.GetRangesById(2, out), 0) << "id 2 lies beyond the first 20";
    // Entry 21 matches in cell, id and data, yet it is past the limit. Entry 19 on the next line
    // is the last one that can be found.
    EXPECT_EQ(m.GetRange(5, 5, 1, 21), nullptr);
    EXPECT_EQ(m.GetRange(5, 5, 1, 19), &(*m.m_pRangeList)[19]);

    // Edges: x in [x, x + width), y in [y, y + height).
    m.m_pRangeList->assign({Range(2, 3, 4, 2, 7, 5), Range(0, 0, 1, 1, 7, 5)});
    struct Case {
        int x, y, count;
    };
    // The first range covers x from 2 to 5 and y from 3 to 4. So (5, 4) is its last cell, (6, 4)
    // and (5, 5) are one step past it, and (1, 3) and (2, 2) one step before. (0, 0) hits only the
    // second range.
    const Case cases[] = {{2, 3, 1}, {5, 4, 1}, {6, 4, 0}, {5, 5, 0}, {1, 3, 0}, {2, 2, 0}, {0, 0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(m.FindInRangelist(c.x, c.y, out), c.count) << c.x << "," << c.y;
    // The cell, the id 5 and the data value 7 must all match; each of the next two checks changes
    // just one of them.
    EXPECT_EQ(m.GetRange(3, 4, 5, 7), &(*m.m_pRangeList)[0]);
    EXPECT_EQ(m.GetRange(3, 4, 5, 8), nullptr) << "data value differs";
    EXPECT_EQ(m.GetRange(3, 4, 6, 7), nullptr) << "range id differs";
}

TEST(MapInfoTable, PositionAndPathLineLookups)
{
    Table_MapInfo m;
    EXPECT_EQ(m.GetPosByData1(1, 1), nullptr);
    EXPECT_EQ(m.GetPathLineByData1(1, 1), nullptr);

    m.m_pPosList = std::make_unique<std::vector<PlPosList>>();
    // Twenty entries carry the value 3 and fill the searched part of the list. The two with 9 and
    // the one added afterwards lie behind them.
    for (int i = 0; i < 22; ++i)
        m.m_pPosList->push_back(PlPosList{i, i, 1, i < 20 ? 3 : 9, 0});
    m.m_pPosList->push_back(PlPosList{40, 41, 2, 1, 3});
    ASSERT_NE(m.GetPosByData1(3, 1), nullptr);
    EXPECT_EQ(m.GetPosByData1(3, 1)->x, 0) << "the first match";
    EXPECT_EQ(m.GetPosByData1(9, 1), nullptr) << "beyond the first 20";
    EXPECT_EQ(m.GetPosByData1(1, 2), nullptr) << "beyond the first 20";
    // The first entries hold team 1 and data value 3, so a lookup that took its arguments the
    // other way round would find one of them here.
    EXPECT_EQ(m.GetPosByData1(1, 3), nullptr) << "data1 first, team second";

    m.m_pPathLines = std::make_unique<std::vector<zvPlPath>>();
    m.m_pPathLines->push_back(zvPlPath{1, 4, {{1, 1}, {1, 5}}});
    m.m_pPathLines->push_back(zvPlPath{2, 4, {{2, 2}, {6, 2}}});
    // Both lines carry the data value 4, so the second argument alone decides which one is
    // returned.
    ASSERT_NE(m.GetPathLineByData1(4, 2), nullptr);
    EXPECT_EQ(m.GetPathLineByData1(4, 2)->points.back().x, 6);
    EXPECT_EQ(m.GetPathLineByData1(4, 1), &(*m.m_pPathLines)[0]);
    EXPECT_EQ(m.GetPathLineByData1(1, 4), nullptr);
}

TEST(BtMissionTable, ColumnsAndStaminaByDifficulty)
{
    BtMissionTableManager missions;
    ASSERT_TRUE(LoadTable(missions, Rows({"id\tlabel\tname\tdesc\tkind\tgoal\trk\trv\tpinzi\tstorage\tpoints\tt1\tt2\tt3",
                                          "201\thold\t705\t706\t8\t10\t4_1_3\t8000_1005_1003\t50_35_15\t1_10002\t30\t6\t9\t14",
                                          "@"})));
    const Table_BtMission* m = missions.GetDataById(201);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_nNameChatId, 705);
    EXPECT_EQ(m->m_nDescChatId, 706);
    // The kind cell is 8, so this also ties bt_mission_survive_time to 8, the number that table
    // rows use.
    EXPECT_EQ(m->m_nType, bt_mission_survive_time);
    EXPECT_EQ(m->m_nGoal, 10);
    // Reward k is made of entry k of both lists: type 4 with 8000, type 1 with 1005, type 3 with
    // 1003.
    EXPECT_EQ(m->m_vRewardType, (std::vector<int>{4, 1, 3}));
    EXPECT_EQ(m->m_vRewardValue, (std::vector<int>{8000, 1005, 1003}));
    EXPECT_EQ(m->m_vPinziWeight, (std::vector<int>{50, 35, 15}));
    EXPECT_EQ(m->m_vStorage, (std::vector<int>{1, 10002}));
    EXPECT_EQ(m->m_nPoints, 30);
    // The index is the difficulty. The cells 6, 9 and 14 belong to 1, 2 and 3, and any other
    // difficulty tried here costs the same as 1.
    const int tili[] = {6, 6, 9, 14, 6};
    for (int hard = 0; hard <= 4; ++hard)
        EXPECT_EQ(m->GetTiLiByHard(bt_map_levelhard(hard)), tili[hard]) << hard;
}

TEST(BtMissionTable, RewardListsOfDifferentLengthsFailTheLoad)
{
    const char* header = "id\tlabel\tname\tdesc\tkind\tgoal\trk\trv";
    struct Case {
        const char* row;
        bool loads;
    };
    // The last row ends before the value column. The missing cell counts as an empty list, so two
    // types against no values fails just as two against one does.
    const Case cases[] = {
        {"5\tm\t1\t2\t3\t4\t4_1\t100_1005", true},
        {"5\tm\t1\t2\t3\t4\t4_1\t100", false},
        {"5\tm\t1\t2\t3\t4\t4_1", false},
    };
    for (const Case& c : cases) {
        BtMissionTableManager missions;
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadTable(missions, Rows({header, "1\tok\t1\t2\t3\t4\t4\t100", c.row, "@"})), c.loads) << c.row;
        std::string err = testing::internal::GetCapturedStderr();
        // Compares both ways: the message must appear when the load fails and must be absent when
        // it succeeds. Row 1 is valid, so only row 5 can be named.
        EXPECT_EQ(err.find("Table_BtMission Id = 5") != std::string::npos, !c.loads) << err;
    }
}

TEST(BuildingTable, ColumnMeanings)
{
    BuildingTableManager buildings;
    ASSERT_TRUE(LoadTable(buildings,
                          Rows({"id\tlabel\tpic\tw\th\tz\thp\tcol\tpass\tclass\tkind\td11\td12\td1\td2\tanim\tframes",
                                "350\tchest\t60\t2\t3\t1\t800\t1\t0\t2\t5\t3\t30000\t7\t101\tchest_anim_with_a_long_name_abc\t4",
                                "301\tstar\t201\t1\t1\t2\t1\t0\t9\t0\t2\t0\t50\t0\t0\tpick\t0", "@"})));
    const Table_Building* b = buildings.GetDataById(350);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_nPicture, 60);
    EXPECT_EQ(b->m_nWidth, 2);
    EXPECT_EQ(b->m_nHeight, 3);
    EXPECT_EQ(b->m_nZOrder, 1);
    EXPECT_EQ(b->m_nMaxHp, 800);
    EXPECT_TRUE(b->m_bCollision);
    EXPECT_FALSE(b->m_bBulletPass);
    EXPECT_EQ(b->m_nClass, 2);
    EXPECT_EQ(b->m_nKind, 5);
    EXPECT_EQ(b->m_nData11, 3);
    EXPECT_EQ(b->m_nData12, 30000);
    EXPECT_EQ(b->m_nData1, 7);
    EXPECT_EQ(b->m_nData2, 101);
    // The name has 31 characters and the buffer 32 bytes, so this is the longest text that still
    // leaves room for a NUL.
    EXPECT_EQ(std::string(b->m_szAnim, strnlen(b->m_szAnim, sizeof(b->m_szAnim))), "chest_anim_with_a_long_name_abc");
    EXPECT_EQ(b->m_nFrameCount, 4);
    // The cell holds 9, which a comparison with 1 would take for false.
    EXPECT_TRUE(buildings.GetDataById(301)->m_bBulletPass) << "any non-zero number is true";
}

TEST(BuildingTable, TextFillingTheWholeWidthHasNoNul)
{
    BuildingTableManager buildings;
    // The cell has 34 characters. The first 32 are kept and the trailing yz is cut off without
    // failing the load.
    const std::string name32(32, 'x');
    ASSERT_TRUE(LoadTable(buildings, Rows({"id\tl\tp\tw\th\tz\thp\tc\tb\tcl\tk\td\td\td\td\tanim\tf",
                                           "1\tl\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t" + name32 + "yz\t1", "@"})));
    const Table_Building* b = buildings.GetDataById(1);
    ASSERT_NE(b, nullptr);
    // The whole buffer is compared because there is no terminator to stop at. Code that treats the
    // field as a plain C string would read past its end.
    EXPECT_EQ(std::string(b->m_szAnim, sizeof(b->m_szAnim)), name32);
}

TEST(TerrainTable, ColumnMeanings)
{
    TerrainTableManager terrain;
    // The effect cell is a list of six numbers with a negative one inside, so the minus sign has
    // to survive the split at the underscores.
    ASSERT_TRUE(LoadTable(terrain, Rows({"id\tlabel\tlayer\tmove\tsep\tcopter\tbullet\tto\teffect\tpush\tstop\tslow"
                                         "\tmetal\twater\thost\tai\tpower\tburn",
                                         "60\ttree\t2\t254\t3\t1\t6\t61\t15_10_20_100_-50_25\t2\t1\t1\t1\t1\t1\t1\t7\t1",
                                         "@"})));
    const Table_Terrain* t = terrain.GetDataById(60);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_nLayer, 2);
    // The cell holds 254, and 254 - 256 = -2, so code that compares this field must use the
    // negative value.
    EXPECT_EQ(t->m_nBlockMove, -2) << "signed byte";
    EXPECT_EQ(t->m_nSeparateMove, 3);
    EXPECT_EQ(t->m_nCopterMove, 1);
    EXPECT_EQ(t->m_nBlockBullet, 6);
    EXPECT_EQ(t->m_nDestroyChange, 61);
    EXPECT_EQ(std::vector<int>(t->m_nDestroyEffect, t->m_nDestroyEffect + 6),
              (std::vector<int>{15, 10, 20, 100, -50, 25}));
    EXPECT_EQ(t->m_nPush, 2);
    EXPECT_EQ(t->m_nBlockPushRoll, 1);
    EXPECT_EQ(t->m_nSpeedDown, 1);
    EXPECT_EQ(t->m_nMetal, 1);
    EXPECT_EQ(t->m_nWater, 1);
    EXPECT_EQ(t->m_nServerOrClient, 1);
    EXPECT_EQ(t->m_nBlockAIFree, 1);
    EXPECT_EQ(t->m_nPowerLine, 7);
    EXPECT_EQ(t->m_nCanBurn, 1);
}

TEST(SpwanAIRuleTable, ColumnOneIsTheTankList)
{
    SpwanAIRuleTableManager rules;
    // Neither row has as many attachments as tanks, two against one and three against two, so the
    // two lists are not paired and no length check applies.
    ASSERT_TRUE(LoadTable(rules, Rows({"id\ttanks\tattachments", "1\t51_3\t1", "2\t526_527_626\t2_1", "@"})));
    ASSERT_NE(rules.GetDataById(2), nullptr);
    EXPECT_EQ(rules.GetDataById(1)->m_vTankIds, (std::vector<int>{51, 3}));
    EXPECT_EQ(rules.GetDataById(2)->m_vTankIds, (std::vector<int>{526, 527, 626}));
    EXPECT_EQ(rules.GetDataById(2)->m_vAttachmentIds, (std::vector<int>{2, 1}));
}

// Reads each id through its node pointer and keeps the link order; a null link would crash here,
// so missing nodes must have been left out before.
std::vector<int> Ids(const std::vector<Table_BigMapPath*>& nodes)
{
    std::vector<int> ids;
    for (const Table_BigMapPath* n : nodes)
        ids.push_back(n->m_nId);
    return ids;
}

TEST(BigMapPathTable, LinksAndMapDoors)
{
    BigMapPathTableManager paths;
    // Node 3 comes first and links to nodes loaded after it, so the links cannot be resolved while
    // the rows are read.
    ASSERT_TRUE(LoadTable(paths, Rows({"id\tlinks\tlinks2\tmap\td4", "3\t2_99_1\t1\t2001\t0", "1\t2\t3\t1000\t0",
                                       "2\t1_3\t0\t2001\t5", "@"})));
    paths.InitLinkMaps();
    // Links keep the order of the cell, 2 before 1, and are not sorted by id.
    EXPECT_EQ(Ids(paths.GetDataById(3)->m_vLinks1), (std::vector<int>{2, 1})) << "the missing node 99 is skipped";
    EXPECT_EQ(Ids(paths.GetDataById(3)->m_vLinks2), (std::vector<int>{1}));
    EXPECT_EQ(Ids(paths.GetDataById(2)->m_vLinks1), (std::vector<int>{1, 3}));
    // The cell holds 0, and no node has that id, so the list stays empty.
    EXPECT_TRUE(paths.GetDataById(2)->m_vLinks2.empty());
    EXPECT_EQ(paths.GetDataById(2)->m_nData4, 5);

    paths.InitLinkMaps();
    EXPECT_EQ(Ids(paths.GetDataById(3)->m_vLinks1), (std::vector<int>{2, 1})) << "a second run refills, not appends";

    ASSERT_NE(paths.GetDataByMapId(2001), nullptr);
    // Nodes 3 and 2 both lead to map 2001. Node 3 is first in the file, but the search goes by id
    // and returns 2.
    EXPECT_EQ(paths.GetDataByMapId(2001)->m_nId, 2) << "the first node in id order";
    EXPECT_EQ(paths.GetDataByMapId(1000)->m_nId, 1);
    EXPECT_EQ(paths.GetDataByMapId(1002), nullptr);
}

} // namespace
