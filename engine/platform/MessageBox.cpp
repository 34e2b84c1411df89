/*
 * Hands out the installed message box, or a shared fallback that prints to standard error.
 */
#include "engine/platform/MessageBox.h"

#include <cstdio>

namespace zvengine {

namespace {

class LoggingMessageBox : public MessageBox {
public:
    void show(const std::string& title, const std::string& text) override
    {
        std::fprintf(stderr, "message box [%s]: %s\n", title.c_str(), text.c_str());
    }
};

MessageBox* g_pInstalledBox = nullptr;

} // namespace

MessageBox* MessageBox::Instance()
{
    if (g_pInstalledBox)
        return g_pInstalledBox;
    // Created on the first call that finds no installed box and never deleted, so the returned
    // pointer stays valid until the process ends.
    static LoggingMessageBox* s_pLogging = new LoggingMessageBox();
    return s_pLogging;
}

void MessageBox::SetInstance(MessageBox* box)
{
    g_pInstalledBox = box;
}

void MessageBoxRecorder::show(const std::string& title, const std::string& text)
{
    m_Shown.push_back(Shown{title, text});
}

} // namespace zvengine
