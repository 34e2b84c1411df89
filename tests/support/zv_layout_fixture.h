#pragma once

// Header only: for the engine's widget tests and benchmarks, which link
// engine/ui and the layout packer. Packs layout sources with the real
// packer and writes a picture for every picture they name, so a fixture
// layout loads as a screen's would.

#include "engine/render/FrameCache.h"
#include "engine/ui/LayoutFormat.h"
#include "foundation/zv_file.h"
#include "tests/support/zv_render_assets.h"
#include "tools/uipack/zv_uipack.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zvtest {

struct LayoutPictures {
    std::set<std::string> frames;
    std::set<std::string> files;
};

inline void CollectPictures(const zvengine::LayoutNode& node, LayoutPictures& out)
{
    for (const zvengine::LayoutValue& v : node.props)
        if (zvengine::FindLayoutProp(v.prop)->type == zvengine::LayoutValueType::Picture)
            (v.source == zvengine::PictureSource::Frame ? out.frames : out.files).insert(v.text);
    for (const zvengine::LayoutNode& c : node.children)
        CollectPictures(c, out);
}

// Every picture the layout sources below sourceDir name (placed for the
// widest class; pictures do not depend on the class).
inline LayoutPictures PicturesOfSources(const std::string& sourceDir)
{
    LayoutPictures out;
    namespace fs = std::filesystem;
    for (const auto& entry : fs::recursive_directory_iterator(sourceDir)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml")
            continue;
        std::vector<uint8_t> bytes;
        if (!ZVReadPlainFile(entry.path().string().c_str(), bytes))
            continue;
        zvengine::LayoutDocument doc;
        const auto& widest = zvuipack::LayoutClasses().back();
        if (zvuipack::PlaceLayout(std::string(bytes.begin(), bytes.end()), entry.path().string(), widest.width,
                                  widest.height, doc))
            CollectPictures(doc.root, out);
    }
    return out;
}

// The pictures as files below folder: picture files at their names, frames
// side by side in one atlas "<atlas>.plist" (not yet loaded). A picture is
// sizes[name], 40 x 20 when not listed; frame k is filled with the colour
// (k + 1, 100, 200).
inline bool WriteFixturePictures(const std::string& folder, const LayoutPictures& pictures,
                                 const std::map<std::string, zvengine::Size>& sizes = {},
                                 const std::string& atlas = "layout_frames")
{
    namespace fs = std::filesystem;
    auto sizeOf = [&](const std::string& name) {
        auto it = sizes.find(name);
        return it != sizes.end() ? it->second : zvengine::Size{40, 20};
    };
    for (const std::string& file : pictures.files) {
        zvengine::Size s = sizeOf(file);
        fs::path p = fs::path(folder) / file;
        std::error_code ec;
        fs::create_directories(p.parent_path(), ec);
        if (!WritePng(p.string(), SolidImage(int(s.width), int(s.height), {255, 255, 255, 255})))
            return false;
    }
    // Frames side by side in rows of at most kRowWidth points, so the page
    // stays a size every picture codec and texture takes however many
    // frames the layouts name.
    constexpr int kRowWidth = 2048;
    std::vector<AtlasFrame> frames;
    int x = 0, y = 0, rowHeight = 0, width = 1;
    for (const std::string& name : pictures.frames) {
        zvengine::Size s = sizeOf(name);
        if (x > 0 && x + int(s.width) > kRowWidth) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        frames.push_back({name, {{float(x), float(y)}, s}});
        x += int(s.width);
        width = std::max(width, x);
        rowHeight = std::max(rowHeight, int(s.height));
    }
    const int height = std::max(1, y + rowHeight);
    // Each frame's red channel is its number (from 1), so a test can tell
    // which frame was drawn.
    std::vector<uint8_t> number(size_t(width) * size_t(height), 0);
    for (size_t i = 0; i < frames.size(); ++i) {
        const auto& r = frames[i].rect;
        for (int py = int(r.origin.y); py < int(r.origin.y + r.size.height); ++py)
            for (int px = int(r.origin.x); px < int(r.origin.x + r.size.width); ++px)
                number[size_t(py) * size_t(width) + size_t(px)] = uint8_t(i + 1);
    }
    zvengine::Image picture = MakeImage(width, height, [&](int px, int py) {
        return zvengine::Color4B{number[size_t(py) * size_t(width) + size_t(px)], 100, 200, 255};
    });
    std::string xml = AtlasXml(atlas + ".png", width, height, frames);
    std::FILE* f = std::fopen((fs::path(folder) / (atlas + ".plist")).string().c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(xml.data(), 1, xml.size(), f) == xml.size();
    ok = std::fclose(f) == 0 && ok;
    return ok && WritePng((fs::path(folder) / (atlas + ".png")).string(), picture);
}

} // namespace zvtest
