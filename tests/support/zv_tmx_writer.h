#pragma once

// Writes tiled-map XML the way the map files carry it (layers "1" and "2" as
// base64 text of zlib or gzip streams of little-endian 32-bit tile ids), for
// tests and benchmarks. Header-only and free of test-framework code, so the
// benchmarks can use it too. The encoders are written out here on their own
// rather than shared with the game's decoders.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zvtest {

inline std::string Base64Encode(const uint8_t* data, size_t len)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((len + 2) / 3 * 4);
    for (size_t i = 0; i < len; i += 3) {
        uint32_t group = uint32_t(data[i]) << 16;
        if (i + 1 < len)
            group |= uint32_t(data[i + 1]) << 8;
        if (i + 2 < len)
            group |= data[i + 2];
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += i + 1 < len ? kAlphabet[(group >> 6) & 63] : '=';
        out += i + 2 < len ? kAlphabet[group & 63] : '=';
    }
    return out;
}

inline std::string Base64Encode(const std::vector<uint8_t>& data)
{
    return Base64Encode(data.data(), data.size());
}

enum class TmxCompression { zlib, gzip };

inline const char* TmxCompressionName(TmxCompression kind)
{
    return kind == TmxCompression::gzip ? "gzip" : "zlib";
}

// The ids as the file stores them, before compression.
inline std::vector<uint8_t> TileIdBytes(const std::vector<uint32_t>& ids)
{
    std::vector<uint8_t> raw(ids.size() * 4);
    for (size_t i = 0; i < ids.size(); ++i) {
        raw[4 * i] = uint8_t(ids[i]);
        raw[4 * i + 1] = uint8_t(ids[i] >> 8);
        raw[4 * i + 2] = uint8_t(ids[i] >> 16);
        raw[4 * i + 3] = uint8_t(ids[i] >> 24);
    }
    return raw;
}

// level 0 stores the bytes uncompressed (inside a valid stream).
inline std::vector<uint8_t> Compress(
    const std::vector<uint8_t>& raw, TmxCompression kind, int level = Z_DEFAULT_COMPRESSION)
{
    z_stream s {};
    // 15 + 16 asks zlib for a gzip wrapper instead of the zlib one.
    int windowBits = kind == TmxCompression::gzip ? 15 + 16 : 15;
    if (deflateInit2(&s, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::vector<uint8_t> out(deflateBound(&s, uLong(raw.size())) + 64);
    s.next_in = const_cast<Bytef*>(raw.data());
    s.avail_in = uInt(raw.size());
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    int err = deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    if (err != Z_STREAM_END)
        throw std::runtime_error("deflate did not finish");
    return out;
}

// The base64 text of a layer's data element.
inline std::string TmxLayerText(const std::vector<uint32_t>& ids, TmxCompression kind = TmxCompression::zlib)
{
    return Base64Encode(Compress(TileIdBytes(ids), kind));
}

// A layer element; attributes is the raw attribute text, such as
// R"(name="1" width="4" height="3")", so tests can choose their order.
inline std::string TmxLayer(
    const std::string& attributes, const std::string& text, TmxCompression kind = TmxCompression::zlib)
{
    return std::string(" <layer ") + attributes + ">\n  <data encoding=\"base64\" compression=\"" +
        TmxCompressionName(kind) + "\">\n   " + text + "\n  </data>\n </layer>\n";
}

// "map<id>": the map property "name" the map store wants in the file of map id.
inline std::string TmxMapName(int id)
{
    return "map" + std::to_string(id);
}

// One object of an object group as the map editor writes it: the type and
// name attributes, a pixel position, custom properties in the order given
// and, when points is not empty, a polyline ("x,y x,y ...").
struct TmxObject {
    std::string type;
    std::string name;
    std::vector<std::pair<std::string, std::string>> properties;
    std::string points;
    int x = 0;
    int y = 0;
};

inline std::string TmxObjectXml(const TmxObject& o, int id)
{
    std::string xml = "  <object id=\"" + std::to_string(id) + "\"";
    if (!o.name.empty())
        xml += " name=\"" + o.name + "\"";
    if (!o.type.empty())
        xml += " type=\"" + o.type + "\"";
    xml += " x=\"" + std::to_string(o.x) + "\" y=\"" + std::to_string(o.y) + "\">\n";
    if (!o.properties.empty()) {
        xml += "   <properties>\n";
        for (const auto& [key, value] : o.properties)
            xml += "    <property name=\"" + key + "\" value=\"" + value + "\"/>\n";
        xml += "   </properties>\n";
    }
    if (!o.points.empty())
        xml += "   <polyline points=\"" + o.points + "\"/>\n";
    return xml + "  </object>\n";
}

// An object group holding the objects in order.
inline std::string TmxObjectGroup(const std::vector<TmxObject>& objects, const std::string& name = "obj")
{
    if (objects.empty())
        return " <objectgroup name=\"" + name + "\"/>\n";
    std::string xml = " <objectgroup name=\"" + name + "\">\n";
    int id = 1;
    for (const TmxObject& o : objects)
        xml += TmxObjectXml(o, id++);
    return xml + " </objectgroup>\n";
}

// A whole map file: the map element with its size and "name" property, a
// tileset whose gids are the tile types, the given layers and the object
// groups (an empty group "obj" unless given).
inline std::string TmxMapWithLayers(int width, int height, const std::string& layers, const std::string& name = "map1",
    const std::string& objectGroups = TmxObjectGroup({}))
{
    std::string w = std::to_string(width);
    std::string h = std::to_string(height);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.0\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
        w + "\" height=\"" + h +
        "\" tilewidth=\"24\" tileheight=\"24\">\n"
        " <properties>\n  <property name=\"name\" value=\"" +
        name +
        "\"/>\n </properties>\n"
        " <tileset firstgid=\"1\" name=\"terrain\" tilewidth=\"24\" tileheight=\"24\" tilecount=\"255\" "
        "columns=\"16\"/>\n" +
        layers + objectGroups + "</map>\n";
}

// The size attributes of a layer element: width="w" height="h".
inline std::string TmxSizeAttributes(int width, int height)
{
    return "width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
}

// Layers "1" and "2" of a width x height map, in that order.
inline std::string TmxMap(int width, int height, const std::vector<uint32_t>& ground,
    const std::vector<uint32_t>& upper, TmxCompression groundKind = TmxCompression::zlib,
    TmxCompression upperKind = TmxCompression::zlib, const std::string& name = "map1",
    const std::string& objectGroups = TmxObjectGroup({}))
{
    const std::string size = TmxSizeAttributes(width, height);
    return TmxMapWithLayers(width, height,
        TmxLayer("name=\"1\" " + size, TmxLayerText(ground, groundKind), groundKind) +
            TmxLayer("name=\"2\" " + size, TmxLayerText(upper, upperKind), upperKind),
        name, objectGroups);
}

// The file of map id (named "map<id>") with zlib layers and the objects of
// group "obj".
inline std::string TmxMapFor(int id, int width, int height, const std::vector<uint32_t>& ground,
    const std::vector<uint32_t>& upper, const std::vector<TmxObject>& objects = {})
{
    return TmxMap(width, height, ground, upper, TmxCompression::zlib, TmxCompression::zlib, TmxMapName(id),
        TmxObjectGroup(objects));
}

} // namespace zvtest
