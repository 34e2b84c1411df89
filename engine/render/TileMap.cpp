#include "engine/render/TileMap.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

#include "foundation/zv_tile_layer.h"

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace zvengine {

namespace {

using tinyxml2::XMLElement;

// Tiled keeps flips in the top bits of a gid; drawing ignores them.
constexpr uint32_t kGidMask = 0x1fffffff;

std::string& LastError()
{
    static std::string error;
    return error;
}

std::string Folder(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string Join(const std::string& folder, const char* name)
{
    if (!name)
        return {};
    if (name[0] == '/' || folder.empty())
        return name;
    return folder + name;
}

int IntAttribute(const XMLElement* e, const char* name, int fallback = 0)
{
    return e->IntAttribute(name, fallback);
}

bool ParseCsv(const char* text, uint32_t cells, std::vector<uint32_t>& out)
{
    out.clear();
    const char* p = text ? text : "";
    const char* end = p + std::strlen(p);
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t' || *p == ','))
            ++p;
        if (p >= end)
            break;
        uint32_t v = 0;
        auto [next, err] = std::from_chars(p, end, v);
        if (err != std::errc() || out.size() >= cells)
            return false;
        out.push_back(v);
        p = next;
        if (p < end && *p != ',' && *p != ' ' && *p != '\n' && *p != '\r' && *p != '\t')
            return false;
    }
    return out.size() == cells;
}

bool ReadLayerData(const XMLElement* data, uint32_t cells, std::vector<uint32_t>& gids, std::string& why)
{
    const char* encoding = data->Attribute("encoding");
    const char* compression = data->Attribute("compression");
    if (!encoding) {
        gids.clear();
        for (const XMLElement* t = data->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile")) {
            if (gids.size() >= cells) {
                why = "more tiles than the layer holds";
                return false;
            }
            gids.push_back(t->UnsignedAttribute("gid", 0));
        }
        if (gids.size() != cells) {
            why = "fewer tiles than the layer holds";
            return false;
        }
        return true;
    }
    if (std::strcmp(encoding, "csv") == 0) {
        if (!ParseCsv(data->GetText(), cells, gids)) {
            why = "csv data does not hold exactly the layer's tiles";
            return false;
        }
        return true;
    }
    if (std::strcmp(encoding, "base64") != 0) {
        why = std::string("unknown encoding \"") + encoding + "\"";
        return false;
    }
    ZVTileDataPacking packing = ZVTileDataPacking::Plain;
    if (compression && (std::strcmp(compression, "zlib") == 0 || std::strcmp(compression, "gzip") == 0))
        packing = ZVTileDataPacking::Compressed;
    else if (compression && *compression) {
        why = std::string("unknown compression \"") + compression + "\"";
        return false;
    }
    const char* text = data->GetText();
    gids.assign(cells, 0);
    ZVTileLayerResult r = zv_decodeTileLayer(text ? text : "", text ? std::strlen(text) : 0, packing, cells,
                                             gids.data());
    if (r != ZVTileLayerResult::Ok) {
        why = zv_tileLayerResultText(r);
        return false;
    }
    return true;
}

// A colour as the map editor writes it: "RRGGBB", with or without '#'.
bool ParseColour(const char* text, Color4B& out)
{
    if (*text == '#')
        ++text;
    if (std::strlen(text) != 6)
        return false;
    uint32_t v = 0;
    auto [end, err] = std::from_chars(text, text + 6, v, 16);
    if (err != std::errc() || end != text + 6)
        return false;
    out = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
    return true;
}

// The tileset's picture with every pixel of the key colour made fully
// transparent, cached under its own key so the plain picture stays as it is.
Texture* KeyedTexture(const std::string& path, Color4B key)
{
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "#trans=%02x%02x%02x", key.r, key.g, key.b);
    const std::string cacheKey = path + suffix;
    if (Texture* t = TextureCache::Instance()->getTextureForKey(cacheKey))
        return t;
    Image image;
    if (!image.initPicture(path)) {
        std::fprintf(stderr, "%s\n", image.getError().c_str());
        return nullptr;
    }
    const int width = image.getWidth(), height = image.getHeight();
    std::vector<uint8_t> pixels = image.takePixels();
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        if (pixels[i] == key.r && pixels[i + 1] == key.g && pixels[i + 2] == key.b)
            pixels[i + 3] = 0;
    Image keyed;
    if (!keyed.initWithPixels(width, height, std::move(pixels)))
        return nullptr;
    return TextureCache::Instance()->addImage(keyed, cacheKey);
}

bool ReadTileset(const XMLElement* e, const std::string& folder, Tileset& ts, std::string& why)
{
    ts.name = e->Attribute("name") ? e->Attribute("name") : "";
    ts.tileWidth = IntAttribute(e, "tilewidth");
    ts.tileHeight = IntAttribute(e, "tileheight");
    ts.spacing = std::max(0, IntAttribute(e, "spacing"));
    ts.margin = std::max(0, IntAttribute(e, "margin"));
    ts.columns = IntAttribute(e, "columns");
    ts.tileCount = IntAttribute(e, "tilecount");
    if (ts.tileWidth <= 0 || ts.tileHeight <= 0) {
        why = "tileset \"" + ts.name + "\" has no tile size";
        return false;
    }
    const XMLElement* image = e->FirstChildElement("image");
    if (!image)
        return true;
    const char* source = image->Attribute("source");
    if (!source || !*source) {
        why = "tileset \"" + ts.name + "\" has an image without a source";
        return false;
    }
    ts.image = Join(folder, source);
    const char* trans = image->Attribute("trans");
    // A loaded atlas frame named as the picture carries it on a page that
    // other quads of the frame share; only a frame that is the picture as it
    // is (not turned, not trimmed) will do.
    const SpriteFrame* frame = trans && *trans ? nullptr : FrameCache::Instance()->getFrame(source);
    if (frame && frame->holdsPictureAsIs()) {
        ts.texture = frame->getTexture();
        ts.originX = int(frame->getRect().minX());
        ts.originY = int(frame->getRect().minY());
        ts.pictureWidth = int(frame->getRect().size.width);
        ts.pictureHeight = int(frame->getRect().size.height);
    } else if (trans && *trans) {
        Color4B key;
        if (!ParseColour(trans, key)) {
            why = "tileset \"" + ts.name + "\" has a transparent colour \"" + trans + "\" that is no RRGGBB";
            return false;
        }
        ts.texture = KeyedTexture(ts.image, key);
    } else {
        ts.texture = TextureCache::Instance()->addImage(ts.image);
    }
    if (!ts.texture) {
        why = "tileset picture \"" + ts.image + "\" cannot be loaded";
        return false;
    }
    if (!ts.pictureWidth) {
        ts.pictureWidth = ts.texture->getPixelsWide();
        ts.pictureHeight = ts.texture->getPixelsHigh();
    }
    if (ts.columns <= 0) {
        int usable = ts.pictureWidth - 2 * ts.margin + ts.spacing;
        ts.columns = std::max(1, usable / (ts.tileWidth + ts.spacing));
    }
    return true;
}

} // namespace

