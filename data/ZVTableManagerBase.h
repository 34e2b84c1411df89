#pragma once

// What every table manager shares: the ordered map from id to record, the
// find-or-create of CreateData, lookups that never insert, and the single
// instance in the static pointer m_p<ClassName>.
//
//   class ChatTableManager final : public ZVTableManagerBase<Table_Chat> {
//       ZV_TABLE_SINGLETON(ChatTableManager)
//   public:
//       bool SetData(void* record, int column, const char* text) override;
//   };
//
// A record type is default-constructible with every field zero or empty and
// has `int m_nId` set by CreateData.

#include "data/ZVTableFileReader.h"

#include <map>
#include <type_traits>

template <class Record>
class ZVTableManagerBase : public ZVTableFileReader {
public:
    using RecordType = Record;

    // The record of an id, or null; never adds an entry.
    Record* GetDataById(int id) const
    {
        auto it = m_mapData.find(id);
        return it == m_mapData.end() ? nullptr : it->second;
    }
    // Every record in ascending id.
    const std::map<int, Record*>& GetDataMap() const { return m_mapData; }
    int GetDataCount() const { return int(m_mapData.size()); }

    void* CreateData(int id) override { return CreateRecord(id, nullptr); }

protected:
    ZVTableManagerBase() = default;
    ~ZVTableManagerBase()
    {
        for (auto& entry : m_mapData)
            delete entry.second;
    }

    // The id's record, made zeroed with the id on first use; a repeated id
    // returns the same record so a later row overwrites the columns it gives.
    Record* CreateRecord(int id, bool* created)
    {
        Record*& slot = m_mapData[id];
        bool made = slot == nullptr;
        if (made) {
            slot = new Record();
            slot->m_nId = id;
        }
        if (created)
            *created = made;
        return slot;
    }

    std::map<int, Record*> m_mapData;
};

// The first records (in file order) whose ids are at most a limit: the
// tank, user tank and user attachment managers keep 50 of them for the
// reward rolls, which walk positions 0 .. count - 1.
template <class Record, int Capacity = 50>
class ZVTableRecordList {
public:
    static constexpr int kCapacity = Capacity;

    int GetRecordListCount() const { return m_nRecordListCount; }
    Record* GetRecordListData(int pos) const
    {
        return pos >= 0 && pos < Capacity && pos < m_nRecordListCount ? m_pRecordList[pos] : nullptr;
    }
    // Further records beyond the capacity stay only in the manager's map.
    void AppendRecordList(Record* record)
    {
        if (m_nRecordListCount < Capacity)
            m_pRecordList[m_nRecordListCount++] = record;
    }

private:
    Record* m_pRecordList[Capacity] = {};
    int m_nRecordListCount = 0;
};

// A manager with the record list: new records with an id up to MaxId join
// it as they are made.
template <class Record, int MaxId>
class ZVListedTableManager : public ZVTableManagerBase<Record>, public ZVTableRecordList<Record> {
public:
    static constexpr int kRecordListMaxId = MaxId;

    void* CreateData(int id) override
    {
        bool created = false;
        Record* r = this->CreateRecord(id, &created);
        if (created && id <= MaxId)
            this->AppendRecordList(r);
        return r;
    }
};

// The single instance of a manager, created on first use. ReleaseInstance
// frees the manager and its records; only tests use it, to start from an
// empty table (the game keeps every manager for the whole run).
#define ZV_TABLE_SINGLETON(Name)                                                        \
public:                                                                                 \
    static inline Name* m_p##Name = nullptr;                                            \
    static Name* GetInstance() { return m_p##Name ? m_p##Name : Create##Name##Instance(); } \
    static Name* Create##Name##Instance()                                               \
    {                                                                                   \
        if (!m_p##Name)                                                                 \
            m_p##Name = new Name();                                                     \
        return m_p##Name;                                                               \
    }                                                                                   \
    static void ReleaseInstance()                                                       \
    {                                                                                   \
        static_assert(std::is_final_v<Name>, #Name " must be final");                   \
        delete m_p##Name;                                                               \
        m_p##Name = nullptr;                                                            \
    }                                                                                   \
                                                                                        \
private:
