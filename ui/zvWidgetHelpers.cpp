/*
 * Gives widgets sounds, chat texts and screen layouts by going through the sound link, the chat
 * table and the layout loader, with a quiet fallback when one of them has nothing to give.
 */
#include "ui/zvWidgetHelpers.h"

#include "ui/ZVWidgetLinks.h"

#include "app/ZVSoundLink.h"
#include "data/ChatTableManager.h"
#include "engine/core/Director.h"
#include "engine/ui/LayoutLoader.h"
#include "foundation/zv_screen.h"
#include "player/PlayerDataBase.h"

#include <string>

void zvPlayEffectSound(const char* prefixFormat)
{
    ZVSoundLink* sound = ZVGetWidgetLinks().sound;
    if (!sound || !prefixFormat)
        return;
    // The prefix is our own literal; its one "%s" takes the extension.
    std::string path = prefixFormat;
    // Replaced as plain text, not formatted, so other percent signs in the prefix stay as they
    // are.
    const size_t at = path.find("%s");
    if (at == std::string::npos)
        path += ".mp3";
    else
        path.replace(at, 2, ".mp3");
    sound->playAudio(path.c_str(), false, PlayerDataBase::GetEffectVolume());
}

// The pointer leads into the table row's own string; the caller must not free it.
const char* zvChatText(int id)
{
    const Table_Chat* row = ChatTableManager::GetInstance()->GetDataById(id);
    return row ? row->m_szText.c_str() : "";
}

// True also for a row whose text is empty, which zvChatText() cannot tell from a missing one.
bool zvHasChatText(int id)
{
    return ChatTableManager::GetInstance()->GetDataById(id) != nullptr;
}

zvengine::Node* zvAddScreenLayout(zvengine::Node* owner, const char* pattern)
{
    using namespace zvengine;
    const Size visible = Director::Instance()->getVisibleSize();
    Widget* root = LoadLayout(LayoutPathForScreen(pattern, visible));
    if (!root || !owner)
        return nullptr;
    root->setPosition(zv_screen_offset(visible.width, visible.height), 0);
    owner->addChild(root, 0, "node");
    return root;
}
