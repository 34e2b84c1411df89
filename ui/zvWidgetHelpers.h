#pragma once

// Small helpers the widgets share: their effect sounds through the sound
// link, screen layouts placed for the layout class, chat-table texts.

namespace zvengine {
class Node;
}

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
