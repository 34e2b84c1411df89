#include "sim/world/XMLTiledMap.h"

#include "foundation/ZVDataFile.h"
#include "foundation/zv_file.h"
#include "foundation/zv_tile_layer.h"

#include <climits>
#include <cstring>
#include <vector>

namespace {

// The compressed bytes of one layer must fit this size (the map tools write
// layers that do); a layer that does not fit fails.
constexpr uint32_t kPackedLayerCapacity = 4096;

bool IsNamed(const tinyxml2::XMLElement& element, const char* name)
{
    const char* own = element.Name();
    return own && std::strcmp(own, name) == 0;
}

bool IsNamed(const tinyxml2::XMLElement* element, const char* name)
{
    return element && IsNamed(*element, name);
}

const tinyxml2::XMLElement* ParentElement(const tinyxml2::XMLElement& element)
{
    const tinyxml2::XMLNode* parent = element.Parent();
    return parent ? parent->ToElement() : nullptr;
}

// "x,y x,y ...": pixel offsets, fractions truncated. A malformed pair
// leaves the line without points, so it is no path at all.
std::vector<ZVPoint> ReadPolylinePoints(const char* text)
{
    std::vector<ZVPoint> points;
    std::string all = text ? text : "";
    size_t at = 0;
    while (at < all.size()) {
        const size_t start = all.find_first_not_of(" \t\r\n", at);
        if (start == std::string::npos)
            break;
        size_t end = all.find_first_of(" \t\r\n", start);
        if (end == std::string::npos)
            end = all.size();
        const std::string pair = all.substr(start, end - start);
        const size_t comma = pair.find(',');
        if (comma == std::string::npos || comma == 0 || comma + 1 == pair.size())
            return {};
        points.push_back({zv_coord_to_cell(zv_text_to_coord(pair.substr(0, comma).c_str())),
                          zv_coord_to_cell(zv_text_to_coord(pair.c_str() + comma + 1))});
        at = end;
    }
    return points;
}

} // namespace

XMLTiledMap::XMLTiledMap()
{
    Reset();
}

void XMLTiledMap::Reset()
{
    m_strText.clear();
    std::memset(&m_MapData, 0, sizeof(m_MapData));
    m_ObjectLayer = ZVTiledObjectLayer();
    m_pGroup = nullptr;
    m_pObjectElement = nullptr;
    m_bGroundLayer = 0;
    m_bUpperLayer = 0;
    m_bFailed = false;
    m_bLoaded = false;
}

bool XMLTiledMap::InitByBuff(const char* data, int length, bool encrypted)
{
    Reset();
    if (!data || length <= 0)
        return false;
    if (!encrypted)
        return LoadFileByBuff(data, length);
    ZVDataFile file;
    if (!file.Decode(reinterpret_cast<const uint8_t*>(data), size_t(length)) || file.content_size() > size_t(INT_MAX))
        return false;
    return LoadFileByBuff(file.content(), int(file.content_size()));
}

bool XMLTiledMap::Init(const char* path)
{
    Reset();
    std::vector<uint8_t> bytes;
    if (!path || !ZVReadWholeFile(path, bytes) || bytes.empty() || bytes.size() > size_t(INT_MAX))
        return false;
    return LoadFileByBuff(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
}

bool XMLTiledMap::LoadFileByBuff(const char* text, int length)
{
    Reset();
    if (!text || length <= 0)
        return false;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(text, size_t(length)) != tinyxml2::XML_SUCCESS)
        return false;
    document.Accept(this);
    m_strText.clear();
    // The document goes with this call; nothing may keep pointing into it.
    m_pGroup = nullptr;
    m_pObjectElement = nullptr;
    m_bLoaded = !m_bFailed;
    return m_bLoaded;
}

bool XMLTiledMap::VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute)
{
    if (m_bFailed)
        return false;
    // Only the text of the data element itself is layer data; whatever came
    // before it (an unnamed layer's data, properties) must not be decoded.
    if (IsNamed(element, "data")) {
        m_strText.clear();
        return true;
    }
    if (!IsNamed(element, "layer")) {
        EnterObjectLayerElement(element);
        return true;
    }
    EnterLayer(firstAttribute);
    return true;
}

