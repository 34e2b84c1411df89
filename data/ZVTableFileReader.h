#pragma once

// Reader of the game's table text: tab-separated cells, rows ending in
// "\r\n", a header row first and a row beginning with "@" after the last
// data row. Every cell goes to the manager through CreateData/SetData; the
// quirks of the reading (one-row look-ahead for "@", an empty cell taking
// the rest of its row, a last row without a line end left unread) are
// part of the table format, so tables may rely on them.

#include <cstdint>
#include <string>
#include <vector>

class ZVTableFileReader {
public:
    ZVTableFileReader() = default;
    ZVTableFileReader(const ZVTableFileReader&) = delete;
    ZVTableFileReader& operator=(const ZVTableFileReader&) = delete;

    // The record of an id (created on first use), or null.
    virtual void* CreateData(int id);
    // Stores one cell; false for no record or a column the table lacks.
    virtual bool SetData(void* record, int column, const char* text);
    // Runs once after a load that succeeded.
    virtual void OnInit();

    // text: NUL-terminated table text (the content after the data-file
    // marker); length is not used. OnInit runs only when the load succeeds.
    bool LoadFileByBuff(char* text, int length);
    bool LoadData(char* text, int length);
    bool LoadDataLine(std::string& row);
    // A plain (unencrypted) table file; true once the file was read.
    bool LoadFileByName(std::string path);

    // "_"-separated lists into at most n elements; elements after the last
    // value read keep what they held.
    static void LoadFormatInt(int* out, int n, const char* text);
    static void LoadFormatUInt16(uint16_t* out, int n, const char* text);
    static void LoadFormatShort(short* out, int n, const char* text);
    static void LoadFormatInt16(int16_t* out, int n, const char* text);
    static void LoadFormatByte(uint8_t* out, int n, const char* text);
    // The same appended to a vector (not cleared first).
    static void LoadFormatInt(std::vector<int>& out, const std::string& text);
    static void LoadFormatShort(std::vector<short>& out, const std::string& text);

    // Set when the data of the current load is inconsistent (DataError).
    bool HasDataError() const { return m_bDataError; }

protected:
    // Managers are never destroyed through this base (tests release them
    // through their own final type).
    ~ZVTableFileReader() = default;

    // A static data error that must stop start-up (paired lists of different
    // lengths and the like): the message is printed and the load fails.
    void DataError(const char* message);

private:
    bool m_bDataError = false;
};
