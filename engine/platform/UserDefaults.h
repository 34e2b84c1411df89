#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace zvengine {

// Values kept per installation by key (bool, int, string, data blob), stored
// in one file. Every set rewrites the file at once (temporary file, then
// rename), so it is never half written. A missing, damaged or truncated file
// reads as empty. Reading a key stored with another type gives the default.
class UserDefaults {
public:
    // The process-wide instance, bound at first use to kFileName under the
    // writable path of FileUtils::Instance(); never freed.
    static UserDefaults* Instance();

    // Loads the file at filePath now (tests and tools use their own files).
    explicit UserDefaults(std::string filePath);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = {}) const;
    std::vector<uint8_t> getDataForKey(const std::string& key, const std::vector<uint8_t>& defaultValue = {}) const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setStringForKey(const std::string& key, const std::string& value);
    void setDataForKey(const std::string& key, const void* data, size_t len);

    // Writes the file again if an earlier write failed. True when the file
    // holds every value.
    bool flush();

    const std::string& filePath() const { return m_FilePath; }

    static constexpr const char* kFileName = "UserDefault.zvud";
    static constexpr size_t kMaxKeyLength = 0xffff;

    enum ValueType : uint8_t { kBool = 1, kInt = 2, kString = 3, kData = 4 };

private:
    struct Value {
        ValueType type;
        std::vector<uint8_t> bytes;
    };

    const Value* Find(const std::string& key, ValueType type) const;
    void Set(const std::string& key, ValueType type, const void* data, size_t len);
    bool Load();
    bool WriteLocked();

    mutable std::mutex m_Mutex;
    std::string m_FilePath;
    std::map<std::string, Value> m_Values;
    bool m_bDirty = false;
};

} // namespace zvengine