void XMLTiledMap::EnterLayer(const tinyxml2::XMLAttribute* firstAttribute)
{
    m_strText.clear();
    m_bGroundLayer = 0;
    m_bUpperLayer = 0;
    // Document order matters: the size is taken only from "width" and
    // "height" attributes that follow name="1".
    for (const tinyxml2::XMLAttribute* attribute = firstAttribute; attribute; attribute = attribute->Next()) {
        const char* name = attribute->Name();
        if (std::strcmp(name, "name") == 0) {
            int layer = attribute->IntValue();
            m_bGroundLayer = layer == 1;
            m_bUpperLayer = layer == 2;
        } else if (std::strcmp(name, "width") == 0) {
            if (m_bGroundLayer)
                m_MapData.nWidth = attribute->IntValue();
        } else if (std::strcmp(name, "height") == 0) {
            if (m_bGroundLayer)
                m_MapData.nHeight = attribute->IntValue();
        }
    }
}

void XMLTiledMap::EnterObjectLayerElement(const tinyxml2::XMLElement& element)
{
    const tinyxml2::XMLElement* parent = ParentElement(element);
    if (IsNamed(element, "map") && !parent) {
        m_ObjectLayer.nTileWidth = element.IntAttribute("tilewidth");
        m_ObjectLayer.nTileHeight = element.IntAttribute("tileheight");
    } else if (IsNamed(element, "objectgroup") && IsNamed(parent, "map") && !ParentElement(*parent)) {
        // Only the map's own groups: tiles of a tileset carry object groups
        // of their own (collision shapes).
        const char* name = element.Attribute("name");
        m_pGroup = &m_ObjectLayer.groups[name ? name : ""];
        m_pObjectElement = nullptr;
    } else if (IsNamed(element, "object") && m_pGroup && IsNamed(parent, "objectgroup")) {
        ZVTiledObject& object = m_pGroup->emplace_back();
        for (const tinyxml2::XMLAttribute* a = element.FirstAttribute(); a; a = a->Next())
            object.values.Set(a->Name(), a->Value());
        m_pObjectElement = &element;
    } else if (IsNamed(element, "property") && IsNamed(parent, "properties")) {
        // A property belongs to the map itself or to the object being read;
        // those of layers, tilesets and tiles are not used.
        const tinyxml2::XMLElement* owner = ParentElement(*parent);
        ZVTiledValues* target = nullptr;
        if (IsNamed(owner, "map") && !ParentElement(*owner))
            target = &m_ObjectLayer.properties;
        else if (owner && owner == m_pObjectElement && m_pGroup)
            target = &m_pGroup->back().values;
        const char* name = element.Attribute("name");
        if (target && name) {
            // Tiled writes a text of several lines as the element's text.
            const char* value = element.Attribute("value");
            if (!value)
                value = element.GetText();
            target->Set(name, value ? value : "");
        }
    } else if (IsNamed(element, "polyline") && parent && parent == m_pObjectElement && m_pGroup) {
        m_pGroup->back().polylinePoints = ReadPolylinePoints(element.Attribute("points"));
    }
}

bool XMLTiledMap::VisitExit(const tinyxml2::XMLElement& element)
{
    // Returning false from every exit after a failure unwinds the whole walk,
    // not just the rest of the failed layer.
    if (m_bFailed)
        return false;
    if ((m_bGroundLayer || m_bUpperLayer) && IsNamed(element, "data") && !DecodeLayer()) {
        m_bFailed = true;
        return false;
    }
    const tinyxml2::XMLElement* parent = ParentElement(element);
    if (&element == m_pObjectElement)
        m_pObjectElement = nullptr;
    else if (IsNamed(element, "objectgroup") && IsNamed(parent, "map") && !ParentElement(*parent))
        m_pGroup = nullptr;
    return true;
}

bool XMLTiledMap::Visit(const tinyxml2::XMLText& text)
{
    if (m_bFailed)
        return false;
    if (const char* value = text.Value())
        m_strText += value;
    return true;
}

bool XMLTiledMap::DecodeLayer()
{
    std::string text;
    text.swap(m_strText);
    const int32_t width = m_MapData.nWidth;
    const int32_t height = m_MapData.nHeight;
    if (!zv_map_size_is_valid(width, height))
        return false;

    const uint32_t cells = uint32_t(width) * uint32_t(height);
    uint32_t ids[kZVMapMaxCells];
    if (zv_decodeTileLayer(text.data(), text.size(), ZVTileDataPacking::Compressed, cells, ids,
                           kPackedLayerCapacity) != ZVTileLayerResult::Ok)
        return false;
    uint8_t* layer = m_bGroundLayer ? m_MapData.btGround : m_MapData.btUpper;
    // The low byte of each id is the tile type; the upper bits (tile flags
    // and the like) are dropped.
    for (uint32_t cell = 0; cell < cells; ++cell)
        layer[cell] = uint8_t(ids[cell]);
    return true;
}
