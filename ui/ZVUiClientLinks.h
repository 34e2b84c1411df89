#pragma once

#include "app/ZVDialogBoxLink.h"
#include "app/ZVSoundLink.h"

// The app shell's dialog and sound seams over this layer, for the program to
// construct at start-up and put into ZVClientLinks; neither holds state.

// Opens a zvDialogBox on the engine's running scene.
class ZVDialogBoxOpener final : public ZVDialogBoxLink {
public:
    bool init_data2(const char* text, Callback confirm, int kind, int size, void* userData, Callback cancel,
                    const char* nodeName) override;
    bool init_data_cpp11(const char* text, std::function<void(void*)> confirm, int kind, int size,
                         void* userData) override;
};

// Plays through zvCom::playAudio ("?" in the path plays nothing).
class ZVSoundPlayer final : public ZVSoundLink {
public:
    int playAudio(const char* path, bool loop, float volume) override;
};