bool Tileset::rectOf(uint32_t gid, Rect& out) const
{
    if (!texture || gid < firstGid || columns <= 0)
        return false;
    uint32_t local = gid - firstGid;
    if (tileCount > 0 && local >= uint32_t(tileCount))
        return false;
    int64_t col = local % uint32_t(columns), row = local / uint32_t(columns);
    int64_t x = margin + col * (tileWidth + spacing), y = margin + row * (tileHeight + spacing);
    if (x + tileWidth > pictureWidth || y + tileHeight > pictureHeight)
        return false;
    out = {{float(originX + x), float(originY + y)}, {float(tileWidth), float(tileHeight)}};
    return true;
}

// ---- TileLayer --------------------------------------------------------------

TileLayer::~TileLayer() = default;

bool TileLayer::build(TileMap* map, std::string name, int width, int height, std::vector<uint32_t> gids)
{
    m_pMap = map;
    m_LayerName = std::move(name);
    m_Width = width;
    m_Height = height;
    m_TileSize = map->getTileSize();
    m_Gids = std::move(gids);
    for (uint32_t& g : m_Gids)
        g &= kGidMask;
    m_Batches.resize(map->getTilesets().size());
    for (size_t i = 0; i < m_Batches.size(); ++i) {
        const Texture* t = map->getTilesets()[i].texture.get();
        m_Batches[i].texture = t ? t->getId() : kNoTexture;
    }
    setContentSize({m_TileSize.width * float(width), m_TileSize.height * float(height)});
    m_bDirty = true;
    return true;
}

