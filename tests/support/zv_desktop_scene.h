#pragma once

// The known scene of the desktop backend: one of each kind of drawing at a
// place of its own on a 1334 x 750 design, with the colour expected at
// chosen points, for the desktop tests, the desktop benchmark and the scene
// viewer. Its pictures (an atlas, a tileset, a map) are written with the
// engine's own image code in the formats of docs/formats.md; the gray
// program is the content tree's "shader/gray.vsh" and "shader/gray.fsh".
// Header only and free of test-framework code; include it only where
// engine/render links.

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/CameraProjection.h"
#include "engine/render/ClipNode.h"
#include "engine/render/DrawNode.h"
#include "engine/render/FrameCache.h"
#include "engine/render/GridNode.h"
#include "engine/render/Label.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TileMap.h"
#include "tests/support/zv_render_assets.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace zvtest {

struct DesktopSceneLoad {
    // The tile map's side in cells (a 10 x 6 map of one layer when 0; a
    // battle map's three layers otherwise) and its height for the battle
    // camera.
    int mapSide = 0;
    float mapZ = 60;
    int tanks = 0;
    int bullets = 0;
};

class DesktopScene {
public:
    struct Probe {
        const char* what;
        zvengine::Vec2 at; // design points, y up
        zvengine::Color4B colour;
    };

    static constexpr zvengine::Color4B kBackground{20, 30, 60, 255};
    static constexpr zvengine::Color4B kRed{230, 40, 40, 255};
    static constexpr zvengine::Color4B kBlue{40, 60, 230, 255};
    static constexpr zvengine::Color4B kGrass{60, 160, 60, 255};
    static constexpr zvengine::Color4B kBrick{170, 70, 50, 255};
    static constexpr zvengine::Color3B kMagenta{220, 40, 220};
    static constexpr zvengine::Color3B kCyan{40, 200, 220};
    static constexpr zvengine::Color4F kYellow{240 / 255.0f, 220 / 255.0f, 40 / 255.0f, 1};
    // Pure red through the gray program: 0.299 of full brightness.
    static constexpr zvengine::Color4B kGreyOfRed{76, 76, 76, 255};

