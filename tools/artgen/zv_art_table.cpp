/*
 * Turns the tab-separated art table into one item per picture or sound. ParseArtTable checks the
 * shape of the rows; ExpandArtTable then lets ExpandRow fill each row's placeholders with every
 * combination of their values, and refuses results that share a name or path. Each item points to
 * its ArtRow, so the rows must stay in place for as long as the items are used. The first error
 * ends either step with the row's line number, leaving the output partly filled. ReadTableRows is
 * a separate, looser reader that takes any columns.
 */
#include "tools/artgen/zv_art_table.h"

#include <cctype>
#include <cstdlib>
#include <set>
#include <sstream>

namespace zvart {

namespace {

const char* const kColumns[] = {"name", "values", "frames", "in", "size", "look", "why"};
constexpr size_t kColumnCount = sizeof(kColumns) / sizeof(kColumns[0]);

bool Fail(std::string* error, int line, const std::string& message)
{
    if (error)
        *error = "art table line " + std::to_string(line) + ": " + message;
    return false;
}

// Keeps empty pieces, also at the end, and returns at least one: an empty text gives one empty
// piece. The column counts and the empty-part tests depend on that.
std::vector<std::string> Split(const std::string& text, char sep)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(sep, start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return out;
        start = end + 1;
    }
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines = Split(text, '\n');
    for (std::string& l : lines)
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
    return lines;
}

// Digits only, without a sign. Nine digits at most keep atoi within a 32-bit int.
bool IsNumber(const std::string& s)
{
    if (s.empty() || s.size() > 9)
        return false;
    for (char c : s)
        if (!std::isdigit(uint8_t(c)))
            return false;
    return true;
}

// A word cannot start with a digit, so no text is both a number and a word.
bool IsWord(const std::string& s)
{
    if (s.empty() || std::isdigit(uint8_t(s[0])))
        return false;
    for (char c : s)
        if (!std::isalnum(uint8_t(c)) && c != '_')
            return false;
    return true;
}

// "1-3,7,tower" -> {"1", "2", "3", "7", "tower"}.
bool ParseList(const std::string& text, bool numbersOnly, std::vector<std::string>& out, std::string& why)
{
    for (const std::string& item : Split(text, ',')) {
        size_t dash = item.find('-');
        // A dash in first place is no range; "-5" falls through and is refused as a bad value.
        if (dash != std::string::npos && dash > 0) {
            std::string a = item.substr(0, dash), b = item.substr(dash + 1);
            if (!IsNumber(a) || !IsNumber(b) || std::atoi(a.c_str()) > std::atoi(b.c_str())) {
                why = "bad range \"" + item + "\"";
                return false;
            }
            // Ranges lose leading zeros, "01-03" giving 1, 2, 3, while a single "01" is kept as
            // written. Success means at least one value, which the counting loop in ExpandRow
            // needs.
            for (int v = std::atoi(a.c_str()); v <= std::atoi(b.c_str()); ++v)
                out.push_back(std::to_string(v));
        } else if (IsNumber(item) || (!numbersOnly && IsWord(item))) {
            out.push_back(item);
        } else {
            why = "bad value \"" + item + "\"";
            return false;
        }
    }
    return true;
}

struct Segment {
    std::string text;  // literal text, or the placeholder key
    bool placeholder = false;
    int digits = 0;    // zero-padded width of a number, 0 for none
};

// Cuts a name into literal and placeholder segments: "tank{k}_{f:02}.png" becomes "tank", k, "_",
// f with two digits, ".png". Literal segments are never empty, so adjacent placeholders simply
// follow each other.
bool ParseName(const std::string& name, std::vector<Segment>& out, std::string& why)
{
    size_t i = 0;
    while (i < name.size()) {
        size_t open = name.find('{', i);
        if (open == std::string::npos) {
            out.push_back({name.substr(i), false, 0});
            break;
        }
        if (open > i)
            out.push_back({name.substr(i, open - i), false, 0});
        size_t close = name.find('}', open);
        if (close == std::string::npos) {
            why = "unclosed placeholder in \"" + name + "\"";
            return false;
        }
        std::string inner = name.substr(open + 1, close - open - 1);
        Segment s{inner, true, 0};
        size_t colon = inner.find(':');
        if (colon != std::string::npos) {
            s.text = inner.substr(0, colon);
            std::string width = inner.substr(colon + 1);
            // The width is exactly a 0 and one digit, so 9 is the widest; "00" means no padding.
            if (width.size() != 2 || width[0] != '0' || !std::isdigit(uint8_t(width[1]))) {
                why = "bad number width \"" + inner + "\"";
                return false;
            }
            s.digits = width[1] - '0';
        }
        if (!IsWord(s.text) || s.text.find('_') != std::string::npos) {
            why = "bad placeholder \"" + inner + "\"";
            return false;
        }
        out.push_back(s);
        i = close + 1;
    }
    // Each opening brace has been consumed with its partner by now, so a "}" left in a literal had
    // no "{" before it.
    for (const Segment& s : out)
        if (!s.placeholder && s.text.find('}') != std::string::npos) {
            why = "unopened placeholder in \"" + name + "\"";
            return false;
        }
    return true;
}

// Reads "64x48" as a size in pixels and "800ms" as a duration, which is stored in width with
// millis set and height left alone. The limit of 4096 applies to pixels only.
bool ParseSize(const std::string& text, ArtItem& item)
{
    if (text.size() > 2 && text.compare(text.size() - 2, 2, "ms") == 0 && IsNumber(text.substr(0, text.size() - 2))) {
        item.millis = true;
        // atoi stops at the "m", so the suffix need not be cut off.
        item.width = std::atoi(text.c_str());
        return item.width > 0;
    }
    size_t x = text.find('x');
    if (x == std::string::npos || !IsNumber(text.substr(0, x)) || !IsNumber(text.substr(x + 1)))
        return false;
    item.width = std::atoi(text.substr(0, x).c_str());
    item.height = std::atoi(text.substr(x + 1).c_str());
    return item.width > 0 && item.height > 0 && item.width <= 4096 && item.height <= 4096;
}

// For an atlas item this is the path of the ".plist" itself, and for other items the folder.
// Absolute paths, doubled slashes and dot parts are refused.
bool SafeFolder(const std::string& in)
{
    if (in.empty() || in.front() == '/' || in.back() == '/')
        return false;
    for (const std::string& part : Split(in, '/'))
        if (part.empty() || part == "." || part == "..")
            return false;
    return true;
}

// Checks the whole row before adding the first item, so a failing row adds none.
bool ExpandRow(const ArtRow& row, std::vector<ArtItem>& items, std::string& why)
{
    std::vector<Segment> segments;
    if (!ParseName(row.name, segments, why))
        return false;
    if (row.name.find('/') != std::string::npos || row.name.empty()) {
        why = "a name holds no folder; the folder is the \"in\" column";
        return false;
    }
    std::map<std::string, std::vector<std::string>> lists;
    if (row.values != "-") {
        std::istringstream words(row.values);
        std::string word;
        while (words >> word) {
            size_t eq = word.find('=');
            std::string key = word.substr(0, eq);
            // "f" is reserved for the frames column, and a key may appear once per row. The count
            // must come before lists[key] below, which creates the entry.
            if (eq == std::string::npos || key == "f" || !IsWord(key) || lists.count(key)) {
                why = "bad values \"" + word + "\"";
                return false;
            }
            if (!ParseList(word.substr(eq + 1), false, lists[key], why))
                return false;
        }
    }
    // With "-" the condition ends early and no "f" entry is made; an empty one would upset the
    // size comparison further down.
    if (row.frames != "-" && !ParseList(row.frames, true, lists["f"], why))
        return false;

    std::vector<std::string> order; // placeholders by first appearance, "f" last
    bool framed = false;
    for (const Segment& s : segments) {
        if (!s.placeholder)
            continue;
        if (!lists.count(s.text)) {
            why = "no values for {" + s.text + "}";
            return false;
        }
        // Treating "f" as already seen keeps it out of this loop, so that it can be added last.
        bool seen = s.text == "f";
        framed = framed || seen;
        for (const std::string& k : order)
            seen = seen || k == s.text;
        if (!seen)
            order.push_back(s.text);
    }
    if (framed)
        order.push_back("f");
    // Each entry of order has a list, so equal sizes mean that each list is used too.
    if (order.size() != lists.size()) {
        why = "values given for a placeholder the name does not use";
        return false;
    }

    ArtItem base;
    base.row = &row;
    base.in = row.in;
    base.inAtlas = HasSuffix(row.in, ".plist");
    if (!SafeFolder(row.in)) {
        why = "bad \"in\" path \"" + row.in + "\"";
        return false;
    }
    if (!ParseSize(row.size, base)) {
        why = "bad size \"" + row.size + "\"";
        return false;
    }
    base.frameCount = lists.count("f") ? int(lists["f"].size()) : 0;

    // One position per placeholder, counting like an odometer whose last digit turns fastest. With
    // k = 1,2 and f = 1-3 the items come as 1/1, 1/2, 1/3, 2/1, 2/2, 2/3.
    std::vector<size_t> at(order.size(), 0);
    for (;;) {
        ArtItem item = base;
        for (size_t k = 0; k < order.size(); ++k)
            item.vars[order[k]] = lists[order[k]][at[k]];
        for (const Segment& s : segments) {
            if (!s.placeholder) {
                item.name += s.text;
                continue;
            }
            // Pads a copy, so vars keeps the plain value. A 7 with three digits gives "007" in the
            // name, 1234 stays whole, and a word is not padded.
            std::string v = item.vars[s.text];
            if (s.digits > 0 && IsNumber(v) && int(v.size()) < s.digits)
                v.insert(0, size_t(s.digits) - v.size(), '0');
            item.name += v;
        }
        if (item.vars.count("f")) {
            item.frame = std::atoi(item.vars["f"].c_str());
            // "f" is the last placeholder, so the last position is the index within the frame
            // list.
            item.frameIndex = int(at.back());
        }
        items.push_back(item);
        size_t k = order.size();
        // A position that reaches the end of its list returns to 0 and carries to the one before
        // it. k reaches 0 when the first one rolls over, or at once when there are no
        // placeholders, which gives exactly one item.
        while (k > 0 && ++at[k - 1] == lists[order[k - 1]].size())
            at[--k] = 0;
        if (k == 0)
            break;
    }
    return true;
}

} // namespace

