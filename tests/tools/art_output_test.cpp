// The placeholder art the build drew into its content folder, checked
// against the art table, the file formats and the sample game tables.
#include "art_test_util.h"

#include "data/ZVGameDataLoader.h"
#include "support/zv_test_support.h"
#include "tests/data/game_tables_test_util.h"
#include "tools/artgen/zv_art_generate.h"
#include "tools/artgen/zv_art_tiles.h"
#include "tools/artgen/zv_art_tileset_pad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;
using arttest::Atlas;
using arttest::Picture;

namespace {

// The folder the build filled. The tests on it read from it, and those that generate art use
// temporary folders.
const std::string kBuilt = ZV_PACKED_CONTENT_DIR;

// Holds the art table and the parsed atlases for the whole suite. They are loaded once, before the
// first test, and shared through static members, so a test must leave them unchanged for the ones
// after it.
class BuiltArt : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        s_table = new zvart::ArtTable;
        ASSERT_TRUE(zvart::LoadArtTable(ZV_SOURCE_DIR "/content", *s_table, &error)) << error;
        // Many items name the same atlas, and the count check makes sure each atlas file is parsed
        // once.
        for (const zvart::ArtItem& item : s_table->items)
            if (item.inAtlas && !s_atlases.count(item.in))
                s_atlases[item.in] = arttest::ReadAtlas(kBuilt + "/" + item.in);
        // The names of all atlases go into one set, so HasFrame tells that a frame exists
        // somewhere but not in which atlas.
        for (const auto& [path, atlas] : s_atlases)
            for (const auto& [name, frame] : atlas.frames)
                s_frames.insert(name);
    }
    static void TearDownTestSuite()
    {
        delete s_table;
        s_table = nullptr;
        s_atlases.clear();
        s_frames.clear();
    }

    static bool HasFrame(const std::string& name) { return s_frames.count(name) != 0; }
    static bool HasFile(const std::string& path) { return fs::is_regular_file(kBuilt + "/" + path); }

    // One frame's pixels, cut from its atlas page.
    static Picture FramePicture(const std::string& atlas, const std::string& name)
    {
        // at throws for an atlas the art table does not name, which the test framework reports as
        // a failure.
        const Atlas& a = s_atlases.at(atlas);
        Picture page;
        // The image name is relative to the atlas's own folder. For main/tank/body/anim.plist and
        // ../units.png the page is main/tank/units.png.
        std::string dir = fs::path(kBuilt + "/" + atlas).parent_path().string();
        EXPECT_TRUE(arttest::ReadPng(dir + "/" + a.image, page)) << atlas;
        auto it = a.frames.find(name);
        // A missing frame and an unreadable page both end in a recorded failure and an empty
        // picture, so the caller goes on with a width and height that hold no pixels.
        if (it == a.frames.end() || page.rgba.empty()) {
            ADD_FAILURE() << name << " is not in " << atlas;
            return Picture{};
        }
        return arttest::Crop(page, it->second);
    }

    static inline zvart::ArtTable* s_table = nullptr;
    static inline std::map<std::string, Atlas> s_atlases;
    static inline std::set<std::string> s_frames;
};

// Copies a fixed-size table field that may fill its array without a terminating zero. The field
// must have at least max bytes or end earlier with a zero.
std::string Name(const char* text, size_t max = 32)
{
    return std::string(text, strnlen(text, max));
}

} // namespace

TEST_F(BuiltArt, EveryFileAndFrameOfTheTableIsThere)
{
    std::map<std::string, size_t> perAtlas;
    for (const zvart::ArtItem& item : s_table->items) {
        if (item.inAtlas) {
            // The count is compared with the atlas's frame total below. If three items are all
            // found but the atlas holds four frames, the sizes differ and the extra frame is
            // caught.
            ++perAtlas[item.in];
            EXPECT_TRUE(s_atlases.at(item.in).frames.count(item.name)) << item.name << " in " << item.in;
        } else {
            EXPECT_TRUE(HasFile(item.path())) << item.path();
            EXPECT_GT(fs::file_size(kBuilt + "/" + item.path()), 0u) << item.path();
        }
    }
    // Nothing beyond the table either: frame existence is behaviour.
    for (const auto& [path, count] : perAtlas) {
        EXPECT_EQ(s_atlases.at(path).frames.size(), count) << path;
    }
}

