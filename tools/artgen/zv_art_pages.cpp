/*
 * Reads the page table into a map from atlas to page, and works out the path from an atlas's
 * folder to its page. ParsePageTable stops at the first bad row, and the map then still holds the
 * rows before it. PageFromAtlas checks nothing itself and expects plain paths such as the parser
 * lets through.
 */
#include "tools/artgen/zv_art_pages.h"

#include "tools/artgen/zv_art_table.h"

#include <sstream>

namespace zvart {

namespace {

bool Fail(std::string* error, int line, const std::string& message)
{
    if (error)
        *error = "page table line " + std::to_string(line) + ": " + message;
    return false;
}

// A path ending in "/" yields no empty last part, so PlainPath accepts it; the suffix tests in
// ParsePageTable turn it away.
std::vector<std::string> Parts(const std::string& path)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(path);
    while (std::getline(in, part, '/'))
        parts.push_back(part);
    return parts;
}

// A relative path of plain parts: no empty, "." or ".." part.
bool PlainPath(const std::string& path)
{
    if (path.empty() || path.front() == '/')
        return false;
    for (const std::string& p : Parts(path))
        if (p.empty() || p == "." || p == "..")
            return false;
    return true;
}

} // namespace

bool ParsePageTable(const std::string& text, PageTable& pages, std::string* error)
{
    pages.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool header = false;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        std::vector<std::string> cols;
        std::istringstream row(line);
        // getline yields no cell after a trailing tab, so a row with an empty last column counts
        // two cells and is refused.
        for (std::string col; std::getline(row, col, '\t');)
            cols.push_back(col);
        if (!header) {
            if (cols.size() != 3 || cols[0] != "atlas" || cols[1] != "page" || cols[2] != "why")
                return Fail(error, number, "the header must name the columns atlas, page, why");
            header = true;
            continue;
        }
        if (cols.size() != 3)
            return Fail(error, number, "a row has three tab-separated columns");
        const std::string &atlas = cols[0], &page = cols[1];
        if (!PlainPath(atlas) || !HasSuffix(atlas, ".plist"))
            return Fail(error, number, "atlas \"" + atlas + "\" is no \".plist\" path below the content root");
        if (!PlainPath(page) || !HasSuffix(page, ".png"))
            return Fail(error, number, "page \"" + page + "\" is no \".png\" path below the content root");
        if (!pages.emplace(atlas, page).second)
            return Fail(error, number, "atlas \"" + atlas + "\" is named twice");
    }
    if (!header)
        return Fail(error, 1, "no header row");
    return true;
}

// The atlas path must not be empty, or pop_back has nothing to remove.
std::string PageFromAtlas(const std::string& atlas, const std::string& page)
{
    std::vector<std::string> from = Parts(atlas), to = Parts(page);
    from.pop_back(); // the atlas's own file name
    size_t common = 0;
    // The + 1 keeps the page's file name out of the shared part. For the header's example two
    // folders match, "body" adds one "../", and "units.png" follows.
    while (common < from.size() && common + 1 < to.size() && from[common] == to[common])
        ++common;
    std::string out;
    for (size_t i = common; i < from.size(); ++i)
        out += "../";
    for (size_t i = common; i < to.size(); ++i)
        out += (i > common ? "/" : "") + to[i];
    return out;
}

} // namespace zvart
