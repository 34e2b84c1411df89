#pragma once

// What the city screen's money panels share (the shop, the bank and the
// stamina refill, the crystal draws, achievements and week gifts): their
// account requests, sounds, dialogs and the widgets they fill by name.

#include "engine/core/Node.h"

#include <cstdint>
#include <string>

class BattleFeild;
class CitySceneUI;
struct ZV_DB_PlayerBasePk;

namespace zvcitycommerce {

inline constexpr const char* kClickSound = "audio/effect/move_click%s";
inline constexpr const char* kPaySound = "audio/effect/pay%s";
inline constexpr const char* kOpenSound = "audio/effect/open_ui%s";

// The chat texts these panels show.
inline constexpr int kChatNoCooza = 212;  // cooza short; its confirm opens the bank
inline constexpr int kChatNoMoney = 221;  // neither enough crystals nor cooza, or an exchange short of cooza
inline constexpr int kChatBagFull = 168;

// The player record, or null before login.
ZV_DB_PlayerBasePk* Record();
// The battlefield view of the running battle scene, or null.
BattleFeild* View();

// The layer a dialog was handed, when it is still the running battle
// scene's city screen; null once that layer has gone (a dialog left open
// over a map switch or a logout must not reach a released layer).
CitySceneUI* LiveCity(void* layer);
// The running battle scene's city screen, or null.
CitySceneUI* CurrentCity();

// An account request through the account-server client (made on first
// use); not kept for resending.
void SendAccount(int16_t id, const void* body, int len, bool encrypted);
// Request 17: the record's cooza, then junka; encrypted.
void UploadMoney();
// Request 19: the record's shop refresh count (zero-extended), then the
// four shops as stored; encrypted.
void UploadShops();

// A dialog on the running scene: two buttons with a confirm, or one button
// without. False when it cannot be shown.
bool Ask(const std::string& text, void (*confirm)(void*), void* data);
bool Tell(const std::string& text);
// The chat text used as a printf format with integer arguments.
std::string ChatFormat(int chat, int a);
std::string ChatFormat(int chat, int a, int b);
// The same with one text argument (a "%s" or "%d" takes it).
std::string ChatFormatText(int chat, const std::string& a);

// A text child by name: set with the black (2, -2) shadow.
void SetShadowText(zvengine::Node* parent, const char* name, const std::string& text);

} // namespace zvcitycommerce
