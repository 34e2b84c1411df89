/*
 * Lays styled runs of text out as positioned Label renderers, wrapping them at the content width
 * unless auto size is on. Edits only change the element list and set a dirty flag; formatText()
 * then rebuilds every label from that list, either when called directly or from draw(). It first
 * assigns each label a line and an x, and finds the y positions once all line heights are known.
 * The width used for wrapping is remembered, so that a later size change can tell whether the
 * lines are still valid.
 */
#include "engine/ui/RichText.h"

#include "engine/render/Label.h"

#include <algorithm>

namespace zvengine {

namespace {

// Byte offsets of the code point starts of s, and s.size() last.
std::vector<size_t> CodePointStarts(const std::string& s)
{
    // UTF-8 continuation bytes look like 10xxxxxx, so the mask leaves 0x80 for them and they are
    // skipped: the bytes 61 C3 A9 give 0, 1 and, as the end, 3.
    std::vector<size_t> out;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            out.push_back(i);
    // With this last entry, out[n] is the byte length of the first n code points, for the whole
    // string too.
    out.push_back(s.size());
    return out;
}

// A code point from U+3000 to U+FFFF (the CJK blocks and full-width
// forms) starts at at: lines may break around it.
bool IsCjkStart(const std::string& s, size_t at)
{
    if (at >= s.size())
        return false;
    // A three-byte lead carries the top four bits of the code point, so E3 begins at U+3000 and EF
    // ends at U+FFFF.
    auto c = static_cast<unsigned char>(s[at]);
    return c >= 0xE3 && c <= 0xEF;
}

} // namespace

RichText::RichText() = default;

RichText* RichText::create()
{
    return zvengine::create<RichText>();
}

bool RichText::init()
{
    if (!Widget::init())
        return false;
    setAutoSize(true);
    return true;
}

void RichText::pushBackElement(const RichTextElement& element)
{
    m_Elements.push_back(element);
    m_bDirty = true;
}

void RichText::insertElement(const RichTextElement& element, size_t index)
{
    m_Elements.insert(m_Elements.begin() + std::ptrdiff_t(std::min(index, m_Elements.size())), element);
    m_bDirty = true;
}

bool RichText::removeElement(size_t index)
{
    if (index >= m_Elements.size())
        return false;
    m_Elements.erase(m_Elements.begin() + std::ptrdiff_t(index));
    m_bDirty = true;
    return true;
}

void RichText::removeAllElements()
{
    m_Elements.clear();
    m_bDirty = true;
}

void RichText::formatText()
{
    m_bDirty = false;
    // No label is reused: the old ones leave the widget before m_Pieces forgets them. Pointers
    // taken from getPieces() must be fetched again after a layout.
    for (Label* p : m_Pieces)
        removeRenderer(p);
    m_Pieces.clear();

    // A width of 0 means no wrapping, see the test on wrapWidth below.
    float wrapWidth = isAutoSize() ? 0 : getCustomSize().width;
    m_LaidOutWidth = wrapWidth;
    struct Placed {
        Label* label;
        size_t line;
        float x;
    };
    std::vector<Placed> placed;
    // One entry per line, starting with an open first line. So even an empty text counts one line,
    // and max_element below has a range to work on.
    std::vector<float> heights(1, 0), widths(1, 0);
    float x = 0;
    auto newLine = [&] {
        heights.push_back(0);
        widths.push_back(0);
        x = 0;
    };
    auto make = [](const RichTextElement& e, const std::string& text) {
        Label* l = Label::create(text, e.font, e.fontSize);
        if (l) {
            l->setTextColor({e.color.r, e.color.g, e.color.b, e.opacity});
            l->setAnchorPoint({0, 0});
        }
        return l;
    };
    auto place = [&](Label* l) {
        size_t line = heights.size() - 1;
        placed.push_back({l, line, x});
        x += l->getTextWidth();
        widths[line] = x;
        heights[line] = std::max(heights[line], l->getLineHeight());
    };

    for (const RichTextElement& e : m_Elements) {
        size_t start = 0;
        bool firstSegment = true;
        // The test is <= so that an empty last segment gets its turn: "a\n" gives "a" and then "",
        // whose only effect is to open a second line.
        while (start <= e.text.size()) {
            size_t end = e.text.find('\n', start);
            if (end == std::string::npos)
                end = e.text.size();
            if (!firstSegment)
                newLine();
            firstSegment = false;
            std::string rest = e.text.substr(start, end - start);
            Label* measure = nullptr;
            while (!rest.empty()) {
                Label* l = make(e, rest);
                if (!l)
                    break;
                // x carries over from the element before, so runs share a line until one does not
                // fit.
                if (wrapWidth <= 0 || x + l->getTextWidth() <= wrapWidth) {
                    place(l);
                    break;
                }
                // The longest start of the rest that fits what is left of
                // the line, cut after a space or at a CJK character when
                // one lies inside it.
                if (!measure)
                    measure = make(e, "");
                std::vector<size_t> cps = CodePointStarts(rest);
                auto widthOf = [&](size_t n) {
                    measure->setString(rest.substr(0, cps[n]));
                    return measure->getTextWidth();
                };
                // Binary search for the most code points that still fit after x. Rounding mid up
                // is what ends it: with lo 3 and hi 4, mid is 4, so either lo rises or hi falls. A
                // result of 0 means not even one character fits.
                size_t lo = 0, hi = cps.size() - 1;
                while (lo < hi) {
                    size_t mid = (lo + hi + 1) / 2;
                    if (x + widthOf(mid) <= wrapWidth)
                        lo = mid;
                    else
                        hi = mid - 1;
                }
                // Walks back from the longest fit to a place where a break is allowed. For "hello
                // world" with 8 characters fitting, k goes 8, 7, 6 and stops after the space. If
                // no such place exists, n stays at the longest fit and the word is cut there.
                size_t n = lo;
                for (size_t k = lo; k > 0; --k)
                    if (rest[cps[k] - 1] == ' ' || IsCjkStart(rest, cps[k]) || IsCjkStart(rest, cps[k - 1])) {
                        n = k;
                        break;
                    }
                // Nothing fits. On a line already in use the same text is tried again on a fresh
                // line; at x = 0 that would loop forever, so one character is taken regardless.
                if (n == 0) {
                    if (x > 0) {
                        newLine();
                        continue;
                    }
                    n = 1; // a character wider than the line stands alone
                }
                if (Label* piece = make(e, rest.substr(0, cps[n])))
                    place(piece);
                rest.erase(0, cps[n]);
                // Spaces at a break stay on the line they end.
                rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size()
                                                                                : rest.find_first_not_of(' '));
                // When the rest is used up the line stays open, and the next element continues on
                // it.
                if (!rest.empty())
                    newLine();
            }
            start = end + 1;
        }
    }