TEST_F(BuiltArt, TheScenesFindEveryAtlasAndFileTheyLoadByName)
{
    // The atlases of the battle scene (the login scene loads six of them),
    // and files loaded by their full names.
    const char* const kLoaded[] = {
        "main/ui/SkillIcon/anim.plist", "main/ui/HeadIcon/anim.plist", "main/ui/ItemIcon/anim.plist",
        "main/ui/baseUpgrade/anim.plist", "main/ui/anim.plist", "main/ui/loading.plist", "main/map/build/anim.plist",
        "main/map/ground/anim/anim.plist", "main/tank/attach/anim.plist", "main/tank/body/anim.plist",
        "main/tank/body/jiqiangbing.plist", "main/tank/body/huojianbing.plist", "main/tank/body/huoyanbing.plist",
        "main/tank/body/dianchibing.plist", "main/tank/body/bing_huoshao.plist", "main/tank/body/bing_etd.plist",
        "main/tank/body/rz1_a.plist", "main/tank/body/rz2_a.plist", "main/tank/body/rz3_a.plist",
        "main/tank/effect/anim.plist", "main/tank/bullet/anim.plist", "main/tank/explode/anim.plist",
        "main/tank/weapon/anim.plist", "map/map__64x64.tmx", "map/map__128x32.tmx", "map/map__32x128.tmx",
        "map/brick.png", "map/build/build_26_1.png", "base/jiankanggonggao.jpg", "base/dl_gbk.png",
        "base/dl_buttonbk_n.png", "base/dl_buttonbk_d.png", "base/default_icon.png", "base/dl_click.mp3",
        "audio/login.mp3", "audio/main.mp3", "audio/electronic.mp3", "audio/warning.mp3", "audio/effect/win.mp3",
        "audio/effect/lose.mp3", "audio/effect/score_com.mp3",
    };
    for (const char* path : kLoaded)
        EXPECT_TRUE(HasFile(path)) << path;
    // These two are looked up by frame name in the pooled set, so it does not matter which atlas
    // carries them.
    EXPECT_TRUE(HasFrame("loading.png"));
    EXPECT_TRUE(HasFrame("name_cn.png"));
}

TEST_F(BuiltArt, AtlasesMatchTheirPicturesAndKeepEveryFrameInsideAndApart)
{
    // Keyed by frame name alone, so for a name listed in two atlases the later item is the one
    // whose size is compared.
    std::map<std::string, const zvart::ArtItem*> items;
    for (const zvart::ArtItem& item : s_table->items)
        if (item.inAtlas)
            items[item.name] = &item;
    for (const auto& [path, atlas] : s_atlases) {
        ASSERT_EQ(atlas.error, "") << path;
        EXPECT_EQ(atlas.format, 1) << path;
        // Beside the atlas, or the shared page the page table gives it.
        auto shared = s_table->pages.find(path);
        std::string stem = fs::path(path).stem().string();
        // Without an entry in the page table, main/ui/loading.plist must name loading.png as its
        // image. With one, the expected name is the shared page as seen from the atlas's folder.
        EXPECT_EQ(atlas.image, shared == s_table->pages.end() ? stem + ".png" : zvart::PageFromAtlas(path, shared->second))
            << path;
        int w = 0, h = 0;
        ASSERT_TRUE(arttest::ReadPngSize((fs::path(kBuilt + "/" + path).parent_path() / atlas.image).string(), w, h))
            << path;
        EXPECT_EQ(w, atlas.width) << path;
        EXPECT_EQ(h, atlas.height) << path;
        // A power of two has a single bit set, so clearing the lowest set bit leaves 0: 1024 &
        // 1023 is 0, while 1000 & 999 is 992.
        EXPECT_EQ(w & (w - 1), 0) << path << " width is no power of two";
        EXPECT_EQ(h & (h - 1), 0) << path << " height is no power of two";
        std::vector<std::pair<std::string, arttest::AtlasFrame>> frames(atlas.frames.begin(), atlas.frames.end());
        for (const auto& [name, f] : frames) {
            // No rotation, no offset and an original size equal to the frame's mean that nothing
            // was trimmed, so the rectangle on the page is the whole picture.
            EXPECT_FALSE(f.rotated) << name;
            EXPECT_EQ(f.offset, "0 0") << name;
            EXPECT_EQ(f.original, std::to_string(f.w) + " " + std::to_string(f.h)) << name;
            EXPECT_TRUE(f.x >= 0 && f.y >= 0 && f.w > 0 && f.h > 0 && f.x + f.w <= w && f.y + f.h <= h)
                << name << " lies outside " << path;
            if (items.count(name)) {
                // A tile set's size is its tile's; its picture holds them all.
                const zvart::ArtItem& item = *items[name];
                const std::string kind = zvart::LookKind(item.row->look);
                int iw = item.width, ih = item.height;
                // For these two kinds the item gives the size of one tile, and the call replaces
                // iw and ih with the size of the complete picture.
                if (kind == "terrain-tiles" || kind == "ground-tiles")
                    zvart::TileSetPictureSize(kind, item.width, item.height, iw, ih);
                EXPECT_EQ(f.w, iw) << name;
                EXPECT_EQ(f.h, ih) << name;
            }
        }
        // Sorting by left edge lets the inner loop stop at the first frame that starts at or
        // beyond the right edge of frame i. With frame i at 0 and 64 wide, a frame at 64 ends the
        // search, and so would all those after it.
        std::sort(frames.begin(), frames.end(), [](const auto& a, const auto& b) { return a.second.x < b.second.x; });
        for (size_t i = 0; i < frames.size(); ++i)
            for (size_t j = i + 1; j < frames.size() && frames[j].second.x < frames[i].second.x + frames[i].second.w;
                 ++j) {
                const auto &a = frames[i].second, &b = frames[j].second;
                // Within the loop the columns already overlap, so the frames collide just when
                // their rows do too. The strict comparisons let frames touch: rows 0 to 31 and a
                // frame starting at row 32 are apart.
                EXPECT_FALSE(a.y < b.y + b.h && b.y < a.y + a.h)
                    << frames[i].first << " overlaps " << frames[j].first << " in " << path;
            }
    }
}

