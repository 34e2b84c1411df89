/*
 * Checks the packed layout format from both ends: XML sources go through the packer to bytes, and
 * bytes go through the decoder and loader to a widget tree or an error message. Small helpers pack
 * a source, expect a packing error or write raw bytes, so that the tests can also feed the loader
 * input the packer refuses to produce. Tests that load trees share the UI fixture with its scene
 * and packed files; those on sources and screen paths need no engine and run as plain tests. Most
 * failures are compared by message text, so a changed wording in the packer or loader shows up
 * here.
 */
#include "ui_test_util.h"

#include "engine/core/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

using namespace zvengine;
using testing::HasSubstr;
using testing::StartsWith;

std::string Source(const std::string& body)
{
    return "<layout>\n" + body + "\n</layout>\n";
}

// Packs for a screen 750 high. A failed pack is recorded but does not stop the test, so the caller
// then goes on with whatever the packer left in the result.
std::vector<uint8_t> Pack(const std::string& xml, uint16_t width = 1334)
{
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(zvuipack::PackLayout(xml, "test.xml", width, 750, out, &error)) << error;
    return out;
}

// The counterpart of Pack: success is the failure here, and the source is printed so that a case
// in a table can be told from the others.
std::string PackError(const std::string& xml)
{
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(zvuipack::PackLayout(xml, "test.xml", 1334, 750, out, &error)) << xml;
    return error;
}

// An unreadable file marks the test as failed and the text is built from whatever bytes were read.
std::string ReadText(const std::string& path)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ZVReadPlainFile(path.c_str(), bytes)) << path;
    return std::string(bytes.begin(), bytes.end());
}

