/*
 * Reads property-list atlases into named sprite frames, each kept with the path of the atlas it
 * came from. load() checks the whole file and gathers its frames in a temporary list before it
 * adds any to m_Frames, so a broken atlas leaves the cached frames as they were. A path in
 * m_Atlases makes later loads return at once; removing an atlas or purging one of its frames takes
 * the path out, so the file can be read again. Failures go to stderr and m_LastError.
 */
#include "engine/render/FrameCache.h"

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace zvengine {

namespace {

using tinyxml2::XMLElement;

// False for null, so callers can pass on a missing element unchecked.
bool Is(const XMLElement* e, const char* name)
{
    return e && std::strcmp(e->Name(), name) == 0;
}

// The value element that follows a key element, or null.
const XMLElement* ValueOf(const XMLElement* dict, const char* key)
{
    // Keys and values alternate among the direct children; nested dicts are not searched.
    for (const XMLElement* e = dict->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (!Is(e, "key"))
            continue;
        const char* text = e->GetText();
        if (text && std::strcmp(text, key) == 0)
            return e->NextSiblingElement();
        e = e->NextSiblingElement(); // skip the value of another key
        if (!e)
            break;
    }
    return nullptr;
}

// "n n ..." with exactly count numbers.
bool ParseNumbers(const XMLElement* value, float* out, int count)
{
    if (!Is(value, "string"))
        return false;
    const char* text = value->GetText();
    if (!text)
        return false;
    const char* p = text;
    const char* end = text + std::strlen(text);
    for (int i = 0; i < count; ++i) {
        // from_chars skips no blanks itself.
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
        auto [next, err] = std::from_chars(p, end, out[i]);
        // from_chars also reads inf and nan, and nan would pass load()'s range checks, since
        // less-than and greater-than are false for it.
        if (err != std::errc() || !std::isfinite(out[i]))
            return false;
        p = next;
    }
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
        ++p;
    // Anything left over fails: 1 2 3 is refused when two numbers are wanted.
    return p == end;
}

// Keeps the slash, so a name can be appended: ui/a.plist gives ui/, and a.plist gives an empty
// folder.
std::string Folder(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The picture an atlas names, from the atlas's folder. Atlases may share a
// page higher up ("../units.png"): leading ".." parts climb, at most as many
// folders as the atlas's own name has, so a property list never reaches
// outside the tree it was named from. Every atlas of a page gives the same
// path, so the texture cache holds the page once. Empty when the name
// climbs too far or has a ".." part past its start.
std::string PicturePath(const std::string& atlasName, const std::string& atlasPath, const std::string& name)
{
    size_t depth = size_t(std::count(atlasName.begin(), atlasName.end(), '/'));
    std::string folder = Folder(atlasPath);
    size_t at = 0;
    // For battle/hero.plist found at res/battle/hero.plist, ../units.png climbs from res/battle/
    // to res/ and gives res/units.png; a second ../ fails, as the atlas's name has one folder.
    while (name.compare(at, 3, "../") == 0) {
        if (depth == 0 || folder.size() < 2)
            return {};
        --depth;
        // Starts before the closing slash, or the search would find that one and not climb.
        size_t slash = folder.find_last_of('/', folder.size() - 2);
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
        at += 3;
    }
    std::string rest = name.substr(at);
    if (rest.empty())
        return {};
    // Compares whole parts, so x/../y.png is refused but a..b.png passes.
    for (size_t start = 0;;) {
        size_t end = rest.find('/', start);
        if (rest.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0)
            return {};
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return folder + rest;
}

struct ParsedFrame {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
};

} // namespace

FrameCache* FrameCache::Instance()
{
    // Never deleted, so the pointer kept by the purge hook stays valid.
    static FrameCache* cache = new FrameCache;
    return cache;
}

FrameCache::FrameCache()
{
    // Frames first, so that the textures they held can go in the same purge.
    Director::Instance()->addPurgeHook([this] {
        removeUnusedFrames();
        TextureCache::Instance()->removeUnusedTextures();
    });
}

// Returns false so that load() can report and leave in one statement.
bool FrameCache::failAtlas(const std::string& file, const std::string& why)
{
    m_LastError = "atlas \"" + file + "\": " + why;
    std::fprintf(stderr, "%s\n", m_LastError.c_str());
    return false;
}

bool FrameCache::addAtlas(const std::string& plistFile)
{
    return load(plistFile, nullptr);
}

bool FrameCache::addAtlas(const std::string& plistFile, Texture* texture)
{
    // load() takes null as a request for the picture the atlas names, so a null from the caller is
    // refused here.
    if (!texture)
        return failAtlas(plistFile, "no picture");
    return load(plistFile, texture);
}

bool FrameCache::isAtlasLoaded(const std::string& plistFile) const
{
    std::string path = FileUtils::Instance()->fullPathForFilename(plistFile);
    return !path.empty() && m_Atlases.count(path) > 0;
}

bool FrameCache::load(const std::string& plistFile, Texture* texture)
{
    m_LastError.clear();
    FileUtils* files = FileUtils::Instance();
    std::string path = files->fullPathForFilename(plistFile);
    if (path.empty())
        return failAtlas(plistFile, "file not found");
    // The resolved path is the key, so two names of one file load it once. A texture passed for a
    // loaded atlas is not used.
    if (m_Atlases.count(path))
        return true;
    std::vector<uint8_t> bytes;
    if (!files->getContents(path, bytes))
        return failAtlas(plistFile, "file cannot be read");

    tinyxml2::XMLDocument doc;
    if (doc.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size()) != tinyxml2::XML_SUCCESS)
        return failAtlas(plistFile, std::string("not XML: ") + doc.ErrorStr());
    const XMLElement* plist = doc.RootElement();
    const XMLElement* root = plist ? plist->FirstChildElement("dict") : nullptr;
    if (!Is(plist, "plist") || !root)
        return failAtlas(plistFile, "not a property list with a dict");

    // A file without a format entry is accepted; one that has it must say 1.
    if (const XMLElement* format = ValueOf(root, "format")) {
        int version = 0;
        if (!Is(format, "integer") || format->QueryIntText(&version) != tinyxml2::XML_SUCCESS || version != 1)
            return failAtlas(plistFile, "unknown format");
    }
    if (!texture) {
        const XMLElement* image = ValueOf(root, "image");
        const char* name = Is(image, "string") ? image->GetText() : nullptr;
        if (!name || !*name)
            return failAtlas(plistFile, "no image");
        std::string picture = PicturePath(plistFile, path, name);
        if (picture.empty())
            return failAtlas(plistFile, std::string("picture \"") + name + "\" lies outside the atlas's tree");
        texture = TextureCache::Instance()->addImage(picture);
        if (!texture)
            return failAtlas(plistFile, std::string("picture \"") + name + "\" cannot be loaded");
    }

    const XMLElement* frames = ValueOf(root, "frames");
    if (!Is(frames, "dict"))
        return failAtlas(plistFile, "no frames");
    const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    std::vector<ParsedFrame> parsed;
    for (const XMLElement* e = frames->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (!Is(e, "key"))
            continue;
        const XMLElement* dict = e->NextSiblingElement();
        ParsedFrame f;
        f.name = e->GetText() ? e->GetText() : "";
        if (!Is(dict, "dict") || f.name.empty())
            return failAtlas(plistFile, "frame \"" + f.name + "\" is no dict");
        // Moves onto the value, so the loop's step lands on the next key.
        e = dict;
        float r[4];
        if (!ParseNumbers(ValueOf(dict, "rect"), r, 4))
            return failAtlas(plistFile, "frame \"" + f.name + "\" has no valid rect");
        // The numbers are x, y, width and height in pixels. In a picture 100 wide, x 90 with width
        // 20 reaches 110 and fails.
        if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 || r[0] + r[2] > tw || r[1] + r[3] > th)
            return failAtlas(plistFile, "frame \"" + f.name + "\" lies outside the picture");
        f.rect = {{r[0], r[1]}, {r[2], r[3]}};
        if (const XMLElement* rotated = ValueOf(dict, "rotated")) {
            // The element's name is the value here, not its text.
            if (!Is(rotated, "true") && !Is(rotated, "false"))
                return failAtlas(plistFile, "frame \"" + f.name + "\" has a rotated flag that is no boolean");
            f.rotated = Is(rotated, "true");
        }
        if (const XMLElement* offset = ValueOf(dict, "offset")) {
            float o[2];
            if (!ParseNumbers(offset, o, 2))
                return failAtlas(plistFile, "frame \"" + f.name + "\" has no valid offset");
            f.offset = {o[0], o[1]};
        }
        if (const XMLElement* original = ValueOf(dict, "original")) {
            float s[2];
            if (!ParseNumbers(original, s, 2) || s[0] < 0 || s[1] < 0)
                return failAtlas(plistFile, "frame \"" + f.name + "\" has no valid original size");
            f.original = {s[0], s[1]};
        }
        parsed.push_back(std::move(f));
    }

    // A name already in use is taken over, path included, so removing the earlier atlas leaves the
    // new frame in place.
    for (const ParsedFrame& f : parsed) {
        SpriteFrame* frame = SpriteFrame::create(texture, f.rect, f.rotated, f.offset, f.original);
        if (frame)
            m_Frames[f.name] = Entry{frame, path};
    }
    // Reached on success alone, so a failed atlas can be tried again.
    m_Atlases.insert(path);
    return true;
}

void FrameCache::addFrame(SpriteFrame* frame, const std::string& name)
{
    // The empty path marks a frame that belongs to no atlas.
    if (frame && !name.empty())
        m_Frames[name] = Entry{frame, {}};
}

SpriteFrame* FrameCache::getFrame(const std::string& name) const
{
    auto it = m_Frames.find(name);
    return it == m_Frames.end() ? nullptr : it->second.frame.get();
}

std::string FrameCache::getName(const SpriteFrame* frame) const
{
    // Searches by value, so the time grows with the number of frames; a frame under several names
    // gives the first one met.
    for (const auto& [name, entry] : m_Frames)
        if (entry.frame.get() == frame)
            return name;
    return {};
}

void FrameCache::removeFrame(const std::string& name)
{
    m_Frames.erase(name);
}

void FrameCache::removeAtlas(const std::string& plistFile)
{
    std::string path = FileUtils::Instance()->fullPathForFilename(plistFile);
    // A file that no longer resolves can still be removed by the full path it was loaded under.
    if (path.empty())
        path = plistFile;
    std::erase_if(m_Frames, [&](const auto& entry) { return entry.second.atlas == path; });
    m_Atlases.erase(path);
}

size_t FrameCache::removeUnusedFrames()
{
    // An atlas that lost a frame is read again by the next addAtlas, or its
    // animations would end early.
    size_t n = std::erase_if(m_Frames, [this](const auto& entry) {
        // One reference is the cache's own, so a count of 1 means nobody else holds the frame.
        if (entry.second.frame->getReferenceCount() != 1)
            return false;
        m_Atlases.erase(entry.second.atlas);
        return true;
    });
    return n;
}

void FrameCache::removeAllFrames()
{
    // Both go, or addAtlas() would take an emptied atlas for loaded and add nothing. Frames
    // referenced elsewhere live on there.
    m_Frames.clear();
    m_Atlases.clear();
}

} // namespace zvengine