    // The atlas "desktop_scene.plist" (frames "halves.png": top half red,
    // bottom half blue; "halves_rot.png": the same stored turned; "white.png";
    // "disc.png": an opaque disc on transparent), the tileset and the map.
    static bool WriteAssets(const std::string& folder, const DesktopSceneLoad& load = {})
    {
        using zvengine::Color4B;
        const int side = 64;
        zvengine::Image atlas = MakeImage(4 * side, side, [&](int x, int y) -> Color4B {
            int fx = x % side;
            switch (x / side) {
            case 0:
                return y < side / 2 ? kRed : kBlue;
            case 1: // turned 90 degrees clockwise: the top is on the right
                return fx >= side / 2 ? kRed : kBlue;
            case 2:
                return {255, 255, 255, 255};
            default: {
                float dx = float(fx) + 0.5f - side / 2.0f, dy = float(y) + 0.5f - side / 2.0f;
                return dx * dx + dy * dy <= 30.0f * 30.0f ? Color4B{255, 255, 255, 255} : Color4B{0, 0, 0, 0};
            }
            }
        });
        const float s = float(side);
        std::vector<AtlasFrame> frames = {{"halves.png", {{0, 0}, {s, s}}},
                                          {"halves_rot.png", {{s, 0}, {s, s}}, true},
                                          {"white.png", {{2 * s, 0}, {s, s}}},
                                          {"disc.png", {{3 * s, 0}, {s, s}}}};
        const int cols = load.mapSide > 0 ? load.mapSide : 10;
        const int rows = load.mapSide > 0 ? load.mapSide : 6;
        std::vector<uint32_t> gids(size_t(cols) * size_t(rows)), upper(gids.size()), over(gids.size());
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x) {
                const size_t i = size_t(y) * size_t(cols) + size_t(x);
                gids[i] = uint32_t(1 + (x + y) % 2);
                // A battle map's upper layers: walls on a sixth of the
                // cells, tree tops on a few.
                upper[i] = i % 6 == 0 ? 2 : 0;
                over[i] = i % 31 == 0 ? 1 : 0;
            }
        std::vector<std::pair<std::string, std::vector<uint32_t>>> layers = {{"ground", gids}};
        if (load.mapSide > 0)
            layers.insert(layers.end(), {{"upper", upper}, {"over", over}});
        zvengine::Image tiles = MakeImage(48, 24, [](int x, int) { return x < 24 ? kGrass : kBrick; });
        std::ofstream plist(folder + "/desktop_scene.plist", std::ios::binary);
        plist << AtlasXml("desktop_scene.png", 4 * side, side, frames);
        std::ofstream tmx(folder + "/desktop_scene.tmx", std::ios::binary);
        tmx << TmxWithTileset(cols, rows, "desktop_tiles.png", 2, 1, layers);
        plist.close();
        tmx.close();
        return plist && tmx && WritePng(folder + "/desktop_scene.png", atlas) &&
            WritePng(folder + "/desktop_tiles.png", tiles);
    }

    // Fills the scene (the director's visible area must be 1334 x 750 for
    // the probes). False when a picture, the map, a font or the gray
    // program is missing.
    bool build(zvengine::Scene* scene, const DesktopSceneLoad& load = {})
    {
        using namespace zvengine;
        m_Probes.clear();
        if (!scene || !FrameCache::Instance()->addAtlas("desktop_scene.plist"))
            return false;
        ShaderProgram* gray = ProgramCache::Instance()->loadProgram("Shader_gray", "shader/gray.vsh", "shader/gray.fsh");
        TileMap* map = TileMap::create("desktop_scene.tmx");
        Label* label = Label::create("ZUVA", "", 48);
        if (!gray || !map || !label)
            return false;
        Director::Instance()->setClearColor(
            {kBackground.r / 255.0f, kBackground.g / 255.0f, kBackground.b / 255.0f, 1});
        const CameraProjection camera = CameraProjection::forDesignArea(
            Rect{Director::Instance()->getVisibleOrigin(), Director::Instance()->getVisibleSize()});

        // The tile map at the battle camera's height.
        TileLayer* ground = map->getLayer("ground");
        const Vec2 mapAt{100, 80};
        map->setPosition3D({mapAt.x, mapAt.y, load.mapZ});
        scene->addChild(map);
        for (auto [cx, cy, colour] : {std::tuple{0, 0, kGrass}, std::tuple{1, 0, kBrick}, std::tuple{1, 1, kGrass}}) {
            Vec2 cell = ground->getPositionAt(cx, cy) + Vec2{12, 12} + mapAt;
            m_Probes.push_back({"tile map cell", camera.project({cell.x, cell.y, load.mapZ}), colour});
        }

        // An atlas frame stored turned, and one stored plain.
        Sprite* turned = Sprite::createWithFrameName("halves_rot.png");
        turned->setPosition(160, 575);
        turned->setScale(1.5f);
        scene->addChild(turned);
        m_Probes.push_back({"turned frame, top", {160, 600}, kRed});
        m_Probes.push_back({"turned frame, bottom", {160, 550}, kBlue});
        Sprite* plain = Sprite::createWithFrameName("halves.png");
        plain->setPosition(160, 380);
        scene->addChild(plain);
        m_Probes.push_back({"atlas frame, top", {160, 395}, kRed});
        m_Probes.push_back({"atlas frame, bottom", {160, 365}, kBlue});

        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(400, 575);
        scene->addChild(label);
        m_LabelBox = Rect{{400 - label->getContentSize().width / 2, 575 - label->getContentSize().height / 2},
                          label->getContentSize()};
        m_Probes.push_back({"beside the label", {400, 575 + label->getContentSize().height}, kBackground});

        DrawNode* dot = DrawNode::create();
        dot->drawDot({640, 575}, 50, kYellow);
        scene->addChild(dot);
        m_Probes.push_back({"draw-node circle", {640, 575}, {240, 220, 40, 255}});
        m_Probes.push_back({"draw-node circle, inside the rim", {640 + 44, 575}, {240, 220, 40, 255}});
        m_Probes.push_back({"outside the circle", {640 + 44, 575 + 44}, kBackground});

        // A sprite clipped to its left half by a draw-node stencil.
        DrawNode* half = DrawNode::create();
        half->drawSolidRect({820, 515}, {880, 635}, {1, 1, 1, 1});
        ClipNode* clip = ClipNode::create(half);
        Sprite* clipped = white(kMagenta, 120);
        clipped->setPosition(880, 575);
        clip->addChild(clipped);
        scene->addChild(clip);
        m_Probes.push_back({"clipped sprite, inside the stencil", {850, 575}, toColor4B(kMagenta)});
        m_Probes.push_back({"clipped sprite, outside the stencil", {910, 575}, kBackground});

        Sprite* grey = white({255, 0, 0}, 100);
        grey->setProgram(gray);
        grey->setPosition(1120, 575);
        scene->addChild(grey);
        m_Probes.push_back({"sprite with the gray program", {1120, 575}, kGreyOfRed});

        // A quarter of a radial progress: twelve to three o'clock.
        ProgressTimer* progress = ProgressTimer::create(white(kCyan, 100));
        progress->setScale(100.0f / 64);
        progress->setPercentage(25);
        progress->setPosition(500, 180);
        scene->addChild(progress);
        m_Probes.push_back({"radial progress, first quarter", {525, 205}, toColor4B(kCyan)});
        m_Probes.push_back({"radial progress, second quarter", {525, 155}, kBackground});
        m_Probes.push_back({"radial progress, last quarter", {475, 205}, kBackground});

        // A grid node draws its subtree through its render target.
        GridNode* grid = GridNode::create();
        Sprite* gridded = Sprite::createWithFrameName("halves.png");
        gridded->setScale(1.5f);
        gridded->setPosition(800, 180);
        grid->addChild(gridded);
        scene->addChild(grid);
        grid->setGrid(4, 3);
        m_Probes.push_back({"grid node, top", {800, 204}, kRed});
        m_Probes.push_back({"grid node, bottom", {800, 156}, kBlue});

        // An inverted clip whose stencil is a picture's opaque disc.
        Sprite* disc = Sprite::createWithFrameName("disc.png");
        disc->setScale(1.5f);
        disc->setPosition(1100, 180);
        ClipNode* hole = ClipNode::create(disc);
        hole->setInverted(true);
        hole->setAlphaThreshold(0.5f);
        Sprite* sheet = white({250, 250, 250}, 120);
        sheet->setPosition(1100, 180);
        hole->addChild(sheet);
        scene->addChild(hole);
        m_Probes.push_back({"inverted clip, inside the disc", {1100, 180}, kBackground});
        m_Probes.push_back({"inverted clip, outside the disc", {1050, 130}, {250, 250, 250, 255}});

        addLoad(map, ground, load);
        return true;
    }

    const std::vector<Probe>& probes() const { return m_Probes; }
    const zvengine::Rect& labelBox() const { return m_LabelBox; }

