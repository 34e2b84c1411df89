#pragma once

#include <functional>

class ZVBattleFeildSceneLink;
class ZVDialogBoxLink;
class ZVRunningSceneLink;
class ZVSoundLink;
struct Table_TankData;

namespace zvengine {
class Node;
}

// What the widgets of this layer reach above or beside them, wired once by
// the app at start-up (tests wire recording fakes). A missing link skips
// its part: no sound, no dialog, no tank picture.
struct ZVWidgetLinks {
    ZVSoundLink* sound = nullptr;            // zvCom::playAudio
    ZVRunningSceneLink* scene = nullptr;     // which scene runs
    ZVBattleFeildSceneLink* battle = nullptr; // g_pBattleFeildScene and its city screen
    ZVDialogBoxLink* dialog = nullptr;       // zvDialogBox
    // A tank view of a tank row, as zvTank::init_data(row, 0, false) builds
    // it (the tank sprites sit above this layer); autoreleased, or null.
    std::function<zvengine::Node*(const Table_TankData*)> tankView;
};

ZVWidgetLinks& zvGetWidgetLinks();
void zvSetWidgetLinks(const ZVWidgetLinks& links);

// Plays the effect sound prefix + ".mp3" once at the effect volume (prefix
// as the callers write it, with a "%s" where the extension goes).
void zvPlayEffectSound(const char* prefixFormat);
// Loads a screen layout ("main/ui/%s/X.uib") for the visible size's layout
// class, places it at the design frame's offset and adds it to owner as
// its child "node"; null when it does not load.
zvengine::Node* zvAddScreenLayout(zvengine::Node* owner, const char* pattern);

// The chat-table text of an id; empty when the table has none.
const char* zvChatText(int id);
bool zvHasChatText(int id);
