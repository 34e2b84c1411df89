#pragma once

#include "engine/core/Node.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

namespace zvengine {

class Renderer;
class TileMap;

// One tileset of a map: the gids from firstGid on are its tiles, read from
// its picture left to right and top to bottom.
struct Tileset {
    uint32_t firstGid = 1;
    std::string name;
    int tileWidth = 0, tileHeight = 0;
    int spacing = 0, margin = 0;
    int columns = 0, tileCount = 0;
    std::string image;       // the picture's path as found, empty without one
    RefPtr<Texture> texture; // null without a picture: its tiles draw nothing
    // Where the picture lies in the texture: all of it, or the rectangle of
    // an atlas frame that carries the picture (see TileMap).
    int originX = 0, originY = 0, pictureWidth = 0, pictureHeight = 0;

    // The rectangle of a gid's tile in the texture; false when the gid is
    // not this tileset's or its tile lies outside the picture.
    bool rectOf(uint32_t gid, Rect& out) const;
};

// One tile layer of a map: a gid per cell (0 = empty), cell (0, 0) at the
// top left and rows growing downward. Cells draw in one batch per tileset;
// a cell whose tile sprite was asked for draws through that sprite instead
// (a child of the layer, which actions can move, fade or animate) until the
// cell is emptied.
class TileLayer : public Node {
public:
    TileLayer() = default;
    const char* kindName() const override { return "TileLayer"; }
    const std::string& getLayerName() const { return m_LayerName; }
    int getLayerWidth() const { return m_Width; }
    int getLayerHeight() const { return m_Height; }
    Size getMapTileSize() const { return m_TileSize; }

    // 0 for an empty cell and for cells outside the layer.
    uint32_t getGid(int x, int y) const;
    // Outside the layer: ignored. 0 empties the cell (its tile sprite goes);
    // another gid keeps the cell's tile sprite (its actions, visibility and
    // opacity) and gives it the new tile's picture.
    void setGid(int x, int y, uint32_t gid);
    void removeTile(int x, int y) { setGid(x, y, 0); }
    // The cell's tile sprite, made on the first call; null for an empty cell
    // or one outside the layer.
    Sprite* getTile(int x, int y);
    // The lower-left corner of the cell's tile in the layer's space.
    Vec2 getPositionAt(int x, int y) const;
    // The picture of the layer's first tileset in use (filtering is set on
    // it); null when none has one.
    Texture* getTexture() const;
    size_t getBatchedTileCount() const;
    // With this on, a frame gets only the cells the camera's visible area
    // shows, plus one spare cell round it; off (the default), every cell.
    void setDrawsVisibleCellsOnly(bool only) { m_bVisibleOnly = only; }
    bool drawsVisibleCellsOnly() const { return m_bVisibleOnly; }

    void draw(FrameRenderer& renderer, const Mat4& transform) override;

protected:
    ~TileLayer() override;

private:
    friend class TileMap;
    bool build(TileMap* map, std::string name, int width, int height, std::vector<uint32_t> gids);
    void rebuild();
    // The columns x0..x1 and rows y0..y1 of the cells the renderer's visible
    // area may show (the whole layer when no cell size is known); false
    // when none.
    bool visibleCells(const Renderer& renderer, const Mat4& transform, int& x0, int& x1, int& y0, int& y1) const;
    size_t index(int x, int y) const { return size_t(y) * size_t(m_Width) + size_t(x); }

