/*
 * Turns generated art into plain structs a test can compare: PNG pictures, plist atlases and TMX
 * maps, with no state kept between calls. ReadPng yields a page of RGBA bytes, ReadAtlas the
 * rectangles on it, and Crop joins the two by cutting one frame out. ReadAtlas and ReadTmx report
 * failure through an error string in the result, while the PNG readers return false. RunArtgen
 * starts the generator as a child process and waits for it, so its files can be read once it
 * returns.
 */
#include "art_test_util.h"

#include "foundation/zv_compress.h"

#include <png.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace arttest {

namespace {

// A missing element and one without text both give an empty string, so the result can go straight
// to atoi, sscanf or a std::string. The pointer belongs to the XML document and ends with it.
const char* Text(const tinyxml2::XMLElement* e)
{
    return e && e->GetText() ? e->GetText() : "";
}

// sscanf stores as it goes: for the text "64" a is already 64 when this returns false.
bool Pair(const char* text, int& a, int& b)
{
    return std::sscanf(text, "%d %d", &a, &b) == 2;
}

} // namespace

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Only the first 24 bytes matter: 8 of signature, 4 of chunk length, 4 of chunk type, then width
// and height. The outputs stay untouched when this returns false.
bool ReadPngSize(const std::string& path, int& width, int& height)
{
    std::string bytes = ReadFile(path);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return false;
    // PNG numbers are big-endian. The uint8_t cast comes first because a signed char of 0x80 or
    // more would spread its sign over the higher bits. Bytes 00 00 01 40 give 256 + 64 = 320.
    auto be32 = [&bytes](size_t at) {
        return int(uint8_t(bytes[at])) << 24 | int(uint8_t(bytes[at + 1])) << 16 | int(uint8_t(bytes[at + 2])) << 8 |
               int(uint8_t(bytes[at + 3]));
    };
    width = be32(16);
    height = be32(20);
    return true;
}

// Any alpha above zero counts, so half-transparent pixels are included. The walk starts at 3
// because alpha is the last of a pixel's four bytes.
int Picture::opaqueCount() const
{
    int n = 0;
    for (size_t i = 3; i < rgba.size(); i += 4)
        n += rgba[i] > 0 ? 1 : 0;
    return n;
}