// The length test comes first, because the unsigned subtraction would wrap for a text shorter than
// the suffix.
bool HasSuffix(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// "a/b.plist" gives "a/b.png"; a path without that suffix just gets ".png" added.
std::string AtlasPage(const std::string& atlas)
{
    return (HasSuffix(atlas, ".plist") ? atlas.substr(0, atlas.size() - 6) : atlas) + ".png";
}

// The fallback covers both a missing key and a value that is a word, such as "tower".
int ArtItem::var(const std::string& key, int fallback) const
{
    auto it = vars.find(key);
    return it == vars.end() || !IsNumber(it->second) ? fallback : std::atoi(it->second.c_str());
}

bool ParseArtTable(const std::string& text, std::vector<ArtRow>& rows, std::string* error)
{
    std::vector<std::string> lines = Lines(text);
    bool header = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Counts notes and empty lines too, so the number matches the line in an editor.
        int line = int(i) + 1;
        const std::string& l = lines[i];
        if (l.empty() || l[0] == '#')
            continue;
        std::vector<std::string> cells = Split(l, '\t');
        if (!header) {
            if (cells.size() != kColumnCount)
                return Fail(error, line, "the header must name the columns name, values, frames, in, size, look, why");
            for (size_t c = 0; c < kColumnCount; ++c)
                if (cells[c] != kColumns[c])
                    return Fail(error, line, "header column " + std::to_string(c + 1) + " must be " + kColumns[c]);
            header = true;
            continue;
        }
        if (cells.size() != kColumnCount)
            return Fail(error, line, "a row has " + std::to_string(kColumnCount) + " tab-separated cells, this one " +
                                         std::to_string(cells.size()));
        // Stops before the last column: only the why cell may be empty.
        for (size_t c = 0; c + 1 < kColumnCount; ++c)
            if (cells[c].empty())
                return Fail(error, line, std::string("empty ") + kColumns[c] + " cell");
        rows.push_back({line, cells[0], cells[1], cells[2], cells[3], cells[4], cells[5], cells[6]});
    }
    if (!header)
        return Fail(error, 1, "no header row");
    return true;
}

