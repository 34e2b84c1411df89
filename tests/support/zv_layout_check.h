#pragma once

// Header only: the check that every layout of a source folder loads for
// every layout class and that the names code looks up are in it. For the
// engine's widget tests, which link engine/ui and the layout packer.

#include "engine/platform/FileUtils.h"
#include "engine/render/FrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"
#include "tests/support/zv_layout_names.h"
#include "tools/uipack/zv_uipack.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace zvtest {

// Whether node is of the kind (or derives from it).
inline bool IsOfKind(zvengine::Node* node, zvengine::LayoutKind kind)
{
    using namespace zvengine;
    switch (kind) {
    case LayoutKind::Node:
        return node != nullptr;
    case LayoutKind::Sprite:
        return dynamic_cast<Sprite*>(node);
    case LayoutKind::Widget:
        return dynamic_cast<Widget*>(node);
    case LayoutKind::Layout:
        return dynamic_cast<Layout*>(node);
    case LayoutKind::Button:
        return dynamic_cast<Button*>(node);
    case LayoutKind::Text:
        return dynamic_cast<Text*>(node);
    case LayoutKind::RichText:
        return dynamic_cast<RichText*>(node);
    case LayoutKind::TextField:
        return dynamic_cast<TextField*>(node);
    case LayoutKind::CheckBox:
        return dynamic_cast<CheckBox*>(node);
    case LayoutKind::ImageView:
        return dynamic_cast<ImageView*>(node);
    case LayoutKind::LoadingBar:
        return dynamic_cast<LoadingBar*>(node);
    case LayoutKind::Slider:
        return dynamic_cast<Slider*>(node);
    case LayoutKind::ListView:
        return dynamic_cast<ListView*>(node);
    case LayoutKind::ScrollView:
        return dynamic_cast<ScrollView*>(node);
    case LayoutKind::TextAtlas:
        return dynamic_cast<TextAtlas*>(node);
    }
    return false;
}

// The node's rectangle in its tree's top space.
inline zvengine::Rect RectInTree(const zvengine::Node* node)
{
    const zvengine::Size s = node->getContentSize();
    const zvengine::Vec2 a = node->convertToWorldSpace({0, 0}), b = node->convertToWorldSpace({s.width, s.height});
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
}

// Every scroll view (list views too) lies inside its parent, when the parent
// has a size: its rows and its touch area stay within what it belongs to.
inline void CheckScrollViewsInside(zvengine::Node* node, const std::string& file, std::vector<std::string>& problems)
{
    for (zvengine::Node* child : node->getChildren()) {
        if (dynamic_cast<zvengine::ScrollView*>(child) && node->getContentSize().width > 0 &&
            node->getContentSize().height > 0) {
            const zvengine::Rect inner = RectInTree(child), outer = RectInTree(node);
            if (inner.minX() < outer.minX() - 0.5f || inner.maxX() > outer.maxX() + 0.5f ||
                inner.minY() < outer.minY() - 0.5f || inner.maxY() > outer.maxY() + 0.5f)
                problems.push_back(file + ": the scroll view \"" + child->getName() + "\" reaches outside \"" +
                                   node->getName() + "\"");
        }
        CheckScrollViewsInside(child, file, problems);
    }
}

struct LayoutCheck {
    int sources = 0;
    int loaded = 0; // layouts times classes that loaded
    std::vector<std::string> problems;
};

// For every source D/N.xml below sourceDir, loads D/<class>/N.uib for every
// layout class from packedDir (first on the search paths, with every atlas
// below packedDir in the frame cache) and resolves that layout's lookups.
// Lookups of a layout that has no source are problems too.
inline LayoutCheck CheckLayouts(const std::string& sourceDir, const std::string& packedDir,
                                const std::vector<LayoutLookups>& lookups)
{
    namespace fs = std::filesystem;
    using namespace zvengine;
    LayoutCheck out;
    auto* files = FileUtils::Instance();
    std::vector<std::string> searchPaths = files->getSearchPaths();
    files->addSearchPath(packedDir, true);
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(packedDir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".plist" &&
            !FrameCache::Instance()->addAtlas(it->path().string()))
            out.problems.push_back("atlas " + it->path().string() + " does not load");

    std::set<std::string> sources;
    if (fs::is_directory(sourceDir, ec))
        for (const auto& entry : fs::recursive_directory_iterator(sourceDir))
            if (entry.is_regular_file() && entry.path().extension() == ".xml")
                sources.insert(entry.path().lexically_relative(sourceDir).generic_string());
    out.sources = int(sources.size());
    for (const LayoutLookups& l : lookups)
        if (!sources.count(zvuipack::SourceOfLayout(l.layout)))
            out.problems.push_back(std::string(l.layout) + ": no source " + zvuipack::SourceOfLayout(l.layout) +
                                   " below " + sourceDir);

    for (const std::string& source : sources) {
        fs::path rel(source);
        std::string codePath = (rel.parent_path() / "%s" / (rel.stem().string() + ".uib")).generic_string();
        const LayoutLookups* mine = nullptr;
        for (const LayoutLookups& l : lookups)
            if (zvuipack::SourceOfLayout(l.layout) == source)
                mine = &l;
        for (const zvuipack::LayoutClass& c : zvuipack::LayoutClasses()) {
            std::string file = zvuipack::PackedLayoutPath(codePath, c);
            AutoreleaseScope scope;
            std::string error;
            Widget* root = LoadLayout(file, &error);
            if (!root) {
                out.problems.push_back(error);
                continue;
            }
            ++out.loaded;
            CheckScrollViewsInside(root, file, out.problems);
            if (!mine)
                continue;
            for (const char* name : mine->names) {
                std::string path = name;
                std::string kindName;
                if (size_t colon = path.rfind(':'); colon != std::string::npos) {
                    kindName = path.substr(colon + 1);
                    path.erase(colon);
                }
                Node* node = FindByPath(root, path);
                LayoutKind kind;
                if (!node)
                    out.problems.push_back(file + ": no \"" + path + "\"");
                else if (!kindName.empty() && !LayoutKindByName(kindName, kind))
                    out.problems.push_back(file + ": \"" + name + "\" names no kind");
                else if (!kindName.empty() && !IsOfKind(node, kind))
                    out.problems.push_back(file + ": \"" + path + "\" is a " + node->kindName() + ", not a " +
                                           kindName);
            }
        }
    }
    files->setSearchPaths(searchPaths);
    return out;
}

} // namespace zvtest
