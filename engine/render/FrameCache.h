#pragma once

#include "engine/render/SpriteFrame.h"

#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>

namespace zvengine {

// The sprite frames by name, filled from atlases (docs/formats.md: an XML
// property list beside its PNG). Whether a frame exists drives behaviour
// (animations end at the first missing frame), so lookups never invent one.
// A frame name is unique: a later atlas that repeats a name replaces the
// frame. Created on first use and never freed.
class FrameCache {
public:
    static FrameCache* Instance();

    // Loads an atlas found through the search paths and its picture (the
    // "image" beside it). All or nothing: a missing file, key or picture, a
    // malformed number or a rectangle outside the picture adds no frame and
    // prints one line naming the file. An atlas already loaded is not read
    // again.
    bool addAtlas(const std::string& plistFile);
    // The same with the picture given (its "image" key is not needed).
    bool addAtlas(const std::string& plistFile, Texture* texture);
    bool isAtlasLoaded(const std::string& plistFile) const;
    // Why the last addAtlas failed; empty after a success.
    const std::string& getLastError() const { return m_LastError; }

    void addFrame(SpriteFrame* frame, const std::string& name);
    // Null when no frame has the name.
    SpriteFrame* getFrame(const std::string& name) const;
    bool hasFrame(const std::string& name) const { return getFrame(name) != nullptr; }
    // The name of a frame in the cache; empty when it is not there.
    std::string getName(const SpriteFrame* frame) const;

    void removeFrame(const std::string& name);
    // Removes the frames the atlas added (unless a later atlas replaced them).
    void removeAtlas(const std::string& plistFile);
    // Drops the frames only the cache holds; returns how many went.
    size_t removeUnusedFrames();
    void removeAllFrames();
    size_t getFrameCount() const { return m_Frames.size(); }

private:
    FrameCache();
    bool load(const std::string& plistFile, Texture* texture);
    bool failAtlas(const std::string& file, const std::string& why);

    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string atlas; // full path of the atlas it came from, or empty
    };
    std::unordered_map<std::string, Entry> m_Frames;
    std::set<std::string> m_Atlases;
    std::string m_LastError;
};

} // namespace zvengine
