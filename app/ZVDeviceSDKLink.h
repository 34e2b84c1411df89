#pragma once

// The platform bridge `ZVDeviceSDKCom` (the phone's Java side) as the
// account-server client calls it.
class ZVDeviceSDKLink {
public:
    virtual ~ZVDeviceSDKLink() = default;

    virtual void NotifyZone(const char* zoneId, const char* zoneName, const char* roleId, const char* roleName) = 0;
    virtual void CreateRole(const char* roleId, const char* roleName) = 0;
    // Clears the stored login and the client's login members, then logs the
    // platform out.
    virtual void Logout() = 0;
    virtual void doRestratApplication() = 0;
};