TEST_F(BuiltArt, AtlasesOfASharedPageKeepTheirFramesApartOnIt)
{
    // Every frame of every atlas on one picture, by the picture's path.
    std::map<std::string, std::vector<std::pair<std::string, arttest::AtlasFrame>>> onPage;
    for (const auto& [path, atlas] : s_atlases) {
        // Normalising the path gives atlases in different folders the same key:
        // main/tank/body/../units.png and main/tank/bullet/../units.png both become
        // main/tank/units.png.
        std::string page = (fs::path(path).parent_path() / atlas.image).lexically_normal().string();
        for (const auto& frame : atlas.frames)
            onPage[page].push_back(frame);
    }
    // The battle's units share one page, the UI's another.
    EXPECT_EQ(s_atlases.at("main/tank/body/anim.plist").image, "../units.png");
    EXPECT_EQ(s_atlases.at("main/tank/bullet/anim.plist").image, "../units.png");
    // What the battle draws among the units (pick-ups over the tanks, the
    // signs' tags, stars and bars, the damage numbers) is on their page too.
    for (const char* frame : {"build_201_1.png", "team_tag_1.png", "lvstar1.png", "tag_go.png", "hud_white.png",
                              "damge_pu1.png"}) {
        std::string page;
        for (const auto& [path, atlas] : s_atlases)
            if (atlas.frames.count(frame))
                page = (fs::path(path).parent_path() / atlas.image).lexically_normal().string();
        EXPECT_EQ(page, "main/tank/units.png") << frame;
    }
    EXPECT_EQ(s_atlases.at("main/ui/SkillIcon/anim.plist").image, "../ui.png");
    // Fewer pictures than atlases means that at least one page is really shared. Without that, the
    // overlap check below would add nothing to the check of single atlases.
    EXPECT_LT(onPage.size(), s_atlases.size());
    for (auto& [page, frames] : onPage) {
        // The same sweep as for one atlas, now over the frames of all atlases on the page. Two
        // atlases can each be free of overlaps and still claim the same pixels, which shows up
        // just here.
        std::sort(frames.begin(), frames.end(), [](const auto& a, const auto& b) { return a.second.x < b.second.x; });
        for (size_t i = 0; i < frames.size(); ++i)
            for (size_t j = i + 1; j < frames.size() && frames[j].second.x < frames[i].second.x + frames[i].second.w;
                 ++j) {
                const auto &a = frames[i].second, &b = frames[j].second;
                EXPECT_FALSE(a.y < b.y + b.h && b.y < a.y + a.h)
                    << frames[i].first << " overlaps " << frames[j].first << " on " << page;
            }
    }
}

TEST_F(BuiltArt, PicturesFollowTheWayTheViewsTurnAndLayerThem)
{
    Picture invisible = FramePicture("main/ui/anim.plist", "null64.png");
    EXPECT_EQ(invisible.opaqueCount(), 0) << "an invisible button must not show";

    // The slot frame lies over the item icon: its middle stays clear.
    Picture slot = FramePicture("main/ui/ItemIcon/anim.plist", "equip_slot3.png");
    // The middle half in both directions: for a slot 64 pixels high these are rows 16 to 47.
    for (int y = slot.height / 4; y < slot.height * 3 / 4; ++y)
        for (int x = slot.width / 4; x < slot.width * 3 / 4; ++x)
            ASSERT_EQ(slot.alpha(x, y), 0) << "equip_slot3.png at " << x << "," << y;

    // Turrets point up at rotation 0: barrel above the centre, nothing below
    // the turret's disc on the centre line.
    Picture turret = FramePicture("main/tank/weapon/anim.plist", "weapon1_1.png");
    // Row 0 is the top of the picture, so row 2 must hit the barrel and the third row from the
    // bottom must be clear.
    EXPECT_GT(turret.alpha(turret.width / 2, 2), 200);
    EXPECT_EQ(turret.alpha(turret.width / 2, turret.height - 3), 0);

    // Bullets point left: the picture starts at the left on its middle row,
    // and is thinner at the tip than across its body.
    Picture bullet = FramePicture("main/tank/bullet/anim.plist", "bullet1_1.png");
    // The scan runs from right to left and keeps overwriting first, which leaves the leftmost
    // pixel that shows at all. On an empty row it stays at the full width and the check below
    // fails.
    int first = bullet.width;
    for (int x = bullet.width - 1; x >= 0; --x)
        if (bullet.alpha(x, bullet.height / 2) > 0)
            first = x;
    EXPECT_LE(first, bullet.width * 15 / 100);
    // Counts the pixels of a column that are more than half opaque, so that faint edge pixels do
    // not add to the thickness.
    auto column = [&bullet](int x) {
        int n = 0;
        for (int y = 0; y < bullet.height; ++y)
            n += bullet.alpha(x, y) > 128 ? 1 : 0;
        return n;
    };
    // For a bullet 40 pixels wide this compares column 6, near the tip, with column 18, in the
    // body.
    EXPECT_LT(column(bullet.width * 15 / 100), column(bullet.width * 45 / 100));

    // Explosions grow; buildings crack from stage to stage.
    EXPECT_LT(FramePicture("main/tank/explode/anim.plist", "epd8_1.png").opaqueCount(),
              FramePicture("main/tank/explode/anim.plist", "epd8_10.png").opaqueCount());
    // The pixels are compared inside EXPECT_TRUE, so a failure does not print two whole pixel
    // arrays.
    EXPECT_TRUE(FramePicture("main/map/build/anim.plist", "build_53_1.png").rgba !=
                FramePicture("main/map/build/anim.plist", "build_53_4.png").rgba);
}