// A raw layout file: the header, strings and nodes of the format written
// by hand, to reach what the packer never writes.
struct RawLayout {
    std::vector<uint8_t> bytes;
    void u8(uint8_t v) { bytes.push_back(v); }
    // Low byte first, as in u32: 1334 is 0x0536 and is written as 36 05.
    void u16(uint16_t v) { u8(uint8_t(v)), u8(uint8_t(v >> 8)); }
    void u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            u8(uint8_t(v >> (8 * i)));
    }
    // Writes 20 bytes: the magic at 0, version at 4, flags at 6, width at 8, height at 10, string
    // count at 12 and node count at 16. The tests that patch a packed file rely on these offsets.
    // The counts are taken as given and not checked against what is written afterwards, which lets
    // a test lie about them.
    void header(uint32_t strings, uint32_t nodes)
    {
        for (char c : std::string("ZVUI"))
            u8(uint8_t(c));
        u16(1), u16(0), u16(1334), u16(750), u32(strings), u32(nodes);
    }
    // The length goes in front in 16 bits and no terminator follows, so a string must stay below
    // 65536 bytes to be written truly.
    void string(const std::string& s)
    {
        u16(uint16_t(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    // A node without properties: kind, name, tag -1, zeros, visible.
    void node(uint8_t kind, uint32_t name, uint32_t children)
    {
        // Each record is 44 bytes. The name is an index into the strings, not the text itself, and
        // the child count comes last, with the children's records following directly.
        u8(kind), u32(name), u32(0xFFFFFFFFu);
        for (int i = 0; i < 6; ++i)
            u32(0);
        u32(0), u8(1), u16(0), u32(children);
    }
};

// A chain of depth + 1 widgets, each the only child of the one before.
std::vector<uint8_t> Chain(int depth)
{
    // All the nodes share string 0, so one string serves a chain of any length.
    RawLayout raw;
    raw.header(1, uint32_t(depth + 1));
    raw.string("w");
    // Depth 64 writes 65 records: the first 64 claim one child each and the last claims none,
    // which closes the tree exactly at the end of the bytes.
    for (int i = 0; i <= depth; ++i)
        raw.node(uint8_t(LayoutKind::Widget), 0, i < depth ? 1 : 0);
    return raw.bytes;
}

class LayoutFilesTest : public zvtest::UiTest {
protected:
    // Loads bytes as the file "test.uib"; the error when it fails.
    std::string loadError(const std::vector<uint8_t>& bytes)
    {
        // Stays empty if the load succeeds against expectation, so the caller's own check of the
        // message fails as well.
        std::string error;
        Widget* root = LoadLayoutFromBytes(bytes.data(), bytes.size(), "test.uib", &error);
        EXPECT_EQ(root, nullptr);
        return error;
    }
};

TEST_F(LayoutFilesTest, PackedDocumentsReadBackAsWritten)
{
    // One source is placed for each class, encoded and decoded again. Comparing the dumps rather
    // than the structures makes a difference readable in the test output.
    std::string xml = ReadText(ZV_TEST_DATA_DIR "/ui/all_widgets.xml");
    for (const zvuipack::LayoutClass& c : zvuipack::LayoutClasses()) {
        SCOPED_TRACE(c.folder);
        // Fresh for each class, so that nothing decoded at one width can hide a field left out at
        // the next.
        LayoutDocument placed, read;
        std::string error;
        ASSERT_TRUE(zvuipack::PlaceLayout(xml, "all_widgets.xml", c.width, c.height, placed, &error)) << error;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(EncodeLayout(placed, bytes, &error)) << error;
        ASSERT_TRUE(DecodeLayout(bytes.data(), bytes.size(), read, &error)) << error;
        EXPECT_EQ(read.width, c.width);
        EXPECT_EQ(read.height, 750);
        EXPECT_EQ(zvuipack::DumpLayout(read), zvuipack::DumpLayout(placed));
        // The build's tree step wrote the same bytes.
        std::vector<uint8_t> packed;
        // Comparing with the file on disk needs the encoder to be repeatable: the same placed
        // document must give the same bytes each time, in the same string order.
        ASSERT_TRUE(ZVReadPlainFile(file(std::string(c.folder) + "/all_widgets.uib").c_str(), packed));
        EXPECT_EQ(packed, bytes);
    }
}

TEST_F(LayoutFilesTest, EveryTruncationAndDamagedByteFailsCleanlyNamingTheFile)
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ZVReadPlainFile(file("ui_1334x750/all_widgets.uib").c_str(), bytes));
    // Cut in the header or the strings, the message says so; cut anywhere
    // in the node records, it names the node reached.
    size_t firstNamed = bytes.size();
    // The count n runs from 0 to one byte short of the whole file, so every proper prefix is
    // tried, the empty one included.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::string error = loadError(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(n)));
        ASSERT_THAT(error, StartsWith("layout test.uib: ")) << n;
        bool named = error.find(": node ") != std::string::npos;
        // The size of the file stands for "no node named yet", a value n never reaches.
        if (named && firstNamed == bytes.size())
            firstNamed = n;
        // The change from unnamed to named happens once. If the first message with a node came at
        // 300 bytes, 299 must have had none and 301 and all longer cuts must have one.
        EXPECT_EQ(named, n >= firstNamed) << n << ": " << error;
    }
    // Also fails when no cut named a node, since firstNamed would then still be the full size.
    EXPECT_LT(firstNamed, bytes.size() / 2);
    std::vector<uint8_t> longer = bytes;
    // The decoder must end exactly at the last byte, so even one zero byte too many is refused.
    longer.push_back(0);
    EXPECT_THAT(loadError(longer), HasSubstr("bytes after the last node"));

    // A damaged byte anywhere either still loads or fails with a message.
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::vector<uint8_t> damaged = bytes;
        // The mask is not zero, so the byte really changes whatever it held.
        damaged[i] ^= 0xA5;
        // Opened anew for each byte, so trees that still load do not pile up over the whole run.
        AutoreleaseScope scope;
        std::string error;
        if (!LoadLayoutFromBytes(damaged.data(), damaged.size(), "test.uib", &error)) {
            ASSERT_THAT(error, StartsWith("layout test.uib: ")) << i;
        }
    }
}

