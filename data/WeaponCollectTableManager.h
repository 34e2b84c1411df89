#pragma once

// The weapon collection: every weapon that a user tank or a user attachment
// carries, numbered from 1 in a fixed order (items and attribute blocks
// store these numbers, so the order is part of the saved data). Built from
// the tank and attachment tables after loading; reads no file.

#include <cstdint>
#include <vector>

struct Table_Weapon;
struct Table_UserTankData;
struct Table_UserAttachment;

struct Table_WeaponCollect {
    enum addt : int32_t {
        addt_none = 0,
        addt_damage = 1,   // a damage bonus
        addt_cooldown = 2, // percent off the weapon's cooldown
    };

    int m_nId = 0; // 1-based position in the collection
    addt m_addt = addt_none;
    Table_Weapon* m_pWeapon = nullptr;
    Table_UserTankData* m_pUserTank = nullptr;         // the owner: a user tank ...
    Table_UserAttachment* m_pUserAttachment = nullptr; // ... or a user attachment
};

class WeaponCollectTableManager final {
public:
    static inline WeaponCollectTableManager* m_pWeaponCollectTableManager = nullptr;
    static WeaponCollectTableManager* GetInstance()
    {
        if (!m_pWeaponCollectTableManager)
            m_pWeaponCollectTableManager = new WeaponCollectTableManager();
        return m_pWeaponCollectTableManager;
    }
    // Tests start from an empty collection; the game keeps it for the run.
    static void ReleaseInstance()
    {
        delete m_pWeaponCollectTableManager;
        m_pWeaponCollectTableManager = nullptr;
    }

    // Attribute slots 101..110 hold collection ids, 111..120 their values.
    static constexpr int kAttrIdFirst = 101;
    static constexpr int kAttrSlots = 10;
    static constexpr int kMaxSize = 256;

    WeaponCollectTableManager() = default;
    ~WeaponCollectTableManager();
    WeaponCollectTableManager(const WeaponCollectTableManager&) = delete;
    WeaponCollectTableManager& operator=(const WeaponCollectTableManager&) = delete;

    // Builds the collection from user tanks 1..50 (their tank type's weapon
    // slots) and then user attachments 1..50 (their levels' first weapons).
    // False, with the loader's message printed, when it holds more than
    // kMaxSize entries: the ids stored in items could not all be rolled.
    bool CreateData();
    int GetSize() const { return int(m_vData.size()); }
    Table_WeaponCollect* GetDataById(int id) const;

    void PushTank(Table_Weapon* weapon, Table_UserTankData* tank, Table_WeaponCollect::addt kind);
    void PushAttachment(Table_Weapon* weapon, Table_UserAttachment* attachment, Table_WeaponCollect::addt kind);

    // The bonus an attribute block gives this weapon of this user tank.
    int GetTankAttrValue(short* attributes, Table_WeaponCollect::addt kind, Table_Weapon* weapon,
                         Table_UserTankData* tank) const;
    // The same for an attachment; the weapon is not compared.
    int GetAttachmentAttrValue(short* attributes, Table_WeaponCollect::addt kind, Table_Weapon* weapon,
                               Table_UserAttachment* attachment) const;

    // Rolls one collection bonus from an item's seed into an attribute block
    // (the item record comes from the player data: its id nId and seed
    // nRandSeed). Nothing happens for a null item or position.
    template <class Item>
    void AddAttrValue(short* attributes, Item* item, int* position) const
    {
        if (item && position)
            AddAttrValueBySeed(attributes, int(item->nId), uint32_t(item->nRandSeed), position);
    }
    void AddAttrValueBySeed(short* attributes, int itemId, uint32_t seed, int* position) const;

private:
    void Push(Table_Weapon* weapon, Table_UserTankData* tank, Table_UserAttachment* attachment,
              Table_WeaponCollect::addt kind);

    std::vector<Table_WeaponCollect*> m_vData;
};