TEST_F(BuiltArt, EveryPictureAndSoundTheSampleTablesNameExists)
{
    // The table managers are singletons shared by the whole test program, so rows left by an
    // earlier test have to go before the built tables are loaded.
    zvgametest::ReleaseAllTables();
    {
        // The content root is needed for the load alone, hence the inner scope. The checks after
        // it look below kBuilt themselves.
        zvgametest::ContentRoot root(kBuilt);
        ASSERT_TRUE(ZVLoadGameTables());
    }
    auto sound = [](const std::string& name) { return HasFile("audio/effect/" + name + ".mp3"); };
    for (const auto& [id, tank] : TankDataTableManager::GetInstance()->GetDataMap()) {
        int body = tank->m_nBodyId;
        // The range must match the seven stems, as the body id less 200 is the index: body 204
        // gives index 4 and the frame "rz1_a 0000.png".
        if (body >= 200 && body <= 206) {
            static const char* kStems[] = {"jqb", "hjb", "hyb", "dcb", "rz1", "rz2", "rz3"};
            EXPECT_TRUE(HasFrame(std::string(kStems[body - 200]) + "_a 0000.png")) << "tank " << id;
        } else {
            // Any other body needs a picture for each of three stages, so body 5 at stage 2 is
            // looked up as body5_2a1.png.
            for (int stage = 1; stage <= 3; ++stage) {
                EXPECT_TRUE(HasFrame("body" + std::to_string(body) + "_" + std::to_string(stage) + "a1.png"))
                    << "tank " << id << " stage " << stage;
            }
        }
        // Pictures of zero or less are skipped. Picture 1 asks for weapon1_1.png to weapon1_4.png.
        if (tank->m_nWeaponPic > 0)
            for (int f = 1; f <= 4; ++f) {
                EXPECT_TRUE(HasFrame("weapon" + std::to_string(tank->m_nWeaponPic) + "_" + std::to_string(f) + ".png"))
                    << "tank " << id;
            }
        if (tank->m_nEffect[0] > 0) {
            EXPECT_TRUE(HasFrame("effect" + std::to_string(tank->m_nEffect[0]) + "_1.png")) << "tank " << id;
        }
        EXPECT_TRUE(sound(Name(tank->m_szMoveSound))) << "tank " << id;
        EXPECT_TRUE(sound(Name(tank->m_szPickSound))) << "tank " << id;
    }
    for (const auto& [id, weapon] : WeaponTableManager::GetInstance()->GetDataMap()) {
        if (weapon->m_nKind > 0) {
            EXPECT_TRUE(HasFrame("bullet" + std::to_string(weapon->m_nKind) + "_1.png")) << "weapon " << id;
        }
        if (weapon->m_nFireEffect[0] > 0) {
            EXPECT_TRUE(HasFrame("effect" + std::to_string(weapon->m_nFireEffect[0]) + "_1.png")) << "weapon " << id;
        }
        std::string name = Name(weapon->m_szText);
        // The text none stands for a weapon without a sound, so no file is looked for.
        if (name != "none") {
            EXPECT_TRUE(sound(name)) << "weapon " << id << " " << name;
        }
    }
    for (const auto& [id, attach] : TankAttachmentTableManager::GetInstance()->GetDataMap()) {
        // The picture test sits in the loop condition, so a negative picture skips all three
        // levels. Picture 0 is a valid one here, unlike the weapon pictures above.
        for (int level = 1; level <= 3 && attach->m_nPicture >= 0; ++level) {
            EXPECT_TRUE(HasFrame("attach" + std::to_string(attach->m_nPicture) + "_" + std::to_string(level) + ".png"))
                << "attachment " << id;
        }
        EXPECT_TRUE(sound(Name(attach->m_szSound))) << "attachment " << id;
    }
    for (const auto& [id, b] : BuildingTableManager::GetInstance()->GetDataMap()) {
        std::string look = "build_" + std::to_string(b->m_nPicture) + "_";
        EXPECT_TRUE(HasFrame(look + "1.png")) << "building " << id;
        std::string anim = Name(b->m_szAnim);
        // An empty text, or one starting with a question mark or an asterisk, counts as no name,
        // and then neither a sound nor animation frames are expected.
        bool named = !anim.empty() && anim[0] != '?' && anim[0] != '*';
        if (b->m_nKind == 2) {
            // An item's column 15 is its pick-up sound.
            EXPECT_TRUE(!named || sound(anim)) << "building " << id;
            // Items have neither life stages nor building animations, so the checks below do not
            // apply to them.
            continue;
        }
        if (b->m_nKind != 6) {
            EXPECT_TRUE(HasFrame(look + "2.png")) << "building " << id << " shows no life stages";
        }
        // An unnamed animation ends the loop before its first round, whatever the frame count
        // says. With a name and a count of 3, the frames numbered 1 to 3 must all exist.
        for (int f = 1; named && f <= b->m_nFrameCount; ++f) {
            EXPECT_TRUE(HasFrame("bd_" + anim + "_" + std::to_string(f) + ".png")) << "building " << id;
        }
    }
    for (const auto& [id, row] : BulletEffectTableManager::GetInstance()->GetDataMap()) {
        EXPECT_TRUE(sound("hat" + std::to_string(row->m_nSound))) << "bullet effect " << id;
    }
    for (const auto& [id, row] : ItemEffectTableManager::GetInstance()->GetDataMap()) {
        EXPECT_TRUE(sound("item" + std::to_string(row->m_nSound))) << "item effect " << id;
    }
    for (const auto& [id, row] : ItemBaseTableManager::GetInstance()->GetDataMap()) {
        // Icon 0 passes without a lookup, as it means that the row shows no icon.
        EXPECT_TRUE(row->m_nIcon == 0 || HasFrame("itembase_" + std::to_string(row->m_nIcon) + ".png")) << "item " << id;
    }
    for (const auto& [id, row] : SkillBaseTableManager::GetInstance()->GetDataMap()) {
        EXPECT_TRUE(HasFrame("tankskill" + std::to_string(row->m_nIcon) + ".png")) << "skill " << id;
    }
    for (const auto& [id, row] : BaseUpgradeTableManager::GetInstance()->GetDataMap()) {
        EXPECT_TRUE(HasFrame("base_skill_" + std::to_string(row->m_nIcon) + ".png")) << "base upgrade " << id;
    }
    for (const auto& [id, row] : ActiveMailTableManager::GetInstance()->GetDataMap()) {
        EXPECT_TRUE(HasFrame(row->m_szText3 + ".png")) << "mail " << id;
    }
    for (const auto& level : LevelUpTableManager::GetInstance()->GetDataMap()) {
        EXPECT_TRUE(HasFrame("lvstar" + std::to_string(level.first) + ".png")) << "level " << level.first;
    }
    for (const auto& [id, map] : MapInfoTableManager::GetInstance()->GetDataMap()) {
        EXPECT_TRUE(HasFile("audio/map" + std::to_string(id) + ".mp3")) << "map " << id;
        EXPECT_TRUE(HasFile("audio/" + Name(map->m_szName) + ".mp3")) << "map " << id;
        EXPECT_TRUE(HasFile("map/ground/ground" + std::to_string(map->m_nGroundId) + ".tmx")) << "map " << id;
        if (map->m_nGroundId == 20) {
            EXPECT_TRUE(HasFile("map/ground/ground21.tmx")) << "map " << id;
        }
    }
    // Leaves the singletons empty, so later tests do not find the sample tables in them.
    zvgametest::ReleaseAllTables();
}

