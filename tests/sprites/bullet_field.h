#pragma once

// The bullet flight and beam tests: a battlefield of our own behind the
// bullets' field link (tiles by cell, the small map's tank and building
// lists, recorded quakes and child bullets), scripted random draws, and
// weapon rows written by the cases.

#include "battle_view_util.h"
#include "data/TerrainTableManager.h"
#include "foundation/zv_random.h"
#include "sprites/bullet/ZVBulletFieldLink.h"
#include "sprites/bullet/zvBullet.h"
#include "sprites/bullet/zvLightning.h"

#include <deque>
#include <map>
#include <utility>

namespace zvtest {

// The random source's draws, in order; the rest value (0 unless set) once
// the script runs out.
class ScriptedRandom {
public:
    ScriptedRandom() { ZVSetRandomSource(&Next); }
    ~ScriptedRandom()
    {
        ZVSetRandomSource(nullptr);
        Draws().clear();
        Rest() = 0;
    }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    // Raw generator values: GetRandom(a, b) gives a + value % (b - a + 1),
    // zvRandomFloat(a, b) a + (b - a) x (value & 0x7fff) / 32767.
    void Script(std::initializer_list<int> values)
    {
        Draws().insert(Draws().end(), values.begin(), values.end());
    }
    void Clear() { Draws().clear(); }
    // 16384 puts every zvRandomFloat at the middle of its range (+0.00003).
    static void SetRest(int value) { Rest() = value; }
    size_t Left() const { return Draws().size(); }
    static int Taken() { return TakenCount(); }

private:
    static std::deque<int>& Draws()
    {
        static std::deque<int> draws;
        return draws;
    }
    static int& Rest()
    {
        static int rest = 0;
        return rest;
    }
    static int& TakenCount()
    {
        static int taken = 0;
        return taken;
    }
    static int Next()
    {
        ++TakenCount();
        if (Draws().empty())
            return Rest();
        int v = Draws().front();
        Draws().pop_front();
        return v;
    }
};

class FakeField final : public ZVBulletFieldLink {
public:
    explicit FakeField(FakeLattice& map) : m_Map(map) { ZVSetBulletField(this); }
    ~FakeField() { ZVSetBulletField(nullptr); }
    FakeField(const FakeField&) = delete;
    FakeField& operator=(const FakeField&) = delete;

    zvBullet* CreateBullet(ZVBulletBasePk& rec, float delay) override
    {
        children.emplace_back(rec, delay);
        return nullptr;
    }
    BattleTank* find_tank(int id) override
    {
        for (auto& t : m_Map.tanks)
            if (t->GetBattleId() == id)
                return t.get();
        return nullptr;
    }
    ZVBtObject* find_bt_object(int id) override
    {
        for (auto& b : m_Map.buildings)
            if (b->nObjectId == id)
                return b.get();
        return nullptr;
    }
    int GetMyTeam() const override { return 1; }
    bool IsBulletCellOff(int x, int y) const override
    {
        return x < 0 || y < 0 || x >= FakeLattice::kSize || y >= FakeLattice::kSize;
    }
    void GetBulletCellTiles(int x, int y, uint32_t& g, uint32_t& u) const override
    {
        auto at = [](const std::map<std::pair<int, int>, uint32_t>& m, int x, int y) {
            auto it = m.find({x, y});
            return it == m.end() ? 0u : it->second;
        };
        g = at(ground, x, y);
        u = at(upper, x, y);
    }
    const zvengine::RefPtr<BattleTank>* GetBulletTanks(int& count) const override
    {
        count = int(m_Map.tanks.size());
        return m_Map.tanks.data();
    }
    int GetBulletBuildingCount() const override { return int(m_Map.buildings.size()); }
    ZVBtObject* GetBulletBuilding(int i) const override { return m_Map.buildings[size_t(i)].get(); }
    bool IsBulletCellInTank(const ZVPoint& c, const BattleTank& t) const override
    {
        return c.x >= t.GetGridX() && c.x < t.GetGridX() + t.GetGridWidth() && c.y >= t.GetGridY() &&
               c.y < t.GetGridY() + t.GetGridHeight();
    }
    void set_quake(int count, float amplitude, float delay, float step) override
    {
        quakes.push_back({count, amplitude, delay, step});
    }