private:
    static zvengine::Color4B toColor4B(zvengine::Color3B c) { return {c.r, c.g, c.b, 255}; }

    static zvengine::Sprite* white(zvengine::Color3B colour, float side)
    {
        zvengine::Sprite* s = zvengine::Sprite::createWithFrameName("white.png");
        s->setColor(colour);
        s->setScale(side / 64);
        return s;
    }

    // Tanks (hull, turning turret) and bullets in flight on the map, for
    // the benchmark's scaled-up frame.
    static void addLoad(zvengine::TileMap* map, zvengine::TileLayer* ground, const DesktopSceneLoad& load)
    {
        using namespace zvengine;
        const int side = std::max(1, ground->getLayerWidth());
        for (int i = 0; i < load.tanks; ++i) {
            Node* tank = Node::create();
            tank->addChild(white({90, 110, 60}, 44));
            Sprite* turret = Sprite::createWithFrameName("halves.png");
            turret->setScale(0.4f);
            turret->runAction(RepeatForeverAction::create(RotateAction::by(2, 360)));
            tank->addChild(turret);
            tank->setPosition(ground->getPositionAt(2 + i * 7 % (side - 4), 2 + i * 3 % (side - 4)));
            map->addChild(tank, 4);
        }
        for (int i = 0; i < load.bullets; ++i) {
            Sprite* bullet = white({255, 240, 160}, 8);
            bullet->setPosition(ground->getPositionAt(i * 5 % side, i * 11 % side));
            MoveAction* fly = MoveAction::by(0.5, {48, 0});
            bullet->runAction(
                RepeatForeverAction::create(SequenceAction::create({fly, static_cast<TimedAction*>(fly->reverse())})));
            map->addChild(bullet, 9);
        }
    }

    std::vector<Probe> m_Probes;
    zvengine::Rect m_LabelBox;
};

} // namespace zvtest