TEST_F(BuiltArt, DisplayMapsHoldThreeLayersOverATileSetWhoseGidsAreTheTileTypes)
{
    // The three shapes cover the square and both long forms, each with 4096 cells.
    for (auto [w, h] : {std::pair{64, 64}, std::pair{128, 32}, std::pair{32, 128}}) {
        std::string path = "map/map__" + std::to_string(w) + "x" + std::to_string(h) + ".tmx";
        arttest::TmxMap map = arttest::ReadTmx(kBuilt + "/" + path);
        ASSERT_EQ(map.error, "") << path;
        EXPECT_EQ(map.orientation, "orthogonal");
        EXPECT_EQ(map.width, w);
        EXPECT_EQ(map.height, h);
        EXPECT_EQ(map.tileWidth, 24);
        EXPECT_EQ(map.tileHeight, 24);
        ASSERT_EQ(map.tilesets.size(), 1u) << path;
        const arttest::TmxTileset& set = map.tilesets[0];
        // Gid 0 is an empty cell in a tile map, so numbering that starts at 1 makes the gid and
        // the tile type the same number.
        EXPECT_EQ(set.firstGid, 1);
        // Every type the view writes: water frames, base markers, footprints.
        EXPECT_GE(set.tileCount, 183);
        int iw = 0, ih = 0;
        ASSERT_TRUE(arttest::ReadPngSize(kBuilt + "/map/" + set.image, iw, ih)) << set.image;
        EXPECT_EQ(iw, set.imageWidth);
        EXPECT_EQ(ih, set.imageHeight);
        // Tiles in gutters of their own edge pixels, for linear filtering.
        EXPECT_GE(set.margin, 1);
        EXPECT_GE(set.spacing, 2);
        // Margins lie at both ends, but spacing just between columns, hence one spacing fewer than
        // columns. With margin 1, spacing 2 and 16 columns of 24 pixels this is 2 + 384 + 30 =
        // 416.
        EXPECT_EQ(iw, 2 * set.margin + set.columns * set.tileWidth + (set.columns - 1) * set.spacing);
        // The width formula solved for the number of rows: adding one spacing gives each row its
        // own. With margin 1, spacing 2 and tiles of 24, a height of 312 gives 312 / 26 = 12 rows,
        // and a partial row at the bottom is rounded away.
        int rows = (ih - 2 * set.margin + set.spacing) / (set.tileHeight + set.spacing);
        EXPECT_GE(rows * set.columns, set.tileCount);
        for (const char* name : {"1", "2", "3"}) {
            const arttest::TmxLayer* layer = map.layer(name);
            ASSERT_NE(layer, nullptr) << path << " layer " << name;
            EXPECT_EQ(layer->width, w);
            EXPECT_EQ(layer->height, h);
            EXPECT_LE(layer->packedBytes, zvart::kMaxPackedLayerBytes);
            ASSERT_EQ(layer->gids.size(), size_t(w * h)) << path << " layer " << name;
            EXPECT_EQ(layer->gids[0], zvart::kDisplayMapMarker);
            // Apart from the marker in the first cell the layer is blank, so a 64 by 64 map has
            // 4095 zeros.
            EXPECT_EQ(std::count(layer->gids.begin(), layer->gids.end(), 0u), w * h - 1);
        }
    }
}

