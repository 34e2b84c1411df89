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
    std::vector<AtlasFrame> frames;
    int x = 0, height = 1;
    for (const std::string& name : pictures.frames) {
        zvengine::Size s = sizeOf(name);
        frames.push_back({name, {{float(x), 0}, s}});
        x += int(s.width);
        height = std::max(height, int(s.height));
    }
    int width = std::max(1, x);
    zvengine::Image picture = MakeImage(width, height, [&](int px, int) {
        uint8_t k = 0;
        for (size_t i = 0; i < frames.size(); ++i)
            if (px >= int(frames[i].rect.origin.x))
                k = uint8_t(i + 1);
        return zvengine::Color4B{k, 100, 200, 255};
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