uint32_t TileLayer::getGid(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return 0;
    return m_Gids[index(x, y)];
}

Vec2 TileLayer::getPositionAt(int x, int y) const
{
    return {float(x) * m_TileSize.width, float(m_Height - 1 - y) * m_TileSize.height};
}

void TileLayer::setGid(int x, int y, uint32_t gid)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    gid &= kGidMask;
    size_t i = index(x, y);
    if (m_Gids[i] == gid)
        return;
    m_Gids[i] = gid;
    auto it = m_Sprites.find(i);
    if (it == m_Sprites.end()) {
        m_bDirty = true;
        return;
    }
    if (gid == 0) {
        RefPtr<Sprite> s = std::move(it->second);
        m_Sprites.erase(it);
        if (s->getParent() == this)
            removeChild(s.get(), true);
        return;
    }
    it->second->setFrame(m_pMap ? m_pMap->frameFor(gid) : nullptr);
}

Sprite* TileLayer::getTile(int x, int y)
{
    uint32_t gid = getGid(x, y);
    if (gid == 0)
        return nullptr;
    size_t i = index(x, y);
    auto it = m_Sprites.find(i);
    if (it != m_Sprites.end())
        return it->second.get();
    Sprite* s = Sprite::create();
    if (!s)
        return nullptr;
    s->setFrame(m_pMap ? m_pMap->frameFor(gid) : nullptr);
    s->setAnchorPoint({0, 0});
    s->setPosition(getPositionAt(x, y));
    addChild(s);
    m_Sprites.emplace(i, s);
    m_bDirty = true;
    return s;
}

Texture* TileLayer::getTexture() const
{
    if (!m_pMap)
        return nullptr;
    for (uint32_t gid : m_Gids) {
        if (gid == 0)
            continue;
        const Tileset* ts = m_pMap->tilesetFor(gid);
        if (ts && ts->texture)
            return ts->texture.get();
    }
    for (const Tileset& ts : m_pMap->getTilesets())
        if (ts.texture)
            return ts.texture.get();
    return nullptr;
}

size_t TileLayer::getBatchedTileCount() const
{
    const_cast<TileLayer*>(this)->rebuild();
    size_t n = 0;
    for (const Batch& b : m_Batches)
        n += b.quads.size();
    return n;
}

void TileLayer::rebuild()
{
    if (!m_bDirty || !m_pMap)
        return;
    m_bDirty = false;
    m_ColouredWith = {0, 0, 0, 0};
    m_Overhang = {};
    for (Batch& b : m_Batches) {
        b.quads.clear();
        b.cols.clear();
        b.rowStart.assign(size_t(m_Height) + 1, 0);
    }
    const auto& tilesets = m_pMap->getTilesets();
    for (int y = 0; y < m_Height; ++y) {
        for (Batch& b : m_Batches)
            b.rowStart[size_t(y)] = uint32_t(b.quads.size());
        for (int x = 0; x < m_Width; ++x) {
            size_t i = index(x, y);
            uint32_t gid = m_Gids[i];
            if (gid == 0 || m_Sprites.count(i))
                continue;
            const Tileset* ts = m_pMap->tilesetFor(gid);
            Rect rect;
            if (!ts || !ts->rectOf(gid, rect))
                continue;
            float tw = float(ts->texture->getPixelsWide()), th = float(ts->texture->getPixelsHigh());
            Vec2 p = getPositionAt(x, y);
            float x1 = p.x + rect.size.width, y1 = p.y + rect.size.height;
            float u0 = rect.minX() / tw, u1 = rect.maxX() / tw, v0 = rect.minY() / th, v1 = rect.maxY() / th;
            Quad q;
            q.bl = {p.x, p.y, 0, {}, u0, v1};
            q.br = {x1, p.y, 0, {}, u1, v1};
            q.tl = {p.x, y1, 0, {}, u0, v0};
            q.tr = {x1, y1, 0, {}, u1, v0};
            Batch& b = m_Batches[size_t(ts - tilesets.data())];
            b.quads.push_back(q);
            b.cols.push_back(x);
            m_Overhang.width = std::max(m_Overhang.width, rect.size.width - m_TileSize.width);
            m_Overhang.height = std::max(m_Overhang.height, rect.size.height - m_TileSize.height);
        }
    }
    for (Batch& b : m_Batches)
        b.rowStart[size_t(m_Height)] = uint32_t(b.quads.size());
}

