#include "player/PlayerDataBase.h"

#include "data/ServiceListTableManager.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
constexpr char kServerPrefix[] = "mainServer";
constexpr size_t kServerPrefixLen = sizeof(kServerPrefix) - 1;
constexpr size_t kNameCompareLen = 32;
constexpr size_t kNumberDigits = 15;
constexpr size_t kHostCopy = 65;

// The leading integer of a text as atoi reads it, held to the int range
// (table texts are not trusted to fit).
int32_t ParseLeadingInt(const std::string& text)
{
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return int32_t(v);
}

// The number after "mainServer" in a row name, 0 when the name does not
// compare at or above the prefix.
int32_t ServerNumberOf(const std::string& name)
{
    if (name.empty() || std::strncmp(name.c_str(), kServerPrefix, kNameCompareLen) < 0)
        return 0;
    if (name.size() <= kServerPrefixLen)
        return 0;
    return ParseLeadingInt(name.substr(kServerPrefixLen, kNumberDigits));
}
} // namespace

void PlayerDataBase::SelectMainServer(int id)
{
    const ServiceListTableManager* servers = ServiceListTableManager::GetInstance();
    const Table_ServiceList* row = servers->GetMainServerById(id);
    if (!row)
        row = servers->GetFirstServer();
    if (!row)
        return;
    m_server_no = ServerNumberOf(row->m_szName);
    std::memset(m_server_host, 0, sizeof m_server_host);
    std::strncpy(m_server_host, row->m_szAddr.c_str(), kHostCopy);
    m_server_port = ParseLeadingInt(row->m_szPort);
}