    TileMap* m_pMap = nullptr; // the parent map, which owns the tilesets
    std::string m_LayerName;
    int m_Width = 0, m_Height = 0;
    Size m_TileSize;
    std::vector<uint32_t> m_Gids;
    // By cell; held, so a tile sprite someone removed from the layer only
    // hides its cell.
    std::unordered_map<size_t, RefPtr<Sprite>> m_Sprites;
    struct Batch {
        uint32_t texture = 0;
        std::vector<Quad> quads;
        // Quads are filed row by row (top row first) and left to right:
        // row y's are [rowStart[y], rowStart[y + 1]), cols gives each one's
        // column, so the visible cells are found without a scan.
        std::vector<uint32_t> rowStart;
        std::vector<int> cols;
    };
    std::vector<Batch> m_Batches; // one per tileset
    // How far past its cell's right and top edges a tile reaches at most.
    Size m_Overhang;
    std::vector<Quad> m_Shown; // the visible cells of one batch, reused
    bool m_bDirty = true;
    bool m_bVisibleOnly = false;
    Color4B m_ColouredWith{0, 0, 0, 0};
};

// An orthogonal tiled map (TMX): its tilesets (inline or in .tsx files, with
// their first gids; a picture's transparent colour made clear) and its tile
// layers by name, added as children in file order with the local z of their
// place (0, 1, 2, ..); the layers of groups are flattened into that order,
// with the groups' offsets, visibility and opacity applied. Layer data is
// base64 (zlib, gzip or plain) or csv; infinite maps are refused. Maps and layers hold at most kMaxCells
// cells, all layers together kMaxTotalCells. A tileset picture (without a
// transparent colour) that a loaded atlas frame is named as, exactly as the
// map writes it ("terrain.png"), is drawn from that frame's page when the
// frame is the picture as it is (not turned or trimmed), so the tiles share
// one texture with the page's other frames; else from the file.
class TileMap : public Node {
public:
    TileMap() = default;
    static constexpr int64_t kMaxCells = 1 << 20;
    static constexpr int64_t kMaxTotalCells = 4 << 20;

    // Null when the file is missing, no orthogonal map, or damaged (a
    // layer's data, a tileset, a picture that does not load); the reason is
    // printed and kept in getLastError().
    static TileMap* create(const std::string& tmxFile);
    // A map from its XML; relative tileset and picture paths are taken from
    // folder (ending in "/" or empty).
    static TileMap* createWithXml(const std::string& xml, const std::string& folder);
    static const std::string& getLastError();
    const char* kindName() const override { return "TileMap"; }

    int getMapWidth() const { return m_Width; }
    int getMapHeight() const { return m_Height; }
    Size getTileSize() const { return m_TileSize; }
    // Null when no layer has the name.
    TileLayer* getLayer(const std::string& name) const;
    size_t getLayerCount() const { return m_Layers.size(); }
    TileLayer* getLayerAt(size_t index) const { return index < m_Layers.size() ? m_Layers[index].get() : nullptr; }
    const std::vector<Tileset>& getTilesets() const { return m_Tilesets; }
    // The tileset of a gid (the last one whose first gid is not above it).
    const Tileset* tilesetFor(uint32_t gid) const;
    // A map property; empty when the map has none of that name.
    std::string getProperty(const std::string& name) const;

    // Every layer's setDrawsVisibleCellsOnly (a battle-sized map on screen).
    void setDrawsVisibleCellsOnly(bool only);

    // The sprite frame of a gid's tile, made once; null without a picture.
    SpriteFrame* frameFor(uint32_t gid);

protected:
    ~TileMap() override;

private:
    // Where the layers of a group go: the offsets, visibility and opacity
    // of the groups around them, and their names for messages.
    struct LayerPlacement {
        Vec2 offset;
        bool visible = true;
        float opacity = 1;
        std::string where;
    };
    static constexpr int kMaxGroupDepth = 32;

    bool load(const std::string& xml, const std::string& folder, std::string& why);
    // The layers below parent, groups flattened in file order.
    bool loadLayers(const tinyxml2::XMLElement* parent, const LayerPlacement& place, int depth, int& z,
                    int64_t& cells, std::string& why);

    int m_Width = 0, m_Height = 0;
    Size m_TileSize;
    std::vector<Tileset> m_Tilesets;
    std::vector<RefPtr<TileLayer>> m_Layers;
    std::vector<std::pair<std::string, std::string>> m_Properties;
    std::unordered_map<uint32_t, RefPtr<SpriteFrame>> m_Frames;
};

} // namespace zvengine
