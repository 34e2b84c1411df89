/*
 * Types a text out through a repeating action and then blinks a cursor after it. SetText starts
 * the typing, TypeStep moves a byte position forward and Complete swaps in the blinking loop. The
 * running actions are the only record of the phase, so CompleteDone takes none running as already
 * finished.
 */
#include "ui/zvReportText.h"

#include "engine/core/Actions.h"
#include "ui/zvWidgetHelpers.h"

using namespace zvengine;

namespace {
constexpr const char* kTypeSound = "audio/effect/di%s";
constexpr int kCursorText = 285;
} // namespace

const std::string& zvReportText::CursorText()
{
    static const std::string cursor = zvChatText(kCursorText);
    return cursor;
}

void zvReportText::SetText(const char* text, const Color3B& colour, float width)
{
    SetText(std::string(text ? text : ""), colour, width);
}

void zvReportText::SetText(const std::string& text, const Color3B& colour, float width)
{
    // Stops the previous report's typing or blinking before its text is replaced.
    stopAllActions();
    setAnchorPoint({0, 1});
    m_nPos = 0;
    m_szText = text;
    m_nLength = int(m_szText.size());
    setString(m_szText);
    setTextArea({width, 0});
    setColor(colour);
    setFontSize(kFontSize);
    setOpacity(255);
    getLabel()->setOpacity(255);
    runAction(RepeatForeverAction::create(SequenceAction::create({
        CallbackAction::create([this] { TypeStep(); }),
        DelayAction::create(kStepSeconds),
    })));
}

// With "A" and one three-byte character the position goes 1, 4, 5, and 5 exceeds the length 4,
// which ends the typing. An empty text ends on the first step.
void zvReportText::TypeStep()
{
    auto high = [this](int i) { return i < m_nLength && (uint8_t(m_szText[size_t(i)]) & 0x80) != 0; };
    // A three-byte character is shown whole or not at all.
    if (high(m_nPos) && high(m_nPos + 1) && high(m_nPos + 2))
        m_nPos += 3;
    else
        m_nPos += 1;
    if (m_nPos > m_nLength) {
        Complete();
        return;
    }
    setString(m_szText.substr(0, size_t(m_nPos)) + CursorText());
    zvPlayEffectSound(kTypeSound);
}

// Called in mid-typing, it leaves the partial text up for one second before the whole text
// appears.
void zvReportText::Complete()
{
    stopAllActions();
    runAction(RepeatForeverAction::create(SequenceAction::create({
        DelayAction::create(kBlinkSeconds),
        CallbackAction::create([this] { setString(m_szText); }),
        DelayAction::create(kBlinkSeconds),
        CallbackAction::create([this] { setString(m_szText + CursorText()); }),
    })));
    zvPlayEffectSound(kTypeSound);
}

void zvReportText::CompleteDone()
{
    if (getNumberOfRunningActions() == 0)
        return;
    stopAllActions();
    setString(m_szText);
    zvPlayEffectSound(kTypeSound);
}

// "AB" and one three-byte character give 1 + 1 + 2 = 4.
int zvReportText::GetStringSize() const
{
    int size = 0;
    int run = 0; // non-ASCII bytes in a row
    for (int i = 0; i < m_nLength && i < int(m_szText.size()); ++i) {
        if (uint8_t(m_szText[size_t(i)]) < 0x80) {
            size += (run > 0 ? 1 : 0) + 1;
            run = 0;
        } else if (++run == 3) {
            size += 2;
            run = 0;
        }
    }
    return size + (run > 0 ? 1 : 0);
}
