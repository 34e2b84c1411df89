#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The engine's user defaults as the player data reaches them. The engine sits
// above this layer, so the app binds its user defaults to this interface at
// start-up; the calls mirror the engine's, one for one.
class ZVUserDefaultsPort {
public:
    virtual ~ZVUserDefaultsPort() = default;

    virtual bool getBoolForKey(const std::string& key, bool defaultValue) const = 0;
    virtual int getIntegerForKey(const std::string& key, int defaultValue) const = 0;
    virtual std::string getStringForKey(const std::string& key, const std::string& defaultValue) const = 0;
    // Empty when nothing is stored under the key.
    virtual std::vector<uint8_t> getDataForKey(const std::string& key) const = 0;

    virtual void setBoolForKey(const std::string& key, bool value) = 0;
    virtual void setIntegerForKey(const std::string& key, int value) = 0;
    virtual void setStringForKey(const std::string& key, const std::string& value) = 0;
    virtual void setDataForKey(const std::string& key, const void* data, size_t len) = 0;

    virtual bool flush() = 0;
};