// Pictures that are also frames of a page (the display maps' tile set on the
// map's page, drawn by the tile map from there; the damage numbers' char
// maps on the units' page, drawn by their labels from there), pixel for
// pixel the files their users name.
TEST_F(BuiltArt, PageFramesCarryTheFilesTheyStandForAsTheyAre)
{
    const struct {
        const char* atlas;
        const char* frame;
        const char* file;
        const char* page;
    } cases[] = {
        {"main/map/build/anim.plist", "terrain.png", "map/terrain.png", "../map.png"},
        {"main/tank/effect/anim.plist", "damge_pu1.png", "main/ui/damge_pu1.png", "../units.png"},
        {"main/tank/effect/anim.plist", "damge_pu2.png", "main/ui/damge_pu2.png", "../units.png"},
        {"main/tank/effect/anim.plist", "damge_pu3.png", "main/ui/damge_pu3.png", "../units.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        ASSERT_TRUE(s_atlases.count(c.atlas));
        const arttest::Atlas& atlas = s_atlases.at(c.atlas);
        EXPECT_EQ(atlas.image, c.page);
        ASSERT_TRUE(atlas.frames.count(c.frame));
        Picture file, page;
        ASSERT_TRUE(arttest::ReadPng(kBuilt + "/" + c.file, file));
        ASSERT_TRUE(arttest::ReadPng((fs::path(kBuilt + "/" + c.atlas).parent_path() / atlas.image).string(), page));
        const Picture frame = arttest::Crop(page, atlas.frames.at(c.frame));
        // The sizes are checked apart from the pixels, because two pictures of different shape can
        // hold the same bytes: 8 by 2 and 4 by 4 in one flat colour both have 64.
        EXPECT_EQ(frame.width, file.width);
        EXPECT_EQ(frame.height, file.height);
        EXPECT_TRUE(frame.rgba == file.rgba);
    }
}

// The bars' frame on the units' page is white in every texel, so a quad
// drawn from it shows its vertex colour as the colour program would; the
// glyph room is clear in every byte (as the font cache's own pages start)
// and as large as the battle's names need.
TEST_F(BuiltArt, TheUnitsPageCarriesASolidWhiteFrameAndAClearGlyphRoom)
{
    const std::string atlasPath = "main/tank/effect/anim.plist";
    ASSERT_TRUE(s_atlases.count(atlasPath));
    const arttest::Atlas& atlas = s_atlases.at(atlasPath);
    EXPECT_EQ(atlas.image, "../units.png");
    Picture page;
    ASSERT_TRUE(arttest::ReadPng((fs::path(kBuilt + "/" + atlasPath).parent_path() / atlas.image).string(), page));
    // The value is compared with all four channels. 255 therefore means opaque white, and 0 means
    // that the colour bytes are zero as well as the alpha.
    const struct {
        const char* frame;
        uint8_t every;
        int minWidth, minHeight;
    } cases[] = {{"hud_white.png", 255, 1, 1}, {"glyph_room.png", 0, 1024, 128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        ASSERT_TRUE(atlas.frames.count(c.frame));
        const Picture frame = arttest::Crop(page, atlas.frames.at(c.frame));
        EXPECT_GE(frame.width, c.minWidth);
        EXPECT_GE(frame.height, c.minHeight);
        // all_of is true for an empty range, so the minimum sizes above are what rejects a frame
        // without pixels.
        EXPECT_TRUE(std::all_of(frame.rgba.begin(), frame.rgba.end(), [&](uint8_t v) { return v == c.every; }));
    }
}

TEST_F(BuiltArt, TheEightWaterTypesShowEightDifferentPhases)
{
    Picture set;
    ASSERT_TRUE(arttest::ReadPng(kBuilt + "/map/terrain.png", set));
    // Cuts out a tile by its gid, which starts at 1, hence the subtraction. The remainder by the
    // column count is the column and the quotient is the row, each multiplied by the tile size
    // plus spacing.
    auto tile = [&set](int gid) {
        arttest::AtlasFrame cell;
        cell.x = zvart::kTileMargin + (gid - 1) % zvart::kTerrainColumns * (24 + zvart::kTileSpacing);
        cell.y = zvart::kTileMargin + (gid - 1) / zvart::kTerrainColumns * (24 + zvart::kTileSpacing);
        // Below the gid number each tile shows in its top seven rows.
        cell.y += 7;
        cell.w = 24;
        cell.h = 17;
        return arttest::Crop(set, cell).rgba;
    };
    // The water types are not one run of numbers, so they are listed. The loops compare each pair
    // once, 28 in all.
    const int kCycle[] = {71, 72, 73, 74, 75, 117, 118, 119};
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j)
            EXPECT_TRUE(tile(kCycle[i]) != tile(kCycle[j])) << kCycle[i] << " and " << kCycle[j] << " look alike";
}

TEST_F(BuiltArt, TileSetGuttersRepeatEachTilesOwnEdgeSoFilteringNeverBlendsNeighbours)
{
    struct Set {
        const char* file;
        int tile, columns, count;
    } sets[] = {{"/map/terrain.png", 24, zvart::kTerrainColumns, zvart::kTerrainTiles},
                {"/map/ground/ground_tiles.png", 96, zvart::kGroundColumns, zvart::kGroundTiles}};
    for (const Set& set : sets) {
        Picture pic;
        ASSERT_TRUE(arttest::ReadPng(kBuilt + set.file, pic)) << set.file;
        // Returns the four channel bytes of one pixel. Rows are stored one after another, so x 2,
        // y 1 in a picture 10 pixels wide starts at byte (10 + 2) * 4 = 48.
        auto px = [&pic](int x, int y) {
            auto at = pic.rgba.begin() + std::ptrdiff_t((size_t(y) * size_t(pic.width) + size_t(x)) * 4);
            return std::vector<uint8_t>(at, at + 4);
        };
        // Counted from 0, unlike gids: the first tile at the outer margin, its right neighbour,
        // the first tile of the second row, and the last tile of the set.
        for (int index : {0, 1, set.columns, set.count - 1}) {
            int x0 = zvart::kTileMargin + index % set.columns * (set.tile + zvart::kTileSpacing);
            int y0 = zvart::kTileMargin + index / set.columns * (set.tile + zvart::kTileSpacing);
            int x1 = x0 + set.tile - 1, y1 = y0 + set.tile - 1, mid = set.tile / 2;
            // One pixel beyond each edge must equal the edge pixel beside it, sampled halfway
            // along each of the four sides.
            EXPECT_EQ(px(x0 - 1, y0 + mid), px(x0, y0 + mid)) << set.file << " tile " << index;
            EXPECT_EQ(px(x1 + 1, y0 + mid), px(x1, y0 + mid)) << set.file << " tile " << index;
            EXPECT_EQ(px(x0 + mid, y0 - 1), px(x0 + mid, y0)) << set.file << " tile " << index;
            EXPECT_EQ(px(x0 + mid, y1 + 1), px(x0 + mid, y1)) << set.file << " tile " << index;
        }
    }
    // One flat colour per terrain class at a tile's centre.
    Picture terrain;
    ASSERT_TRUE(arttest::ReadPng(kBuilt + "/map/terrain.png", terrain));
    // Samples 12 pixels across and 16 down, which lies below the gid number in the tile's top
    // rows, so the flat colour is read and not a digit.
    auto centre = [&terrain](int gid) {
        int x = zvart::kTileMargin + (gid - 1) % zvart::kTerrainColumns * (24 + zvart::kTileSpacing) + 12;
        int y = zvart::kTileMargin + (gid - 1) / zvart::kTerrainColumns * (24 + zvart::kTileSpacing) + 16;
        auto at = terrain.rgba.begin() + std::ptrdiff_t((size_t(y) * size_t(terrain.width) + size_t(x)) * 4);
        return std::vector<uint8_t>(at, at + 4);
    };
    // grass, road, brick, steel, water 71, trees 47, floor 183, base marker 138
    const int kClasses[] = {1, 7, 3, 4, 71, 47, 183, 138};
    for (int a : kClasses)
        for (int b : kClasses)
            if (a < b) {
                EXPECT_NE(centre(a), centre(b)) << a << " and " << b;
            }
    EXPECT_EQ(centre(1), centre(14)) << "grass and moss are both ground";
}

TEST_F(BuiltArt, GroundMapsLieUnderEveryMapSizeAndAnimateOnlyWithFramesThatExist)
{
    // The ground node stands 768 points left of and below the base map.
    const int kMargin = 768, kLongestSide = 128 * 24;
    std::set<uint32_t> animated;
    int grounds = 0;
    for (const auto& entry : fs::directory_iterator(kBuilt + "/map/ground")) {
        // The folder also holds the tile set picture, which is no map.
        if (entry.path().extension() != ".tmx")
            continue;
        ++grounds;
        arttest::TmxMap map = arttest::ReadTmx(entry.path().string());
        ASSERT_EQ(map.error, "") << entry.path();
        ASSERT_EQ(map.tilesets.size(), 1u);
        EXPECT_TRUE(HasFile("map/ground/" + map.tilesets[0].image)) << entry.path();
        EXPECT_GE(map.width * map.tileWidth, kLongestSide + 2 * kMargin) << entry.path();
        EXPECT_GE(map.height * map.tileHeight, kLongestSide + 2 * kMargin) << entry.path();
        const arttest::TmxLayer* layer = map.layer("1");
        ASSERT_NE(layer, nullptr) << entry.path();
        ASSERT_EQ(layer->gids.size(), size_t(map.width * map.height)) << entry.path();
        EXPECT_LE(layer->packedBytes, zvart::kMaxPackedLayerBytes);
        for (uint32_t gid : layer->gids) {
            // Zero, an empty cell, passes too. Anything above the tile count would point outside
            // the set.
            ASSERT_LE(gid, uint32_t(map.tilesets[0].tileCount)) << entry.path();
            if (gid >= 26 && gid <= 30)
                animated.insert(gid);
        }
    }
    // A folder without maps would run through the loop without a single check, so the number of
    // maps is checked as well.
    EXPECT_GE(grounds, 6);
    EXPECT_FALSE(animated.empty()) << "no ground uses the animated tiles";
    for (uint32_t gid : animated) {
        // The frame name is one ahead of the gid: gid 26 is animated by ground27_1.png.
        EXPECT_TRUE(HasFrame("ground" + std::to_string(gid + 1) + "_1.png")) << gid;
    }
}

TEST_F(BuiltArt, SoundsArePcmWavFilesUnderTheirMp3Names)
{
    int sounds = 0;
    for (const zvart::ArtItem& item : s_table->items) {
        // The length test must come before the comparison, as a name shorter than four characters
        // would make the unsigned start position wrap round.
        if (item.inAtlas || item.name.size() < 4 || item.name.compare(item.name.size() - 4, 4, ".mp3") != 0)
            continue;
        ++sounds;
        std::string bytes = arttest::ReadFile(kBuilt + "/" + item.path());
        // A 44-byte header and at least one 16-bit sample. This also keeps the fixed offsets read
        // below inside the data.
        ASSERT_GE(bytes.size(), 46u) << item.path();
        // Reads n bytes with the lowest first by walking down from the highest, so the bytes 0x34
        // 0x12 give 0x1234.
        auto le = [&bytes](size_t at, int n) {
            uint32_t v = 0;
            for (int i = n - 1; i >= 0; --i)
                v = v << 8 | uint8_t(bytes[at + size_t(i)]);
            return v;
        };
        EXPECT_EQ(bytes.substr(0, 4), "RIFF") << item.path();
        EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ") << item.path();
        EXPECT_EQ(le(20, 2), 1u) << "PCM";
        EXPECT_EQ(le(22, 2), 1u) << "mono";
        EXPECT_EQ(le(34, 2), 16u) << "bits";
        EXPECT_EQ(bytes.substr(36, 4), "data") << item.path();
        // Both length fields must fit the real file: in a file of 1044 bytes the data length is
        // 1000, and the RIFF length, which leaves out its own first 8 bytes, is 1036.
        EXPECT_EQ(le(40, 4), bytes.size() - 44) << item.path();
        EXPECT_EQ(le(4, 4), bytes.size() - 8) << item.path();
        int peak = 0;
        // The cast to int16_t restores the sign of the sample. It is widened to int before abs, so
        // -32768 becomes 32768 without overflowing. The loop condition leaves out an odd last
        // byte.
        for (size_t i = 44; i + 1 < bytes.size(); i += 2)
            peak = std::max(peak, std::abs(int(int16_t(le(i, 2)))));
        EXPECT_GT(peak, 1000) << item.path() << " is silent";
    }
    EXPECT_GT(sounds, 0);
}

TEST(ArtGenerator, DrawsTheSameBytesOnEveryRun)
{
    // Two separate folders keep the second run from seeing or overwriting the files of the first.
    zvtest::TempDir a, b;
    ASSERT_EQ(arttest::RunArtgen(ZV_SOURCE_DIR "/content", a.path()), 0);
    ASSERT_EQ(arttest::RunArtgen(ZV_SOURCE_DIR "/content", b.path()), 0);
    std::map<std::string, std::string> first;
    for (const auto& e : fs::recursive_directory_iterator(a.path()))
        if (e.is_regular_file())
            first[fs::relative(e.path(), a.path()).string()] = arttest::ReadFile(e.path().string());
    size_t compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(b.path())) {
        if (!e.is_regular_file())
            continue;
        std::string rel = fs::relative(e.path(), b.path()).string();
        ASSERT_TRUE(first.count(rel)) << rel << " only in the second run";
        EXPECT_TRUE(first[rel] == arttest::ReadFile(e.path().string())) << rel << " differs between runs";
        ++compared;
    }
    // The loop finds files that exist in the second run alone. Equal counts rule out the opposite
    // case, a file that just the first run wrote.
    EXPECT_EQ(compared, first.size());
    // Two empty runs would agree as well, so a minimum number of files is required.
    EXPECT_GT(compared, 100u);
}