TEST_F(LayoutFilesTest, MalformedFilesAreRefusedWithTheirReason)
{
    std::vector<uint8_t> good = Pack(Source("<Layout name=\"root\"/>"));
    // Overwrites bytes in a copy, leaving the good file for the next case. The new bytes must fit
    // inside the file, since the copy does not grow it.
    auto patched = [&](size_t at, std::vector<uint8_t> with) {
        std::vector<uint8_t> b = good;
        std::copy(with.begin(), with.end(), b.begin() + std::ptrdiff_t(at));
        return b;
    };
    // The patched counts are little-endian: {0, 0, 2, 0} is 2 * 65536 = 131072 nodes, and {0xFF,
    // 0xFF, 0xFF, 0x0F} is 268435455 strings. Each case breaks one field of a file that is
    // otherwise good, so the message can only come from that field's check.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"empty", {}, "not a layout file"},
        {"another file", {'P', 'K', 3, 4, 0, 0, 0, 0}, "not a layout file"},
        {"newer version", patched(4, {2, 0}), "layout format version 2"},
        {"flags", patched(6, {1, 0}), "unknown header flags"},
        {"no nodes", patched(16, {0, 0, 0, 0}), "a node count of 0"},
        {"too many nodes", patched(16, {0, 0, 2, 0}), "a node count of 131072"},
        {"more strings than bytes", patched(12, {0xFF, 0xFF, 0xFF, 0x0F}), "more strings than the file holds"},
        {"a second node counted", patched(16, {2, 0, 0, 0}), "fewer nodes than the header counts"},
        {"deeper than 64", Chain(65), "node w/w/w"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error = loadError(c.bytes);
        EXPECT_THAT(error, StartsWith("layout test.uib: "));
        EXPECT_THAT(error, HasSubstr(c.message));
    }
    // The table looked for the path in this message; this looks for the reason.
    EXPECT_THAT(loadError(Chain(65)), HasSubstr("deeper than 64 levels"));
    AutoreleaseScope scope;
    // The deepest chain allowed, one level less than the refused one. Both temporary chains live
    // until the call has returned, and equal depths give equal sizes, so the pointer and the
    // length match.
    EXPECT_TRUE(LoadLayoutFromBytes(Chain(64).data(), Chain(64).size(), "test.uib"));

    RawLayout children;
    children.header(1, 2);
    children.string("w");
    // The child count is held against the bytes left before any child is read, so a huge count
    // cannot lead to a huge allocation or loop.
    children.node(uint8_t(LayoutKind::Widget), 0, 0x7FFFFFFF);
    EXPECT_THAT(loadError(children.bytes), HasSubstr("node w: more children than the file holds"));
    RawLayout name;
    name.header(1, 1);
    name.string("w");
    // With one string only index 0 is valid; 7 lies past the end.
    name.node(uint8_t(LayoutKind::Widget), 7, 0);
    EXPECT_THAT(loadError(name.bytes), HasSubstr("name refers to no string"));
    RawLayout rootKind;
    rootKind.header(1, 1);
    rootKind.string("plain");
    // Node is a known kind and the record is well formed, so what is refused is its place as the
    // root.
    rootKind.node(uint8_t(LayoutKind::Node), 0, 0);
    EXPECT_EQ(loadError(rootKind.bytes), "layout test.uib: node plain: the root must be a widget");
}

TEST_F(LayoutFilesTest, AnUnknownWidgetKindFailsNamingTheFileAndTheNode)
{
    // In the source, at build time.
    EXPECT_EQ(PackError(Source("<Layout name=\"root\">\n  <Fancy name=\"Btn_X\"/>\n</Layout>")),
              "test.xml:3: node root/Btn_X: unknown widget kind \"Fancy\"");

    // In a packed file (a newer packer's kind): the kind byte of "Btn_X",
    // string 1 after the root's name.
    std::vector<uint8_t> bytes = Pack(Source("<Layout name=\"root\"><Button name=\"Btn_X\"/></Layout>"));
    // A node record starts with its kind byte and the four bytes of its name's index, low byte
    // first. The root's name took index 0, so Btn_X has index 1.
    const uint8_t pattern[] = {uint8_t(LayoutKind::Button), 1, 0, 0, 0};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern));
    // Must stop the test here, because the next step writes through the iterator. Only the kind
    // byte is replaced, so the name can still be read and appears in the message.
    ASSERT_NE(at, bytes.end());
    *at = 99;
    EXPECT_EQ(loadError(bytes), "layout test.uib: node root/Btn_X: unknown widget kind 99");
}

