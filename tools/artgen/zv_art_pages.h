#pragma once

// The page table (content/art/pages.txt): atlases whose frames share one
// picture, so a screen that draws them together binds one texture. Each
// atlas still has its own property list under its own name; only its
// "image" names the shared page. Atlases the table leaves out keep the
// picture beside them (AtlasPage).
//
// Tab-separated, a header row "atlas, page, why", one row per atlas; empty
// lines and lines starting with "#" are notes. The page is a ".png" path
// below the content root.

#include <map>
#include <string>
#include <vector>

namespace zvart {

constexpr const char* kPageTablePath = "art/pages.txt";

// Atlas path -> page path.
using PageTable = std::map<std::string, std::string>;

// Fails on a malformed row, an atlas named twice, or a page that is no
// plain ".png" path below the root (no "." or ".." parts, not absolute).
bool ParsePageTable(const std::string& text, PageTable& pages, std::string* error);

// The picture path an atlas's property list names: the page relative to
// the atlas's folder ("main/tank/body/anim.plist" and "main/tank/units.png"
// -> "../units.png").
std::string PageFromAtlas(const std::string& atlas, const std::string& page);

} // namespace zvart
