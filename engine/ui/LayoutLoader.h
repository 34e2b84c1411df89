#pragma once

#include "engine/ui/LayoutFormat.h"
#include "engine/ui/Widget.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zvengine {

// Loads a packed layout (".uib", found through the search paths) and
// builds its typed tree: every node of the file as its kind (Node, Sprite
// and the widgets), with its name, tag, place, size, visibility and
// properties; the children of a scroll view in its inner container, those
// of a list view as its items. The pictures it names must be there (frames
// need their atlases in the frame cache first). All or nothing: on any
// failure the result is null, nothing of the tree stays alive past the
// frame, and one line "error! layout <file>: node <path>: <why>" goes to
// standard error (the same text, without "error! ", to *error).
Widget* LoadLayout(const std::string& file, std::string* error = nullptr);
Widget* LoadLayoutFromBytes(const uint8_t* data, size_t size, const std::string& fileName,
                            std::string* error = nullptr);
// The tree of a decoded document (tools and tests that pack in memory).
Widget* BuildLayout(const LayoutDocument& doc, const std::string& fileName, std::string* error = nullptr);

// A layout path of the game with its layout-class folder filled in:
// "main/ui/%s/TipsUI.uib" for a visible size of 1334 x 750 is
// "main/ui/ui_1334x750/TipsUI.uib". The pattern's one "%s" is replaced.
std::string LayoutPathForScreen(std::string_view pattern, Size visible);

// Lookups of the screens. Direct-child lookups of a scroll view look at
// its inner container (as ScrollView's own tree functions do). All give
// null when nothing matches (also for a null parent).
Node* ContentOf(Node* node);
Node* FindChild(Node* parent, std::string_view name);
Node* FindChildByTag(Node* parent, int tag);
Node* FirstChild(Node* parent);
// "A/B/C": direct children step by step from root; an empty step ("//B",
// "A//C") finds the next name at any depth below.
Node* FindByPath(Node* root, std::string_view path);

template <class T>
T* FindChildAs(Node* parent, std::string_view name)
{
    return dynamic_cast<T*>(FindChild(parent, name));
}

template <class T>
T* FindByPathAs(Node* root, std::string_view path)
{
    return dynamic_cast<T*>(FindByPath(root, path));
}

} // namespace zvengine
