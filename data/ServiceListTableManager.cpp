/*
 * Loads the server list and finds rows in it by name, by server number or by preference. Server
 * rows and configuration rows share one table, so the name alone tells them apart:
 * GetMainServerById builds such a name, and GetFirstServer filters with IsServerName.
 */
#include "data/ServiceListTableManager.h"

#include "data/zv_table_cells.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
using R = Table_ServiceList;

const ZVCellFn<R> kColumns[ServiceListTableManager::kHighestColumn + 1] = {
    nullptr,
    ZV_CELL(R, m_szName),
    ZV_CELL(R, m_szAddr),
    ZV_CELL(R, m_szPort),
    ZV_CELL(R, m_szShowName),
    ZV_CELL(R, m_szState),
};

constexpr char kServerPrefix[] = "mainServer";
// sizeof counts the terminating zero, hence the minus one: 11 bytes give a length of 10.
constexpr size_t kServerPrefixLen = sizeof(kServerPrefix) - 1;
} // namespace

bool ServiceListTableManager::SetData(void* record, int column, const char* text)
{
    return zv_set_cell(record, column, text, kColumns);
}

Table_ServiceList* ServiceListTableManager::GetDataByName(const char* name) const
{
    if (!name)
        return nullptr;
    for (const auto& [id, row] : m_mapData) {
        if (row && row->m_szName == name)
            return row;
    }
    return nullptr;
}

Table_ServiceList* ServiceListTableManager::GetMainServerById(int n) const
{
    // The prefix and the longest int need 22 bytes with the terminator, so the name is not cut
    // off.
    char name[32];
    std::snprintf(name, sizeof(name), "%s%d", kServerPrefix, n);
    return GetDataByName(name);
}

bool ServiceListTableManager::IsServerName(const std::string& name)
{
    // Using <= also rejects the bare prefix, which has no digit after it.
    if (name.size() <= kServerPrefixLen || name.compare(0, kServerPrefixLen, kServerPrefix) != 0)
        return false;
    for (size_t i = kServerPrefixLen; i < name.size(); ++i) {
        // The cast matters because isdigit is undefined for negative char values other than EOF.
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

Table_ServiceList* ServiceListTableManager::GetFirstServer() const
{
    Table_ServiceList* candidate = nullptr;
    for (const auto& [id, row] : m_mapData) {
        if (!row || !IsServerName(row->m_szName))
            continue;
        // Overwritten at each server row, so states 0, 1, 2 stop at the second row, while 0, 2, 0
        // run through and leave the third.
        candidate = row;
        if (std::atoi(row->m_szState.c_str()) == 1)
            break;
    }
    return candidate;
}
