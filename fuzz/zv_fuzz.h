#pragma once

// Shared pieces of the fuzz targets: a reader over one input, the seed sink,
// the sample content loaded the way start-up loads it (with one file
// replaced by fuzzed bytes), and a battle on the local battle host.
//
// Every target defines LLVMFuzzerTestOneInput and ZVFuzzSeeds. libFuzzer
// drives the first; zv_fuzz_main.cpp runs saved inputs once and writes the
// seeds that ZVFuzzSeeds makes from content/ and the test fixtures.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GhostServer;

// A property the target checks on what the code under test returned; a
// broken one is a fault like a sanitizer report.
#define ZV_FUZZ_CHECK(cond)                                                             \
    do {                                                                                \
        if (!(cond)) {                                                                  \
            std::fprintf(stderr, "fuzz: check failed at %s:%d: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                               \
        }                                                                               \
    } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace zvfuzz {

class DropSink;
class DropExitHook;

// Takes values off the front of an input; past its end every value is 0
// and every byte run is empty.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    template <class T>
    T Take()
    {
        T v {};
        const size_t n = m_Pos + sizeof(T) <= m_Size ? sizeof(T) : 0;
        if (n)
            std::memcpy(&v, m_Data + m_Pos, n);
        m_Pos += n;
        return v;
    }
    uint8_t Byte() { return Take<uint8_t>(); }
    // Up to n bytes.
    std::string_view Bytes(size_t n)
    {
        n = n < left() ? n : left();
        std::string_view out(reinterpret_cast<const char*>(m_Data + m_Pos), n);
        m_Pos += n;
        return out;
    }
    std::string_view Rest() { return Bytes(left()); }
    size_t left() const { return m_Size - m_Pos; }
    bool empty() const { return left() == 0; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Pos = 0;
};

// Writes seed inputs into one folder as seed-0000, seed-0001, ...
class Seeds {
public:
    explicit Seeds(std::string dir) : m_Dir(std::move(dir)) {}
    void Add(std::string_view bytes);
    void Add(const std::vector<uint8_t>& bytes) { Add(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())); }
    int count() const { return m_nCount; }

private:
    std::string m_Dir;
    int m_nCount = 0;
};

// Each target's seeds, made from content/, the test fixtures and the
// messages the game sends.
void ZVFuzzSeeds(Seeds& seeds);

template <class T>
void Put(std::string& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

// A file of the source tree ("content/table/weapon.txt"), read whole; empty
// when missing.
std::string SourceFile(const std::string& rel);
// The regular files of a source folder with the suffix, by name.
std::vector<std::string> SourceFiles(const std::string& relDir, const std::string& suffix);

// The readable content below content/ by its game path ("table/weapon.txt",
// "map/map1000.tmx", "base/basechat.txt").
struct ContentFile {
    std::string path;
    std::string text;
};
const std::vector<ContentFile>& SampleContent();
// The table paths in load order: the base text table first.
const std::vector<std::string>& TablePaths();

// The game's file reader answers from the sample content, packed in memory
// as the build packs it, except for the replaced files.
void ServeContent();
void ReplaceFile(const std::string& path, std::string_view packedBytes);
void ClearReplacedFiles();

// Every table of the sample content (and with maps, every map file),
// loaded as start-up loads them, tables and maps released first. False
// when the load failed.
bool LoadContent(bool maps);
// Loads the content once per process and keeps it.
void LoadContentOnce();

// Every source of state the battle host and the rules read from outside an
// input: the clock driven to a fixed time, the generator seeded, a fresh
// player data store with a new player. Called at the start of each input.
void ResetWorld(unsigned seed);

// A battle on the local battle host as the game starts it, with AI tanks
// placed and the player's tank on a free cell. The server is made for one
// input and freed with the object.
class Battle {
public:
    Battle();
    ~Battle();
    Battle(const Battle&) = delete;
    Battle& operator=(const Battle&) = delete;

    // False when the map cannot be made or has no tank for the player.
    bool Start(int mapId, int levelHard, int aiTanks);
    // One host pump, then the clock moves on by ms.
    void Step(unsigned ms);
    // Steps with the player driven toward the AI tanks every few steps.
    void Fight(int steps, unsigned ms);

    GhostServer& server() { return *m_Server; }

private:
    std::unique_ptr<DropSink> m_Sink;
    std::unique_ptr<DropExitHook> m_Exit;
    std::unique_ptr<GhostServer> m_Server;
    int m_nMapId = 0;
    int m_nTick = 0;
};

// A message of the battle channel as the view or a guest writes it.
struct Request {
    int16_t type;
    std::string body;
};
// Typical requests of a running battle (join, moves, turns, shots, items),
// for seeds.
std::vector<Request> SampleRequests();

} // namespace zvfuzz