TEST(ArtGenerator, StopsWithAnErrorOnABrokenTable)
{
    zvtest::TempDir content, out;
    fs::create_directories(content.path() + "/art");
    fs::create_directories(content.path() + "/table");
    // The terrain table is the real one, which leaves the art table as the broken part of this
    // content folder.
    fs::copy_file(ZV_SOURCE_DIR "/content/table/terrain.txt", content.path() + "/table/terrain.txt");
    zvtest::WritePlainFile(content.file("art/art.txt"),
                           "name\tvalues\tframes\tin\tsize\tlook\twhy\nbad{p}.png\t-\t-\tbase\t8x8\ticon\tx\n");
    // The name holds a {p} placeholder while its values column is just a dash. The generator must
    // answer with exit status 1.
    EXPECT_EQ(arttest::RunArtgen(content.path(), out.path()), 1);
    // Writing the file again replaces the first table, so this run sees a sound name but a look
    // that does not exist.
    zvtest::WritePlainFile(content.file("art/art.txt"),
                           "name\tvalues\tframes\tin\tsize\tlook\twhy\nok.png\t-\t-\tbase\t8x8\tno-such-look\tx\n");
    EXPECT_EQ(arttest::RunArtgen(content.path(), out.path()), 1);
    // A content folder that does not exist has to end the same way.
    EXPECT_EQ(arttest::RunArtgen(content.path() + "/missing", out.path()), 1);
}
