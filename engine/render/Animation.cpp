/*
 * Turns a name format and a list of numbers into cached sprite frames, and plays such a list on a
 * sprite over time. The format is parsed once and a name is then built per number; the first name
 * without a frame ends the list. AnimateAction fixes its total duration at construction, and
 * update() maps progress back to a frame index. start() has to run before update() shows anything,
 * since it finds the sprite and keeps the original frame that stop() may put back.
 */
#include "engine/render/Animation.h"

#include "engine/render/FrameCache.h"
#include "engine/render/Sprite.h"

#include <cmath>
#include <new>

namespace zvengine {

namespace {

// prefix and suffix are views into the format string, with their percent signs still doubled, so
// that string must outlive the struct.
struct NameFormat {
    std::string_view prefix, suffix;
    bool zeroPad = false, leftAlign = false, plus = false;
    int width = 0;
};

// Unescapes "%%" and appends.
void AppendLiteral(std::string& out, std::string_view text)
{
    // ParseFormat lets only doubled percent signs into prefix and suffix, so skipping the
    // character after a '%' drops just its twin.
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '%')
            ++i;
    }
}

// Exactly one integer conversion; "%%" elsewhere.
bool ParseFormat(std::string_view f, NameFormat& out)
{
    size_t conversion = std::string_view::npos;
    size_t end = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%')
            continue;
        if (i + 1 < f.size() && f[i + 1] == '%') {
            ++i;
            continue;
        }
        if (conversion != std::string_view::npos)
            return false;
        conversion = i;
        size_t j = i + 1;
        NameFormat spec;
        for (; j < f.size() && (f[j] == '0' || f[j] == '-' || f[j] == '+'); ++j) {
            spec.zeroPad |= f[j] == '0';
            spec.leftAlign |= f[j] == '-';
            spec.plus |= f[j] == '+';
        }
        // Digits are taken only while the width is below 64, which keeps the int from overflowing.
        // "%100d" reads 1, 10, 100 and then finds its d; in "%1000d" the last 0 is left over and
        // the format is refused.
        for (; j < f.size() && f[j] >= '0' && f[j] <= '9' && spec.width < 64; ++j)
            spec.width = spec.width * 10 + (f[j] - '0');
        if (j >= f.size() || (f[j] != 'd' && f[j] != 'i'))
            return false;
        end = j + 1;
        out = spec;
        i = j;
    }
    if (conversion == std::string_view::npos)
        return false;
    out.prefix = f.substr(0, conversion);
    out.suffix = f.substr(end);
    return true;
}

std::string Format(const NameFormat& f, int number)
{
    std::string digits = std::to_string(number < 0 ? -int64_t(number) : int64_t(number));
    std::string sign = number < 0 ? "-" : (f.plus ? "+" : "");
    std::string field;
    size_t len = sign.size() + digits.size();
    size_t pad = size_t(f.width) > len ? size_t(f.width) - len : 0;
    // Left alignment wins over zero padding, and zeros go between sign and digits: -7 with "%04d"
    // has length 2, so pad is 2 and the field is "-007".
    if (f.leftAlign)
        field = sign + digits + std::string(pad, ' ');
    else if (f.zeroPad)
        field = sign + std::string(pad, '0') + digits;
    else
        field = std::string(pad, ' ') + sign + digits;
    std::string out;
    AppendLiteral(out, f.prefix);
    out += field;
    AppendLiteral(out, f.suffix);
    return out;
}

} // namespace

std::string FormatFrameName(std::string_view nameFormat, int number)
{
    NameFormat f;
    return ParseFormat(nameFormat, f) ? Format(f, number) : std::string();
}

std::vector<int> AscendingFrameNumbers(int first, int count)
{
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(first + i);
    return out;
}

std::vector<int> DescendingFrameNumbers(int from, int to)
{
    std::vector<int> out;
    for (int64_t n = from; n >= to; --n)
        out.push_back(int(n));
    return out;
}

std::vector<int> RotatedFrameNumbers(int count, int start, bool backwards)
{
    std::vector<int> out;
    if (count < 1)
        return out;
    for (int64_t k = 0; k < count; ++k) {
        // Count 3 and start 1 give 2, 3, 1 forwards and 1, 3, 2 backwards. 64 bits keep start +
        // count from overflowing.
        int64_t i = backwards ? int64_t(start) + count - 1 - k : int64_t(start) + k;
        out.push_back(int(i % count) + 1);
    }
    return out;
}

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, int loops)
{
    Animation* a = autoreleased(new (std::nothrow) Animation);
    if (!a)
        return nullptr;
    for (SpriteFrame* f : frames)
        a->addFrame(f);
    a->setDelayPerFrame(delayPerFrame);
    a->setLoops(loops);
    return a;
}

