#pragma once

#include <functional>

// The modal dialog box `zvDialogBox` as the app shell opens it on the running
// scene. The dialog lives in the UI layer above; the app binds it at start-up.
class ZVDialogBoxLink {
public:
    using Callback = void (*)(void* userData);

    virtual ~ZVDialogBoxLink() = default;

    // kind 2 shows two buttons (confirm, cancel), any other value one; size
    // is passed through (the dialog does not use it). A non-empty node name
    // is given to the dialog so that callers can remove it by that name.
    // False, and nothing shown, without a running scene.
    virtual bool init_data2(const char* text, Callback confirm, int kind, int size, void* userData,
                            Callback cancel, const char* nodeName) = 0;
    // The same with a function object as the confirm action and no cancel
    // callback (the second button only closes the dialog).
    virtual bool init_data_cpp11(const char* text, std::function<void(void*)> confirm, int kind, int size,
                                 void* userData) = 0;
};
