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

} // namespace

XMLTiledMap::XMLTiledMap()
{
    Reset();
}

void XMLTiledMap::Reset()
{
    m_strText.clear();
    std::memset(&m_MapData, 0, sizeof(m_MapData));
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
    if (!IsNamed(element, "layer"))
        return true;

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
    return true;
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