bool TileLayer::visibleCells(const Renderer& renderer, const Mat4& transform, int& x0, int& x1, int& y0,
                             int& y1) const
{
    x0 = 0, x1 = m_Width - 1, y0 = 0, y1 = m_Height - 1;
    Rect area;
    if (!renderer.visibleAreaIn(transform, area))
        return false;
    float tw = m_TileSize.width, th = m_TileSize.height;
    if (!(tw > 0 && th > 0))
        return true;
    // Columns and rows (counted up from the bottom) that reach into the
    // area, one spare on each side; clamped as floats first, so a far-off
    // area cannot overflow the conversion.
    auto cell = [](float v, float size, int limit) {
        float c = std::floor(v / size);
        return int(std::clamp(c, -2.0f, float(limit) + 2));
    };
    int c0 = cell(area.minX() - m_Overhang.width, tw, m_Width) - 1;
    int c1 = cell(area.maxX(), tw, m_Width) + 1;
    int b0 = cell(area.minY() - m_Overhang.height, th, m_Height) - 1;
    int b1 = cell(area.maxY(), th, m_Height) + 1;
    x0 = std::max(x0, c0), x1 = std::min(x1, c1);
    // Row y has its bottom at (height - 1 - y) tiles.
    y0 = std::max(y0, m_Height - 1 - b1), y1 = std::min(y1, m_Height - 1 - b0);
    return x0 <= x1 && y0 <= y1;
}

void TileLayer::draw(FrameRenderer& renderer, const Mat4& transform)
{
    Renderer* r = renderer.asRenderer();
    if (!r)
        return;
    rebuild();
    Color3B c = getDisplayedColor();
    Color4B colour{c.r, c.g, c.b, getDisplayedOpacity()};
    bool recolour = !(colour == m_ColouredWith);
    m_ColouredWith = colour;
    int x0 = 0, x1 = m_Width - 1, y0 = 0, y1 = m_Height - 1;
    bool any = !m_bVisibleOnly || visibleCells(*r, transform, x0, x1, y0, y1);
    bool whole = x0 == 0 && y0 == 0 && x1 == m_Width - 1 && y1 == m_Height - 1;
    for (Batch& b : m_Batches) {
        if (b.quads.empty())
            continue;
        if (recolour)
            for (Quad& q : b.quads)
                q.bl.color = q.br.color = q.tl.color = q.tr.color = colour;
        if (!any)
            continue;
        Material material{b.texture, kProgramTextureColor, kBlendAlpha};
        if (whole) {
            r->addQuads(getGlobalZOrder(), material, transform, b.quads.data(), b.quads.size());
            continue;
        }
        // Only the visible cells, still one command per tileset.
        m_Shown.clear();
        for (int y = y0; y <= y1; ++y) {
            auto rowBegin = b.cols.begin() + b.rowStart[size_t(y)], rowEnd = b.cols.begin() + b.rowStart[size_t(y) + 1];
            auto from = std::lower_bound(rowBegin, rowEnd, x0);
            auto to = std::upper_bound(from, rowEnd, x1);
            m_Shown.insert(m_Shown.end(), b.quads.begin() + (from - b.cols.begin()),
                           b.quads.begin() + (to - b.cols.begin()));
        }
        r->addQuads(getGlobalZOrder(), material, transform, m_Shown.data(), m_Shown.size());
    }
}

// ---- TileMap ----------------------------------------------------------------

void TileMap::setDrawsVisibleCellsOnly(bool only)
{
    for (auto& layer : m_Layers)
        layer->setDrawsVisibleCellsOnly(only);
}