    float total = 0;
    for (float h : heights)
        total += h;
    m_LineCount = heights.size();
    m_Measured = {*std::max_element(widths.begin(), widths.end()), total};
    // y points up, so the first line gets the highest bottom: heights 20 and 30 give a total of 50
    // and bottoms 30 and 0.
    std::vector<float> bottoms(heights.size());
    float top = total;
    for (size_t i = 0; i < heights.size(); ++i) {
        top -= heights[i];
        bottoms[i] = top;
    }
    // Lines hang from the top of the content box.
    Size box = isAutoSize() ? m_Measured : getCustomSize();
    float lift = std::max(0.0f, box.height - total);
    for (const Placed& p : placed) {
        p.label->setPosition({p.x, bottoms[p.line] + lift});
        addRenderer(p.label);
        m_Pieces.push_back(p.label);
    }
    if (isAutoSize()) {
        updateContentSize();
    } else {
        // A custom height of 0 or less is replaced by the height of the lines.
        Size shown{box.width, box.height > 0 ? box.height : total};
        Node::setContentSize(shown);
    }
}

void RichText::onSizeChanged()
{
    // A new wrap width lays the lines out again.
    if (!isAutoSize() && getCustomSize().width != m_LaidOutWidth)
        m_bDirty = true;
}

void RichText::draw(FrameRenderer& renderer, const Mat4& transform)
{
    // Layout adds and removes renderers, so it has to be finished before Widget::draw() runs.
    if (m_bDirty)
        formatText();
    Widget::draw(renderer, transform);
}

Widget* RichText::makeEmptyCopy() const
{
    return RichText::create();
}

void RichText::copyFrom(const Widget& other)
{
    Widget::copyFrom(other);
    m_Elements = static_cast<const RichText&>(other).m_Elements;
    // Laid out at once instead of being marked dirty, so the copy's line count, pieces and size
    // are known without a draw.
    formatText();
}

} // namespace zvengine
