/*
 * Forwards the app's dialog and sound calls to zvDialogBox and zvCom. Each dialog call makes a
 * fresh box and hands it the caller's text and callbacks; the result is false when no box could be
 * made or its init call fails.
 */
#include "ui/ZVUiClientLinks.h"

#include "ui/zvCom.h"
#include "ui/zvDialogBox.h"

bool ZVDialogBoxOpener::init_data2(const char* text, Callback confirm, int kind, int size, void* userData,
                                   Callback cancel, const char* nodeName)
{
    zvDialogBox* dialog = zvDialogBox::create();
    if (!dialog)
        return false;
    // Named before it is added, so a lookup by name finds it at once.
    if (nodeName && *nodeName)
        dialog->setName(nodeName);
    // The init call comes last because it also puts the box on the scene.
    return dialog->init_data2(text, confirm, kind, size, userData, cancel);
}

bool ZVDialogBoxOpener::init_data_cpp11(const char* text, std::function<void(void*)> confirm, int kind, int size,
                                        void* userData)
{
    zvDialogBox* dialog = zvDialogBox::create();
    return dialog && dialog->init_data_cpp11(text, std::move(confirm), kind, size, userData);
}

int ZVSoundPlayer::playAudio(const char* path, bool loop, float volume)
{
    return zvCom::playAudio(path, loop, volume);
}