TileMap::~TileMap()
{
    for (auto& layer : m_Layers)
        layer->m_pMap = nullptr;
}

const std::string& TileMap::getLastError()
{
    return LastError();
}

TileMap* TileMap::create(const std::string& tmxFile)
{
    LastError().clear();
    std::string path = FileUtils::Instance()->fullPathForFilename(tmxFile);
    std::vector<uint8_t> bytes;
    if (path.empty() || !FileUtils::Instance()->getContents(path, bytes)) {
        LastError() = "tile map \"" + tmxFile + "\": file not found";
        std::fprintf(stderr, "%s\n", LastError().c_str());
        return nullptr;
    }
    TileMap* map = zvengine::create<TileMap>();
    if (!map)
        return nullptr;
    std::string why;
    if (!map->load(std::string(bytes.begin(), bytes.end()), Folder(path), why)) {
        LastError() = "tile map \"" + tmxFile + "\": " + why;
        std::fprintf(stderr, "%s\n", LastError().c_str());
        return nullptr;
    }
    return map;
}

TileMap* TileMap::createWithXml(const std::string& xml, const std::string& folder)
{
    LastError().clear();
    TileMap* map = zvengine::create<TileMap>();
    if (!map)
        return nullptr;
    std::string why;
    if (!map->load(xml, folder, why)) {
        LastError() = "tile map: " + why;
        std::fprintf(stderr, "%s\n", LastError().c_str());
        return nullptr;
    }
    return map;
}

bool TileMap::load(const std::string& xml, const std::string& folder, std::string& why)
{
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        why = std::string("not XML: ") + doc.ErrorStr();
        return false;
    }
    const XMLElement* root = doc.RootElement();
    if (!root || std::strcmp(root->Name(), "map") != 0) {
        why = "no map element";
        return false;
    }
    const char* orientation = root->Attribute("orientation");
    if (orientation && std::strcmp(orientation, "orthogonal") != 0) {
        why = std::string("orientation \"") + orientation + "\" is not orthogonal";
        return false;
    }
    m_Width = IntAttribute(root, "width");
    m_Height = IntAttribute(root, "height");
    int tw = IntAttribute(root, "tilewidth"), th = IntAttribute(root, "tileheight");
    if (m_Width <= 0 || m_Height <= 0 || int64_t(m_Width) * m_Height > kMaxCells || tw <= 0 || th <= 0) {
        why = "map size out of range";
        return false;
    }
    m_TileSize = {float(tw), float(th)};
    // Their layers come as chunks around an open-ended origin, which a
    // map of fixed size cannot hold.
    if (root->IntAttribute("infinite", 0) != 0) {
        why = "infinite maps are not supported";
        return false;
    }

    if (const XMLElement* props = root->FirstChildElement("properties"))
        for (const XMLElement* p = props->FirstChildElement("property"); p; p = p->NextSiblingElement("property"))
            if (const char* name = p->Attribute("name"))
                m_Properties.emplace_back(name, p->Attribute("value") ? p->Attribute("value") : "");

    for (const XMLElement* e = root->FirstChildElement("tileset"); e; e = e->NextSiblingElement("tileset")) {
        Tileset ts;
        ts.firstGid = e->UnsignedAttribute("firstgid", 1);
        if (ts.firstGid == 0) {
            why = "tileset with first gid 0";
            return false;
        }
        if (const char* source = e->Attribute("source")) {
            std::string path = Join(folder, source);
            std::vector<uint8_t> bytes;
            std::string full = FileUtils::Instance()->fullPathForFilename(path);
            tinyxml2::XMLDocument tsx;
            if (full.empty() || !FileUtils::Instance()->getContents(full, bytes) ||
                tsx.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size()) != tinyxml2::XML_SUCCESS ||
                !tsx.RootElement() || std::strcmp(tsx.RootElement()->Name(), "tileset") != 0) {
                why = "tileset file \"" + path + "\" cannot be read";
                return false;
            }
            if (!ReadTileset(tsx.RootElement(), Folder(full), ts, why))
                return false;
        } else if (!ReadTileset(e, folder, ts, why)) {
            return false;
        }
        m_Tilesets.push_back(std::move(ts));
    }
    std::stable_sort(m_Tilesets.begin(), m_Tilesets.end(),
                     [](const Tileset& a, const Tileset& b) { return a.firstGid < b.firstGid; });

    int z = 0;
    int64_t cells = 0;
    if (!loadLayers(root, LayerPlacement{}, 0, z, cells, why))
        return false;
    setContentSize({m_TileSize.width * float(m_Width), m_TileSize.height * float(m_Height)});
    return true;
}