// After a failed decode the size and buffer in out are already changed, so use out only when this
// returns true.
bool ReadPng(const std::string& path, Picture& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Set before PNG_IMAGE_SIZE, which works from the format: a 4 x 3 picture needs 4 * 3 * 4 = 48
    // bytes.
    image.format = PNG_FORMAT_RGBA;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    // A row stride of 0 asks for rows without padding, which alpha() and Crop count on.
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

// A plist dictionary is a flat list in which a key element is followed by its value element.
// Unknown keys are skipped and absent ones leave the defaults.
Atlas ReadAtlas(const std::string& path)
{
    Atlas atlas;
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        atlas.error = "no XML in " + path;
        return atlas;
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement("plist");
    const tinyxml2::XMLElement* dict = root ? root->FirstChildElement("dict") : nullptr;
    if (!dict) {
        atlas.error = "no plist dict in " + path;
        return atlas;
    }
    for (const tinyxml2::XMLElement* key = dict->FirstChildElement("key"); key;
         key = key->NextSiblingElement("key")) {
        const tinyxml2::XMLElement* value = key->NextSiblingElement();
        std::string k = Text(key);
        if (k == "format")
            atlas.format = std::atoi(Text(value));
        else if (k == "image")
            atlas.image = Text(value);
        else if (k == "size")
            Pair(Text(value), atlas.width, atlas.height);
        else if (k == "frames" && value)
            for (const tinyxml2::XMLElement* fk = value->FirstChildElement("key"); fk;
                 fk = fk->NextSiblingElement("key")) {
                AtlasFrame frame;
                // A frame name with no dict after it still gets an entry, holding the defaults.
                const tinyxml2::XMLElement* fd = fk->NextSiblingElement("dict");
                for (const tinyxml2::XMLElement* p = fd ? fd->FirstChildElement("key") : nullptr; p;
                     p = p->NextSiblingElement("key")) {
                    const tinyxml2::XMLElement* v = p->NextSiblingElement();
                    std::string pk = Text(p);
                    // A plist boolean is told by the name of its element, not by text. AtlasFrame
                    // starts with rotated true, so a frame has to state false to count as upright.
                    if (pk == "rect")
                        std::sscanf(Text(v), "%d %d %d %d", &frame.x, &frame.y, &frame.w, &frame.h);
                    else if (pk == "rotated")
                        frame.rotated = v && std::strcmp(v->Name(), "true") == 0;
                    else if (pk == "offset")
                        frame.offset = Text(v);
                    else if (pk == "original")
                        frame.original = Text(v);
                }
                atlas.frames[Text(fk)] = frame;
            }
    }
    return atlas;
}

// Copies row by row, since rows lie page.width pixels apart in the page but frame.w apart in the
// result. On a page 100 wide, a frame at x 10, y 2 starts at pixel 210, byte 840. The rectangle
// must lie inside the page.
Picture Crop(const Picture& page, const AtlasFrame& frame)
{
    Picture out;
    out.width = frame.w;
    out.height = frame.h;
    out.rgba.resize(size_t(frame.w) * size_t(frame.h) * 4);
    for (int y = 0; y < frame.h; ++y)
        std::memcpy(&out.rgba[size_t(y) * size_t(frame.w) * 4],
                    &page.rgba[(size_t(frame.y + y) * size_t(page.width) + size_t(frame.x)) * 4], size_t(frame.w) * 4);
    return out;
}

// The first layer of that name wins. The pointer leads into layers, so it must not outlive the
// map.
const TmxLayer* TmxMap::layer(const std::string& name) const
{
    for (const TmxLayer& l : layers)
        if (l.name == name)
            return &l;
    return nullptr;
}

TmxMap ReadTmx(const std::string& path)
{
    TmxMap map;
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLElement* root = nullptr;
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS || !(root = doc.FirstChildElement("map"))) {
        map.error = "no map in " + path;
        return map;
    }
    map.orientation = root->Attribute("orientation") ? root->Attribute("orientation") : "";
    map.width = root->IntAttribute("width");
    map.height = root->IntAttribute("height");
    map.tileWidth = root->IntAttribute("tilewidth");
    map.tileHeight = root->IntAttribute("tileheight");
    for (const tinyxml2::XMLElement* t = root->FirstChildElement("tileset"); t;
         t = t->NextSiblingElement("tileset")) {
        TmxTileset set;
        set.firstGid = t->IntAttribute("firstgid");
        set.tileWidth = t->IntAttribute("tilewidth");
        set.tileHeight = t->IntAttribute("tileheight");
        set.tileCount = t->IntAttribute("tilecount");
        set.columns = t->IntAttribute("columns");
        set.margin = t->IntAttribute("margin");
        set.spacing = t->IntAttribute("spacing");
        if (const tinyxml2::XMLElement* image = t->FirstChildElement("image")) {
            set.image = image->Attribute("source") ? image->Attribute("source") : "";
            set.imageWidth = image->IntAttribute("width");
            set.imageHeight = image->IntAttribute("height");
        }
        map.tilesets.push_back(set);
    }
    for (const tinyxml2::XMLElement* l = root->FirstChildElement("layer"); l; l = l->NextSiblingElement("layer")) {
        TmxLayer layer;
        layer.name = l->Attribute("name") ? l->Attribute("name") : "";
        layer.width = l->IntAttribute("width");
        layer.height = l->IntAttribute("height");
        const char* text = Text(l->FirstChildElement("data"));
        // Base64 turns four characters into at most three bytes, so a buffer as long as the text
        // is large enough.
        std::vector<unsigned char> packed(std::strlen(text));
        uint32_t packedLen = 0;
        if (zv_base64Decode(text, uint32_t(packed.size()), packed.data(), &packedLen, uint32_t(packed.size())) ==
            ZV_BASE64_OK) {
            // Recorded before inflating, so a layer can show packed bytes and still have no gids.
            layer.packedBytes = packedLen;
            unsigned char* raw = nullptr;
            uint32_t rawLen = zvInflate::inflateMemory(packed.data(), packedLen, &raw);
            // Gids are 32-bit little-endian: bytes 05 01 00 00 give 5 + 256 = 261. One to three
            // bytes left at the end are dropped, and a length of 0 never touches raw.
            for (uint32_t i = 0; i + 4 <= rawLen; i += 4)
                layer.gids.push_back(uint32_t(raw[i]) | uint32_t(raw[i + 1]) << 8 | uint32_t(raw[i + 2]) << 16 |
                                     uint32_t(raw[i + 3]) << 24);
            std::free(raw);
        }
        map.layers.push_back(layer);
    }
    return map;
}

// Gives -1 when the program cannot be started or ends by a signal, otherwise its exit code.
int RunArtgen(const std::string& contentDir, const std::string& outDir)
{
    const char* argv[] = {ZV_ARTGEN_BIN, contentDir.c_str(), outDir.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is silenced; messages on standard error still reach the test log.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, ZV_ARTGEN_BIN, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    // WEXITSTATUS has a meaning only after a normal exit, so that is tested first.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace arttest
