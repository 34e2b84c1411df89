#pragma once

// The modal dialog `zvDialogBox` as the data store uses it: one button
// (kind 1, text size 24), no callback; the text stays until the player closes
// the dialog. The UI layer implements it.
class ZVDialogLink {
public:
    virtual ~ZVDialogLink() = default;

    virtual void ShowOneButtonDialog(const char* text) = 0;
};
