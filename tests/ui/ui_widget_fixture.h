#pragma once

// The widgets' tests: a running scene drawn into a recording backend, the
// game's own layouts (content/ui) packed for every class into the test's
// folder, one fixture atlas holding every frame the layouts and the widgets
// name, the two shader pairs of the icons, and recording links for sound,
// dialogs, the running scene and the battle scene.

#include "data/ChatTableManager.h"
#include "data/EquipSuitTableManager.h"
#include "data/ItemBaseTableManager.h"
#include "data/ItemEffectTableManager.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Label.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "player/ZVItem.h"
#include "tests/app/screen_fakes.h"
#include "tests/engine/render/render_test_util.h"
#include "tests/support/zv_layout_fixture.h"
#include "tests/support/zv_table_fixture.h"
#include "tools/uipack/zv_uipack.h"
#include "ui/ZVWidgetLinks.h"
#include "ui/zvWidgetHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace uitest {

using zvtest::Row;

// Frames the widgets load, beside those the layouts name.
inline std::vector<std::string> WidgetFrames()
{
    std::vector<std::string> names = {"equip_unknown.png", "equip_slot5.png", "itembase_money.png", "itembase_gold.png",
                                      "itemgrid.png",      "null64.png",      "sp_aochao.png",      "equip_select.png",
                                      "body12_1a1.png",    "weapon4_1.png",   "attach33_1.png",     "attach35_1.png",
                                      "build_303_1.png"};
    for (int k = 0; k <= 4; ++k)
        names.push_back("equip_slot" + std::to_string(k) + ".png");
    for (int q = 1; q <= 3; ++q)
        names.push_back("equip_pinzi" + std::to_string(q) + ".png");
    // Every picture number of the tables below and of generated looks.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 9, 54, 55, 56, 57, 58, 59, 60, 61, 100, 101, 102, 103, 104, 105, 106, 107,
                  150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 205, 206, 207, 208, 217,
                  218, 220, 221})
        names.push_back("itembase_" + std::to_string(n) + ".png");
    return names;
}

// An item instance of a row id.
inline ZVItem Item(int id, uint32_t gems = 0, uint32_t seed = 0)
{
    ZVItem item{};
    item.nId = uint16_t(id);
    item.nGemWord = gems;
    item.nRandSeed = seed;
    return item;
}

// The frame a sprite shows, by its name in the frame cache.
inline std::string FrameOf(const zvengine::Node* node)
{
    auto* s = dynamic_cast<const zvengine::Sprite*>(node);
    return s ? zvengine::FrameCache::Instance()->getName(s->getFrame()) : std::string();
}

inline std::string TextOf(const zvengine::Node* node)
{
    if (auto* t = dynamic_cast<const zvengine::Text*>(node))
        return t->getString();
    if (auto* l = dynamic_cast<const zvengine::Label*>(node))
        return l->getString();
    return "<no text>";
}

class WidgetTest : public zvtest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        std::string error;
        const std::string layouts = ZV_SOURCE_DIR "/content/ui";
        ASSERT_GE(zvuipack::PackLayoutTree(layouts, m_Dir.path(), &error), 2) << error;
        zvtest::LayoutPictures pictures = zvtest::PicturesOfSources(layouts);
        for (const std::string& f : WidgetFrames())
            pictures.frames.insert(f);
        std::map<std::string, zvengine::Size> sizes;
        for (const std::string& f : pictures.frames)
            sizes[f] = {64, 64};
        sizes["sp_aochao.png"] = {24, 24};
        sizes["btn_operation_n.png"] = sizes["btn_operation_p.png"] = {120, 48};
        ASSERT_TRUE(zvtest::WriteFixturePictures(m_Dir.path(), pictures, sizes, "widget_frames"));
        ASSERT_TRUE(zvengine::FrameCache::Instance()->addAtlas("widget_frames.plist"));
        for (const char* name : {"shader/set_blue", "shader/gray"}) {
            std::filesystem::create_directories(file("shader"));
            zvtest::WritePlainFile(file(std::string(name) + ".vsh"), zvengine::ShaderProgram::builtinVertexSource());
            zvtest::WritePlainFile(file(std::string(name) + ".fsh"), zvengine::ShaderProgram::builtinFragmentSource());
        }
        screens.running = ZVRunningSceneLink::Kind::battle;
        ZVWidgetLinks links;
        links.sound = &screens;
        links.scene = &screens;
        links.battle = &screens;
        links.dialog = &screens;
        ZVSetWidgetLinks(links);
    }
    void TearDown() override
    {
        ZVSetWidgetLinks({});
        ChatTableManager::ReleaseInstance();
        ItemBaseTableManager::ReleaseInstance();
        ItemEffectTableManager::ReleaseInstance();
        EquipSuitTableManager::ReleaseInstance();
        RenderTest::TearDown();
    }

    template <class Manager>
    static void Load(const std::vector<std::string>& rows)
    {
        ASSERT_TRUE(zvtest::LoadTableRows<Manager>(rows));
    }
    // Chat rows: id and text.
    static void LoadChat(const std::map<int, std::string>& texts)
    {
        std::vector<std::string> rows;
        for (const auto& [id, text] : texts)
            rows.push_back(std::to_string(id) + "\t" + text);
        Load<ChatTableManager>(rows);
    }
    // An item row: kind, quality, level, icon, colour, attribute kinds and
    // values ("0" for none), suit and level-up target.
    static std::string ItemRow(int id, int kind, int quality, int level, int icon, const std::string& kinds = "0",
                               const std::string& values = "0", int suit = 0, int upgradeTo = 0,
                               const std::string& colour = "200_150_100", const std::string& name = "")
    {
        return Row(id, 17,
                   {{2, name.empty() ? "Item" + std::to_string(id) : name},
                    {4, std::to_string(icon)},
                    {5, colour},
                    {6, std::to_string(kind)},
                    {7, std::to_string(quality)},
                    {8, std::to_string(level)},
                    {10, kinds},
                    {11, values},
                    {12, std::to_string(suit)},
                    {13, std::to_string(upgradeTo)}});
    }

    // The sounds played, by path.
    std::vector<std::string> Sounds() const
    {
        std::vector<std::string> out;
        for (const std::string& call : screens.log)
            if (call.rfind("sound.playAudio ", 0) == 0)
                out.push_back(call.substr(16, call.find(' ', 16) - 16));
        return out;
    }

    apptest::FakeScreens screens;
};

} // namespace uitest
