#pragma once

#include "engine/ui/Text.h"

#include <string>

// The typewriter line of the battle's system reports: types its message one
// character every 0.05 s with a click and a cursor, then blinks the cursor
// until the next report finishes it at once.
class zvReportText : public zvengine::Text {
public:
    static constexpr float kStepSeconds = 0.05f;
    static constexpr float kBlinkSeconds = 1.0f;
    static constexpr float kFontSize = 18;

    static zvReportText* create() { return zvengine::create<zvReportText>(); }
    const char* kindName() const override { return "zvReportText"; }

    void SetText(const char* text, const zvengine::Color3B& colour, float width);
    void SetText(const std::string& text, const zvengine::Color3B& colour, float width);
    // Ends the typing and starts the cursor blinking.
    void Complete();
    // While typing or blinking: the whole text without the cursor, one click.
    void CompleteDone();
    // Display width in half-width units: an ASCII byte is 1, three other
    // bytes (one CJK character) are 2, a cut run of one or two is 1.
    int GetStringSize() const;

    const std::string& getFullText() const { return m_szText; }
    int getTypedLength() const { return m_nPos; }
    // The cursor shown after the typed part: chat text 285, read once.
    static const std::string& CursorText();

private:
    void TypeStep();

    std::string m_szText;
    int m_nLength = 0;
    int m_nPos = 0;
};
