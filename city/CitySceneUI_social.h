#pragma once

// Shared steps of the social panels (profiles, mail, friends, rankings):
// account requests, ids carried in widget tags, head pictures and texts.

#include "engine/core/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <string>

class ZuvaPacket;

namespace zvengine {
class EngineObject;
class Node;
} // namespace zvengine

namespace zvsocial {

constexpr const char* kHeadIconName = "headicon";
constexpr const char* kClickSound = "audio/effect/move_click%s";
constexpr const char* kOpenSound = "audio/effect/open_ui%s";

// Plain account request (not encrypted, not kept for resending); nothing
// without an account client.
void SendAccount(ZuvaPacket& pk);
// A list request at most once per 10 s: while the action under tag runs on
// the layer nothing is sent and the answer is false (the caller shows the
// list it has); otherwise the action starts and the request goes.
bool AskListThrottled(zvengine::Node* layer, int tag, int16_t type);
// A request whose body is one uint64 player or mail id.
void SendId(int16_t type, uint64_t id);
// A row widget's player id: the whole id kept beside it (its user data)
// when it has one, else its int tag widened with its sign. False when the
// sender is not a widget, or not a button when a button is needed.
bool RowPlayerId(zvengine::EngineObject* sender, uint64_t& id, bool buttonOnly = true);
// Keeps a player id on a row widget: the low half in the tag, the whole id
// beside it.
void KeepPlayerId(zvengine::Node* node, uint64_t id);
// Removes parent's "headicon" and puts the head picture at mark's position:
// a URL picture sized to size when the URL is not empty, else the default
// picture with that content size. The new picture, or null.
zvengine::Node* PlaceHeadPicture(zvengine::Node* parent, zvengine::Node* mark, const char* url, size_t urlCap,
                                 const zvengine::Size& size);
// Sets a text child (found by name in parent); nothing when missing.
void SetText(zvengine::Node* parent, const char* name, const std::string& text, bool shadow = false);
void SetVisible(zvengine::Node* parent, const char* name, bool visible);
// Text of a fixed field: up to the first 0 or the field's end.
std::string FieldText(const char* field, size_t cap);
// Copies text into a fixed field of cap bytes, cut at a character boundary
// to at most maxBytes, the rest zero.
void PutField(char* field, size_t cap, const std::string& text, size_t maxBytes);
// Plays an effect sound (a "%s" format taking ".mp3") once at the effect
// volume.
void PlaySound(const char* format);
// printf into a std::string.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace zvsocial
