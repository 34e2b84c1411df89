#pragma once

#include <string>
#include <vector>

namespace zvengine {

// The system message box (title, text). The desktop shows a real dialog; the
// default one writes the message to standard error, so a headless run still
// tells what the player would have seen.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual void show(const std::string& title, const std::string& text) = 0;

    // The installed box, or the logging one when none was installed.
    static MessageBox* Instance();
    // Installs a box (not owned; null restores the logging one).
    static void SetInstance(MessageBox* box);
};

// Keeps every message in order, for tests.
class MessageBoxRecorder : public MessageBox {
public:
    struct Shown {
        std::string title;
        std::string text;
    };

    void show(const std::string& title, const std::string& text) override;
    const std::vector<Shown>& shown() const { return m_Shown; }
    void clear() { m_Shown.clear(); }

private:
    std::vector<Shown> m_Shown;
};

} // namespace zvengine