bool TileMap::loadLayers(const tinyxml2::XMLElement* parent, const LayerPlacement& place, int depth, int& z,
                         int64_t& cells, std::string& why)
{
    for (const XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const bool isGroup = std::strcmp(e->Name(), "group") == 0;
        if (!isGroup && std::strcmp(e->Name(), "layer") != 0)
            continue;
        std::string name = e->Attribute("name") ? e->Attribute("name") : "";
        // A group's or a layer's own offset, visibility and opacity add to
        // those of the groups around it.
        LayerPlacement own = place;
        own.offset.x += e->FloatAttribute("offsetx", 0);
        own.offset.y += e->FloatAttribute("offsety", 0);
        own.visible = own.visible && e->IntAttribute("visible", 1) != 0;
        own.opacity *= std::clamp(e->FloatAttribute("opacity", 1), 0.0f, 1.0f);
        if (isGroup) {
            own.where = place.where + "group \"" + name + "\": ";
            if (depth >= kMaxGroupDepth) {
                why = own.where + "groups nest more than " + std::to_string(kMaxGroupDepth) + " deep";
                return false;
            }
            if (!loadLayers(e, own, depth + 1, z, cells, why))
                return false;
            continue;
        }
        const std::string where = place.where + "layer \"" + name + "\"";
        int w = IntAttribute(e, "width", m_Width), h = IntAttribute(e, "height", m_Height);
        if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxCells) {
            why = where + " size out of range";
            return false;
        }
        // Compressed data can be tiny for a huge layer: the layers together
        // are held to a bound too.
        cells += int64_t(w) * h;
        if (cells > kMaxTotalCells) {
            why = "layers hold more than " + std::to_string(kMaxTotalCells) + " cells in all";
            return false;
        }
        const XMLElement* data = e->FirstChildElement("data");
        std::vector<uint32_t> gids;
        std::string dataWhy;
        if (!data || !ReadLayerData(data, uint32_t(w) * uint32_t(h), gids, dataWhy)) {
            why = where + ": " + (data ? dataWhy : std::string("no data"));
            return false;
        }
        TileLayer* layer = zvengine::create<TileLayer>();
        if (!layer || !layer->build(this, name, w, h, std::move(gids))) {
            why = where + " cannot be made";
            return false;
        }
        layer->setVisible(own.visible);
        layer->setOpacity(uint8_t(own.opacity * 255 + 0.5f));
        // The editor's offsets grow rightward and downward.
        layer->setPosition({own.offset.x, -own.offset.y});
        addChild(layer, z++);
        m_Layers.emplace_back(layer);
    }
    return true;
}

TileLayer* TileMap::getLayer(const std::string& name) const
{
    for (const auto& layer : m_Layers)
        if (layer->getLayerName() == name)
            return layer.get();
    return nullptr;
}

const Tileset* TileMap::tilesetFor(uint32_t gid) const
{
    const Tileset* found = nullptr;
    for (const Tileset& ts : m_Tilesets) {
        if (ts.firstGid > gid)
            break;
        found = &ts;
    }
    return found;
}

std::string TileMap::getProperty(const std::string& name) const
{
    for (const auto& [key, value] : m_Properties)
        if (key == name)
            return value;
    return {};
}

SpriteFrame* TileMap::frameFor(uint32_t gid)
{
    gid &= kGidMask;
    auto it = m_Frames.find(gid);
    if (it != m_Frames.end())
        return it->second.get();
    const Tileset* ts = tilesetFor(gid);
    Rect rect;
    SpriteFrame* frame = ts && ts->rectOf(gid, rect) ? SpriteFrame::create(ts->texture.get(), rect) : nullptr;
    m_Frames.emplace(gid, frame);
    return frame;
}

} // namespace zvengine
