/*
 * Lays a set of pictures out on one power-of-two page and produces that page together with an XML
 * list of where each frame lies. PackAtlas has to run first: it writes x and y into the frames and
 * hands back the page size. ComposeAtlas and AtlasPlist then read those same values, so pixels and
 * list agree only while the frames stay unchanged between the calls.
 */
#include "tools/artgen/zv_art_atlas.h"

#include <algorithm>
#include <numeric>

namespace zvart {

namespace {

// Shelf packing in the given order into a page of the given width; returns
// the used height, or -1 when a frame is wider than the page.
int Shelves(const std::vector<AtlasFrame>& frames, const std::vector<size_t>& order, int width,
            std::vector<int>* xs, std::vector<int>* ys)
{
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        // Padding goes to the right of and below each frame, even at the page border, so a
        // 14-pixel frame exactly fills a 16-pixel page and 2046 is the largest side that fits
        // 2048.
        int w = frames[i].picture.width() + kAtlasPadding, h = frames[i].picture.height() + kAtlasPadding;
        if (w > width)
            return -1;
        if (x + w > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        // Positions are stored by frame index, not by packing order; with null pointers the call
        // only measures.
        if (xs) {
            (*xs)[i] = x;
            (*ys)[i] = y;
        }
        x += w;
        shelf = std::max(shelf, h);
    }
    return y + shelf;
}

int PowerOfTwoAtLeast(int v)
{
    int p = 1;
    while (p < v)
        p *= 2;
    return p;
}

std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string Pair(int a, int b)
{
    return std::to_string(a) + " " + std::to_string(b);
}

} // namespace

bool PackAtlas(std::vector<AtlasFrame>& frames, int& width, int& height, std::string* error)
{
    // Tallest first gives tight shelves; the table order breaks ties, so the
    // placement is the same on every run.
    std::vector<size_t> order(frames.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&frames](size_t a, size_t b) {
        return frames[a].picture.height() > frames[b].picture.height();
    });
    int bestW = 0, bestH = 0;
    for (int w = 16; w <= kMaxAtlasSide; w *= 2) {
        // A width that fails here or exceeds the height limit is skipped, not fatal, since a wider
        // page may still hold the frames.
        int used = Shelves(frames, order, w, nullptr, nullptr);
        if (used < 0)
            continue;
        // An empty list uses height 0, which becomes 1, so it ends as a 16 x 1 page.
        int h = PowerOfTwoAtLeast(std::max(used, 1));
        if (h > kMaxAtlasSide)
            continue;
        // The smallest area, then the squarest picture.
        int64_t area = int64_t(w) * h, bestArea = int64_t(bestW) * bestH;
        // 64 x 64 and 32 x 128 both cover 4096 pixels, and the first wins by its shorter long
        // side. 64 x 128 and 128 x 64 tie fully, so the narrower one, tried first, stays.
        if (!bestW || area < bestArea || (area == bestArea && std::max(w, h) < std::max(bestW, bestH)))
            bestW = w, bestH = h;
    }
    if (!bestW) {
        if (error)
            *error = "the frames do not fit one " + std::to_string(kMaxAtlasSide) + " x " +
                     std::to_string(kMaxAtlasSide) + " picture; split the atlas";
        return false;
    }
    std::vector<int> xs(frames.size()), ys(frames.size());
    // Repeats the winning layout, this time recording it. The failure return above leaves frames,
    // width and height untouched.
    Shelves(frames, order, bestW, &xs, &ys);
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i].x = xs[i];
        frames[i].y = ys[i];
    }
    width = bestW;
    height = bestH;
    return true;
}

Canvas ComposeAtlas(const std::vector<AtlasFrame>& frames, int width, int height)
{
    Canvas page(width, height);
    for (const AtlasFrame& f : frames)
        page.Copy(f.picture, f.x, f.y);
    return page;
}

std::string AtlasPlist(const std::string& image, int width, int height, const std::vector<AtlasFrame>& frames)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                      "  <key>format</key><integer>1</integer>\n"
                      "  <key>image</key><string>" +
                      Escaped(image) + "</string>\n  <key>size</key><string>" + Pair(width, height) +
                      "</string>\n  <key>frames</key>\n  <dict>\n";
    for (const AtlasFrame& f : frames) {
        int w = f.picture.width(), h = f.picture.height();
        xml += "    <key>" + Escaped(f.name) + "</key>\n    <dict>\n"
               "      <key>rect</key><string>" + Pair(f.x, f.y) + " " + Pair(w, h) + "</string>\n"
               "      <key>rotated</key><false/>\n"
               "      <key>offset</key><string>0 0</string>\n"
               "      <key>original</key><string>" + Pair(w, h) + "</string>\n    </dict>\n";
    }
    xml += "  </dict>\n</dict>\n</plist>\n";
    return xml;
}

} // namespace zvart