    struct Quake {
        int count;
        float amplitude, delay, step;
    };
    std::map<std::pair<int, int>, uint32_t> ground, upper;
    std::vector<Quake> quakes;
    std::vector<std::pair<ZVBulletBasePk, float>> children;

private:
    FakeLattice& m_Map;
};

// A weapon row of the bullet tests: bullet type, ms per cell, collision
// width, aim extent, step, and the flags that steer the local tests.
struct BulletRow {
    int id;
    int type;
    const char* size = "1_1";   // 14
    const char* extent = "1_1"; // 15
    int step = 1;               // 22
    int side = 0;               // 6 (5: stops at own-team tanks)
    int piercing = 0;           // 11
    int passTanks = 0;          // 12
    int aimGrid = 0;            // 23
    int msPerCell = 100;        // 7
};

inline std::string BulletWeaponRow(const BulletRow& r)
{
    return Row(r.id, 33,
               {{3, std::to_string(r.type)}, {6, std::to_string(r.side)}, {7, std::to_string(r.msPerCell)},
                {10, "10"}, {11, std::to_string(r.piercing)}, {12, std::to_string(r.passTanks)}, {14, r.size},
                {15, r.extent}, {22, std::to_string(r.step)}, {23, std::to_string(r.aimGrid)}, {24, "0_0_0_0"},
                {25, "0_0_0_0"}, {26, "0_0_0_0"}, {29, "0_0"}, {30, "0_0_5"}, {31, "gun1"},
                {32, "1_1_10_100"}, {33, "0_0_0_0_0"}});
}

class BulletFieldTest : public BattleViewTest {
protected:
    void SetUp() override
    {
        BattleViewTest::SetUp();
        PlayerDataBase* db = PlayerDataBase::CreateSingleInstance();
        db->nCameraCellX = 10;
        db->nCameraCellY = 10;
        // Brick, steel (metal) and a slit that lets bullets flying up pass.
        ASSERT_TRUE(LoadTableRows<TerrainTableManager>({Row(3, 17, {{6, "1"}}), Row(4, 17, {{6, "1"}, {12, "1"}}),
                                                        Row(120, 17, {{6, "2"}})}));
        ZVSetSoundDistance([](int, int) { return m_fHeard; });
        m_fHeard = 1;
    }
    void TearDown() override
    {
        ZVSetBulletField(nullptr);
        BattleViewTest::TearDown();
    }
    void LoadRows(const std::vector<BulletRow>& rows)
    {
        std::vector<std::string> text;
        for (const BulletRow& r : rows)
            text.push_back(BulletWeaponRow(r));
        ASSERT_TRUE(LoadTableRows<WeaponTableManager>(text));
    }
    static ZVBulletBasePk Rec(int weapon, int x, int y, int dir, int cells, int team = 1, int id = 7)
    {
        ZVBulletBasePk rec{};
        rec.nTeamId = team;
        rec.nObjId = id;
        rec.nWeaponId = weapon;
        rec.x = x;
        rec.y = y;
        rec.nDirect = dir;
        rec.nCellsLeft = cells;
        rec.nCellsTotal = cells;
        return rec;
    }
    // A bullet built on the small map (not yet flying).
    zvBullet* Build(const ZVBulletBasePk& rec)
    {
        ZVBulletBasePk copy = rec;
        zvBullet* b = zvBullet::create();
        b->init_data(&m_Map, copy);
        return b;
    }
    template <class T>
    std::vector<T*> OnMap() const
    {
        std::vector<T*> out;
        for (zvengine::Node* n : m_Map.map->getChildren())
            if (auto* v = dynamic_cast<T*>(n))
                out.push_back(v);
        return out;
    }
    zvengine::Vec2 CellAt(int x, int y) const { return m_Map.GetGroundLayerNode()->getPositionAt(x, y); }

    static inline float m_fHeard = 1;
    FakeField m_Field{m_Map};
    ScriptedRandom m_Random;
};

} // namespace zvtest
