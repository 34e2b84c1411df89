#pragma once

// What the garage's files (the item bag, the tank info panel, equipping)
// share: their fixed numbers and a few small widget steps.

#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "player/zv_format.h"
#include "player/PlayerDataBase.h"
#include "ui/zvCom.h"
#include "ui/zvDialogBox.h"
#include "ui/zvWidgetHelpers.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace citygarage {

constexpr int kBagSlots = 100;
constexpr int kEquipSlots = 8;
// Ids of 1000 and more name an attachment (id / 1000).
constexpr int kAttachmentCode = 1000;
constexpr int kBagCodeEquip = 2000;
constexpr int kBagCodeItem = 3000;
constexpr int kFragmentCode = 1;
constexpr float kPulseScale = 1.15f;
constexpr float kPulseSeconds = 0.2f;
constexpr const char* kClickSound = "move_click";
constexpr const char* kOpenSound = "open_ui";
const zvengine::Vec2 kShadowOffset{2, -2};
const zvengine::Color4B kShadow{0, 0, 0, 255};

inline zvengine::Text* TextOf(zvengine::Node* parent, const char* name)
{
    return parent ? dynamic_cast<zvengine::Text*>(parent->getChildByName(name)) : nullptr;
}

inline zvengine::Node* ChildOf(zvengine::Node* parent, const char* name)
{
    return parent ? parent->getChildByName(name) : nullptr;
}

inline void ShowChild(zvengine::Node* parent, const char* name, bool visible)
{
    if (zvengine::Node* n = ChildOf(parent, name))
        n->setVisible(visible);
}

// A text with the black shadow of the garage's lines.
inline void ShadowText(zvengine::Text* text, const std::string& value)
{
    if (!text)
        return;
    text->setString(value);
    text->enableShadow(kShadow, kShadowOffset);
}

// Stops whatever the button runs and returns it to its size.
inline void StopPulse(zvengine::Node* button)
{
    if (!button)
        return;
    button->stopAllActions();
    button->setScale(1.0f);
}

// Forever: up to 1.15 in 0.2 s and back.
inline void Pulse(zvengine::Node* button)
{
    if (!button)
        return;
    button->stopAllActions();
    auto* beat = zvengine::SequenceAction::create(
        {zvengine::ScaleAction::to(kPulseSeconds, kPulseScale), zvengine::ScaleAction::to(kPulseSeconds, 1.0f)});
    button->runAction(zvengine::RepeatForeverAction::create(beat));
}

// "audio/effect/<name>.mp3" once at the effect volume.
inline void PlayGarageSound(const std::string& name)
{
    const std::string path = "audio/effect/" + name + ".mp3";
    zvCom::playAudio(path.c_str(), false, PlayerDataBase::GetEffectVolume());
}

// The garage's music, started (the playing music stopped) unless it is
// already what plays.
inline void PlayGarageMusic()
{
    constexpr const char* kGarageMusic = "electronic";
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    if (std::strncmp(store->m_music_name, kGarageMusic, sizeof store->m_music_name) == 0)
        return;
    zvCom::stop(store->m_music_id);
    store->m_music_id = zvCom::playAudio("audio/electronic.mp3", true, PlayerDataBase::GetMusicVolume());
    std::memset(store->m_music_name, 0, sizeof store->m_music_name);
    std::strncpy(store->m_music_name, kGarageMusic, sizeof store->m_music_name - 1);
}

// A one-button dialog with a chat text.
inline void Message(int chat)
{
    if (zvDialogBox* box = zvDialogBox::create())
        box->init_data2(zvChatText(chat), nullptr, 1, 24, nullptr, nullptr);
}

// After an upload: while the account link is down the change waits on the
// phone for the next login, and the player is told so.
constexpr int kChatUploadWaiting = 480;
inline void NoteUploadWaiting()
{
    if (!PlayerDataBase::CreateSingleInstance()->IsAccountLinkUp())
        Message(kChatUploadWaiting);
}

} // namespace citygarage
