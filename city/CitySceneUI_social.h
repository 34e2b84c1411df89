#pragma once

// Shared steps of the social panels (profiles, mail, friends, rankings):
// account requests, ids carried in widget tags, head pictures and texts.

#include "engine/core/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CitySceneUI;
class ZuvaPacket;

namespace zvengine {
class EngineObject;
class ListView;
class Node;
class Widget;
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
// Opens a list panel (mail, friends) over the block panel: asks for its
// list (throttled under tag) or, while the last ask is recent, refills it
// from the store; plays the opening sound; the panel's news is read (the
// menu button's badge newTag taken away, the flag cleared and saved).
void OpenListPanel(CitySceneUI* self, zvengine::Node* panel, int tag, int16_t type, void (CitySceneUI::*refill)(),
                   int newTag, uint8_t& news);
// A panel's list emptied for a fill, and the row template it is filled from
// (the child row of the child holder); list and row are null when the
// layout lacks either.
struct RowFill {
    zvengine::ListView* list = nullptr;
    zvengine::Widget* row = nullptr;
    // A visible copy of the template at the list's end; null when it does
    // not copy.
    zvengine::Widget* AddRow() const;
};
RowFill StartRowFill(zvengine::Node* panel, const char* list, const char* holder, const char* row);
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
