#pragma once

#include "data/ZVTableManagerBase.h"

#include <string>

// One row of the server list ("table/servicelist.txt"). Server rows are
// named "mainServer" followed by the server number; every other row is a
// configuration entry looked up by name ("verifyServer", channel SDK ids
// and keys, switches), whose value is column 2.
struct Table_ServiceList {
    int m_nId = 0;
    std::string m_szName;     // column 1: "mainServer%d" or the key
    std::string m_szAddr;     // column 2: server address, or the entry's value
    std::string m_szPort;     // column 3: port as decimal text
    std::string m_szShowName; // column 4: name shown in the server list
    std::string m_szState;    // column 5: "0" hidden from the list, "1" preferred; shown as the tag
};

class ServiceListTableManager final : public ZVTableManagerBase<Table_ServiceList> {
    ZV_TABLE_SINGLETON(ServiceListTableManager)
public:
    static constexpr int kHighestColumn = 5;

    bool SetData(void* record, int column, const char* text) override;

    // In id order the first row whose column 1 is the name; null when none.
    Table_ServiceList* GetDataByName(const char* name) const;
    // The row named "mainServer%d" of n; null when none.
    Table_ServiceList* GetMainServerById(int n) const;
    // The first server row (in id order) whose state is 1, else the last
    // server row, else null. Only rows named "mainServer" followed by digits
    // are servers; configuration rows never are.
    Table_ServiceList* GetFirstServer() const;

    // "mainServer" followed by one or more digits and nothing else.
    static bool IsServerName(const std::string& name);
};
