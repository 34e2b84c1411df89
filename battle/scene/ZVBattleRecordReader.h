#pragma once

#include "foundation/ZuvaPacket.h"
#include "sim/host/ZVTankBasePk.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Reads the battle channel's records from another phone's bytes: every read
// checks what is left first, so a message cut short stops the reader at the
// first missing value (it then yields zeros and `ok()` is false) instead of
// reading past the body. Counts are checked against what is left too.
class ZVBattleRecordReader {
public:
    ZVBattleRecordReader(ZuvaPacket* pk, const char* what) : m_pPacket(pk), m_szWhat(what) {}

    bool ok() const { return m_bOk; }
    uint32_t remaining() const { return m_pPacket->remaining(); }

    bool Bytes(void* dst, size_t n)
    {
        if (!m_bOk || remaining() < n) {
            m_bOk = false;
            std::memset(dst, 0, n);
            return false;
        }
        m_pPacket->get(dst, int(n));
        return true;
    }
    template <class T>
    bool Record(T& out)
    {
        return Bytes(&out, sizeof out);
    }
    int32_t Int()
    {
        int32_t v = 0;
        Bytes(&v, sizeof v);
        return v;
    }
    int8_t Int8()
    {
        int8_t v = 0;
        Bytes(&v, sizeof v);
        return v;
    }
    uint64_t Uint64()
    {
        uint64_t v = 0;
        Bytes(&v, sizeof v);
        return v;
    }
    // A count of items of at least itemBytes each; 0 and not ok when it is
    // negative or more than the bytes left could hold.
    int32_t Count(size_t itemBytes)
    {
        const int32_t n = Int();
        if (!m_bOk)
            return 0;
        if (n < 0 || uint64_t(n) * itemBytes > remaining()) {
            Fail("a count is out of range");
            return 0;
        }
        return n;
    }
    // Logs why the rest is dropped; always false.
    bool Fail(const char* why)
    {
        if (!m_bLogged)
            std::printf("error! %s dropped: %s\n", m_szWhat, why);
        m_bLogged = true;
        m_bOk = false;
        return false;
    }

    // Fixed-width texts of a record are used only zero-terminated.
    template <size_t N>
    static void Terminate(char (&text)[N])
    {
        text[N - 1] = 0;
    }
    static void TerminateTexts(ZVTankBasePk& rec)
    {
        Terminate(rec.szName);
        Terminate(rec.szHeadIcon);
    }

private:
    ZuvaPacket* m_pPacket;
    const char* m_szWhat;
    bool m_bOk = true;
    bool m_bLogged = false;
};