bool ExpandArtTable(const std::vector<ArtRow>& rows, std::vector<ArtItem>& items, std::string* error)
{
    items.clear();
    std::set<std::string> frames, files;
    for (const ArtRow& row : rows) {
        std::string why;
        size_t first = items.size();
        if (!ExpandRow(row, items, why))
            return Fail(error, row.line, why);
        // Checks just the items this row added; the earlier ones are in the sets already. Atlas
        // frames must differ by bare name even across atlases, other files by full path.
        for (size_t i = first; i < items.size(); ++i) {
            const ArtItem& item = items[i];
            if (item.inAtlas) {
                if (item.name.size() > kMaxFrameName)
                    return Fail(error, row.line, "frame name \"" + item.name + "\" is longer than " +
                                                     std::to_string(kMaxFrameName) + " characters");
                // The frame cache is one name space for every atlas.
                if (!frames.insert(item.name).second)
                    return Fail(error, row.line, "frame \"" + item.name + "\" is named twice");
            } else if (!files.insert(item.path()).second) {
                return Fail(error, row.line, "file \"" + item.path() + "\" is named twice");
            }
        }
    }
    // An atlas page and a file of the same path would overwrite each other.
    std::set<std::string> atlasFiles;
    // Needs a pass of its own after all rows are expanded, since an atlas may first appear in a
    // row below the file it clashes with.
    for (const ArtItem& item : items)
        if (item.inAtlas) {
            atlasFiles.insert(item.in);
            atlasFiles.insert(AtlasPage(item.in));
        }
    for (const ArtItem& item : items)
        if (!item.inAtlas && atlasFiles.count(item.path()))
            return Fail(error, item.row->line, "file \"" + item.path() + "\" is also an atlas file");
    return true;
}

// Skips the first line unread as the header, drops empty lines and stops at a line starting with
// "@". Cell counts are not checked, and a line starting with "#" is an ordinary row here.
std::vector<std::vector<std::string>> ReadTableRows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> lines = Lines(text);
    for (size_t i = 1; i < lines.size(); ++i) {
        if (!lines[i].empty() && lines[i][0] == '@')
            break;
        if (!lines[i].empty())
            rows.push_back(Split(lines[i], '\t'));
    }
    return rows;
}

} // namespace zvart