TEST_F(LayoutFilesTest, AMissingPictureFailsNamingTheFileTheNodeAndThePicture)
{
    EventDispatcher& events = director()->getEventDispatcher();
    // Taken before any load, as the fixture may have listeners of its own.
    size_t listenersBefore = events.getListenerCount();
    // The parentheses tell where the picture was looked for, frame or file, and which attribute
    // asked for it. A node without a name is called by its kind and its index among its siblings:
    // the ImageView comes after the button "Fine", so it is ImageView#1.
    struct Case {
        const char* node;
        const char* message;
    } cases[] = {
        {"<Sprite name=\"GameName\" image=\"gone.png\"/>",
         "node root/Panel/GameName: picture \"gone.png\" (frame, image) not found"},
        {"<Button name=\"Btn_OK\" res=\"file\" normal=\"digits.png\" pressed=\"gone.png\"/>",
         "node root/Panel/Btn_OK: picture \"gone.png\" (file, pressed) not found"},
        {"<CheckBox name=\"check\" background=\"box.png\" cross=\"gone.png\"/>",
         "node root/Panel/check: picture \"gone.png\" (frame, cross) not found"},
        {"<TextAtlas name=\"Digits\" charMap=\"gone.png\" itemWidth=\"10\" itemHeight=\"16\"/>",
         "node root/Panel/Digits: picture \"gone.png\" (file, charMap) not found"},
        {"<ImageView image=\"gone.png\"/>", "node root/Panel/ImageView#1: picture \"gone.png\" (frame, image) not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        // Buttons that did load before the failing node come to nothing too.
        std::string xml = Source(std::string("<Layout name=\"root\"><Layout name=\"Panel\">") +
                                 "<Button name=\"Fine\" normal=\"btn_n.png\"/>" + c.node + "</Layout></Layout>");
        // Packing succeeds although the picture does not exist: pictures are looked up only when
        // the layout loads.
        EXPECT_EQ(loadError(Pack(xml)), std::string("layout test.uib: ") + c.message);
    }
    // No half tree lives on: its listeners went with it at the frame's end.
    advance(0);
    EXPECT_EQ(events.getListenerCount(), listenersBefore);
    EXPECT_TRUE(scene()->getChildren().empty());

    std::string error;
    EXPECT_EQ(LoadLayout("ui_1334x750/none.uib", &error), nullptr);
    EXPECT_EQ(error, "layout ui_1334x750/none.uib: file not found");
}

TEST(LayoutSources, MistakesInASourceFailTheBuildNamingTheLineAndNode)
{
    // Faults of the document as a whole carry no node, those of an element carry its line and
    // path. In the case without room, left 1000 and right 1000 take 2000 of a width of 1334. A
    // plain Node has no size, so right and percentages below it have nothing to refer to.
    struct Case {
        const char* xml;
        const char* message;
    } cases[] = {
        {"<layout><Layout name=\"root\">", "test.xml:1: not well-formed XML"},
        {"<panel><Layout/></panel>", "test.xml: the root element must be <layout>"},
        {"<layout/>", "test.xml: <layout> must hold exactly one node, the root"},
        {"<layout><Node name=\"n\"/></layout>", "test.xml: the root must be a widget, not a Node"},
        {"<layout><Layout name=\"root\"><Text name=\"t\" titel=\"x\"/></Layout></layout>",
         "test.xml:1: node root/t: a Text has no attribute \"titel\""},
        {"<layout><Layout name=\"root\"><Text name=\"t\" normal=\"x.png\"/></Layout></layout>",
         "test.xml:1: node root/t: a Text has no attribute \"normal\""},
        {"<layout><Layout name=\"root\"><Node name=\"n\"><Text name=\"t\" right=\"4\"/></Node></Layout></layout>",
         "test.xml:1: node root/n/t: right needs a parent with a size"},
        {"<layout><Layout name=\"root\"><Node name=\"n\"><Text name=\"t\" width=\"50%\"/></Node></Layout></layout>",
         "test.xml:1: node root/n/t: a size in percent needs a parent with a size"},
        {"<layout><Layout name=\"root\" size=\"10 10\"><Text pos=\"1 2\" left=\"3\"/></Layout></layout>",
         "test.xml:1: node root/Text#0: pos and left both place it"},
        {"<layout><Layout name=\"root\" left=\"1\" right=\"1\" size=\"5 5\"/></layout>",
         "test.xml:1: node root: left and right set its size; a size is given too"},
        {"<layout><Layout name=\"root\" left=\"1000\" right=\"1000\"/></layout>",
         "test.xml:1: node root: left and right leave no room"},
        {"<layout><Layout name=\"root\" hcenter=\"0\" left=\"1\"/></layout>",
         "test.xml:1: node root: hcenter and another edge both place it"},
        {"<layout><Layout name=\"root\" tag=\"x\"/></layout>", "test.xml:1: node root: tag is not a whole number"},
        {"<layout><Layout name=\"root\" backgroundColor=\"1 2 300\"/></layout>",
         "test.xml:1: node root: backgroundColor has a part outside 0..255"},
        {"<layout><Layout name=\"root\" size=\"10\"/></layout>",
         "test.xml:1: node root: size needs two numbers (or percentages)"},
        {"<layout><ListView name=\"list\" size=\"9 9\"><Layout name=\"row\" pos=\"0 4\"/></ListView></layout>",
         "test.xml:1: node list/row: pos on an item of a list view (the list places its items)"},
        {"<layout><LoadingBar name=\"bar\" direction=\"up\"/></layout>",
         "test.xml:1: node bar: direction is not one of its values"},
        {"<layout><Layout name=\"root\" res=\"web\"/></layout>", "test.xml:1: node root: res is neither frame nor file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // Only the start is compared, which leaves room for detail after the message.
        EXPECT_THAT(PackError(c.xml), StartsWith(c.message));
    }
}

TEST(LayoutSources, TheTreeStepPacksEverySourceForEveryClassAndSkipsOtherFiles)
{
    zvtest::TempDir src, out;
    zvtest::WritePlainFile(src.file("main/ui/Menu.xml"), Source("<Layout name=\"root\"/>"));
    zvtest::WritePlainFile(src.file("base/Boot.xml"), Source("<Layout name=\"root\"/>"));
    zvtest::WritePlainFile(src.file("README.md"), "notes");
    std::string error;
    // The result counts sources, not files written: two sources give 2, though each is packed once
    // for every class.
    ASSERT_EQ(zvuipack::PackLayoutTree(src.path(), out.path(), &error), 2) << error;
    for (const zvuipack::LayoutClass& c : zvuipack::LayoutClasses()) {
        SCOPED_TRACE(c.folder);
        // The class folder goes between the source's directory and the file name, so
        // main/ui/Menu.xml ends up as main/ui/ui_1334x750/Menu.uib.
        for (const char* layout : {"main/ui/%s/Menu.uib", "base/%s/Boot.uib"}) {
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(ZVReadPlainFile(out.file(zvuipack::PackedLayoutPath(layout, c)).c_str(), bytes)) << layout;
            LayoutDocument doc;
            ASSERT_TRUE(DecodeLayout(bytes.data(), bytes.size(), doc, &error)) << error;
            EXPECT_EQ(doc.width, c.width);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(out.file("README.md")));
    EXPECT_EQ(zvuipack::SourceOfLayout("main/ui/%s/TipsUI.uib"), "main/ui/TipsUI.xml");
    EXPECT_EQ(zvuipack::SourceOfLayout("WorldSceneUI"), "");

    // The two good sources are still there, so a single broken one is enough to turn the result
    // from a count into -1.
    zvtest::WritePlainFile(src.file("main/ui/Broken.xml"), "<layout>");
    EXPECT_EQ(zvuipack::PackLayoutTree(src.path(), out.path(), &error), -1);
    EXPECT_THAT(error, HasSubstr("Broken.xml"));
}

// In these cases the widest class that is no wider than the screen is taken: 1200 goes down to
// 1125, not up to 1334, and 1600 stays at 1560.
TEST(LayoutScreens, TheLayoutPathTakesTheFolderOfTheScreensClass)
{
    struct Case {
        Size visible;
        const char* path;
    } cases[] = {
        {{1000, 750}, "main/ui/ui_1000x750/TipsUI.uib"},
        {{1200, 750}, "main/ui/ui_1125x750/TipsUI.uib"},
        {{1334, 750}, "main/ui/ui_1334x750/TipsUI.uib"},
        {{1600, 750}, "main/ui/ui_1560x750/TipsUI.uib"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayoutPathForScreen("main/ui/%s/TipsUI.uib", c.visible), c.path);
}

} // namespace