Animation* Animation::createWithNumberedFrames(std::string_view nameFormat, const std::vector<int>& numbers,
                                               float delayPerFrame, int hold, int loops)
{
    Animation* a = create({}, delayPerFrame, loops);
    NameFormat f;
    if (!a || !ParseFormat(nameFormat, f))
        return a;
    const FrameCache* cache = FrameCache::Instance();
    for (int n : numbers) {
        SpriteFrame* frame = cache->getFrame(Format(f, n));
        if (!frame)
            break;
        a->addFrame(frame);
    }
    if (!a->m_Frames.empty() && hold > 0) {
        RefPtr<SpriteFrame> first = a->m_Frames.front();
        a->m_Frames.insert(a->m_Frames.begin() + 1, size_t(hold), first);
    }
    return a;
}

void Animation::addFrame(SpriteFrame* frame)
{
    if (frame)
        m_Frames.emplace_back(frame);
}

Animation* Animation::clone() const
{
    Animation* a = create({}, m_Delay, int(m_Loops));
    if (a) {
        a->m_Frames = m_Frames;
        a->m_bRestore = m_bRestore;
    }
    return a;
}

namespace {

double AnimateDuration(const Animation* a)
{
    return a ? a->getDuration() * double(a->getLoops()) : 0;
}

} // namespace

AnimateAction::AnimateAction(Animation* animation)
    : TimedAction(AnimateDuration(animation)), m_pAnimation(animation)
{
}

AnimateAction* AnimateAction::create(Animation* animation)
{
    if (!animation)
        return nullptr;
    return autoreleased(new (std::nothrow) AnimateAction(animation));
}

void AnimateAction::start(Node* target)
{
    TimedAction::start(target);
    m_pSprite = dynamic_cast<Sprite*>(target);
    m_pOriginal = m_pSprite ? m_pSprite->getFrame() : nullptr;
    // No index equals -1, so the first update sets a frame even when the action is started again.
    m_Current = -1;
    // The first picture shows from the start, not only after one delay.
    update(0);
}

void AnimateAction::update(double progress)
{
    const auto& frames = m_pAnimation->getFrames();
    if (!m_pSprite || frames.empty())
        return;
    const size_t count = frames.size();
    // The last frame is the answer at progress 1, where fmod would wrap to frame 0, and for a zero
    // delay, which cannot be divided by.
    size_t index = count - 1;
    double delay = m_pAnimation->getDelayPerFrame();
    if (progress < 1 && delay > 0) {
        // From the time itself, not from the progress: with a loop count in
        // the billions the progress alone cannot tell frames apart.
        double t = progress * getDuration();
        // The small addend keeps a time rounded just below a frame boundary from showing the
        // previous frame. With 4 frames of 0.5 seconds and 2 loops, progress 0.625 is 2.5 seconds,
        // step 5, index 1.
        double step = std::floor(t / delay + 1e-9);
        index = size_t(std::fmod(step, double(count)));
    }
    if (int(index) == m_Current)
        return;
    m_Current = int(index);
    m_pSprite->setFrame(frames[index].get());
}

void AnimateAction::stop()
{
    // Restored before both pointers are dropped; with m_pSprite null, a later update() or stop()
    // leaves the sprite alone.
    if (m_pSprite && m_pAnimation->getRestoreOriginalFrame() && m_pOriginal)
        m_pSprite->setFrame(m_pOriginal.get());
    m_pSprite = nullptr;
    m_pOriginal.reset();
    TimedAction::stop();
}

Action* AnimateAction::clone() const
{
    Animation* a = m_pAnimation->clone();
    return a ? create(a) : nullptr;
}

Action* AnimateAction::reverse() const
{
    const auto& frames = m_pAnimation->getFrames();
    // The clone only supplies delay, loops and restore flag; the frames come from the animation
    // being played.
    Animation* a = m_pAnimation->clone();
    if (!a)
        return nullptr;
    std::vector<SpriteFrame*> reversed;
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        reversed.push_back(it->get());
    Animation* r = Animation::create(reversed, a->getDelayPerFrame(), int(a->getLoops()));
    if (!r)
        return nullptr;
    r->setRestoreOriginalFrame(a->getRestoreOriginalFrame());
    return create(r);
}

} // namespace zvengine
