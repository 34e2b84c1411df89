#pragma once

#include "sim/world/ZVMapDataInfo.h"
#include "sim/world/ZVTiledObjectLayer.h"

#include <tinyxml2.h>

#include <cstdint>
#include <string>

// Reads the two tile layers out of a map file's tiled-map XML: the layer
// named "1" (ground, whose "width" and "height" are the map's size) and the
// layer named "2" (upper), each the base64 text of a zlib or gzip stream of
// little-endian 32-bit tile ids, of which the low byte is the tile type.
// The same walk reads the object layer that the map set-up uses: the map's
// properties, its tile size and its object groups (GetObjectLayer).
//
// A read either succeeds whole or counts as failed: a file that does not
// decrypt or parse, a layer of an unusable size, or layer data that does not
// decode to exactly width x height ids leaves IsLoaded() false, and the map
// store then keeps nothing for the map.
class XMLTiledMap : public tinyxml2::XMLVisitor {
public:
    XMLTiledMap();
    ~XMLTiledMap() override = default;
    XMLTiledMap(const XMLTiledMap&) = delete;
    XMLTiledMap& operator=(const XMLTiledMap&) = delete;

    // encrypted: the buffer is a data file (file key, marker) holding the
    // XML; otherwise the buffer is the XML itself.
    bool InitByBuff(const char* data, int length, bool encrypted);
    // A plain XML file, read whole through the file reader seam.
    bool Init(const char* path);
    bool LoadFileByBuff(const char* text, int length);

    using tinyxml2::XMLVisitor::Visit;
    using tinyxml2::XMLVisitor::VisitEnter;
    using tinyxml2::XMLVisitor::VisitExit;
    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) override;
    bool VisitExit(const tinyxml2::XMLElement& element) override;
    bool Visit(const tinyxml2::XMLText& text) override;

    // The map image read so far; meaningful once IsLoaded().
    const ZVMapDataInfo& GetMapData() const { return m_MapData; }
    bool IsLoaded() const { return m_bLoaded; }
    // The map's properties, tile size and object groups read so far.
    const ZVTiledObjectLayer& GetObjectLayer() const { return m_ObjectLayer; }

private:
    void Reset();
    bool DecodeLayer();
    void EnterLayer(const tinyxml2::XMLAttribute* firstAttribute);
    void EnterObjectLayerElement(const tinyxml2::XMLElement& element);

    std::string m_strText; // text of the current data element
    ZVMapDataInfo m_MapData;
    uint8_t m_bGroundLayer; // inside the layer named "1"
    uint8_t m_bUpperLayer;  // inside the layer named "2"
    bool m_bFailed;         // a layer failed to decode: the walk stops
    bool m_bLoaded;
    ZVTiledObjectLayer m_ObjectLayer;
    std::vector<ZVTiledObject>* m_pGroup = nullptr;            // the object group being read
    const tinyxml2::XMLElement* m_pObjectElement = nullptr;    // the object being read
};
