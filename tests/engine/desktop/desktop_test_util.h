#pragma once

#include "engine/desktop/DesktopApp.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Image.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/TextureCache.h"
#include "tests/support/zv_desktop_scene.h"
#include "tests/support/zv_engine_fixture.h"
#include "tests/support/zv_gl_leaks.h"
#include "tests/support/zv_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace zvtest {

// Whether a real window can open here (an X display); the offscreen mode
// needs none.
inline bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// Colour distance: the largest channel difference (alpha left out).
inline int ColourDistance(zvengine::Color4B a, zvengine::Color4B b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// The pixel of a frame at a point of the design (y up), for a frame showing
// the whole visible area.
inline zvengine::Color4B PixelAtDesign(const zvengine::Image& frame, zvengine::Vec2 at, zvengine::Size design)
{
    float sx = frame.getWidth() / design.width, sy = frame.getHeight() / design.height;
    int x = int(at.x * sx), y = frame.getHeight() - 1 - int(at.y * sy);
    return frame.pixelAt(x, y);
}

// The known scene's pictures and the content tree's shaders on the search
// paths, a running scene, and the desktop app opened by the test; the
// caches are emptied and the app closed at the end. Audio stays on the
// recording backend unless a test asks for it.
class DesktopTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto* files = zvengine::FileUtils::Instance();
        m_SearchPaths = files->getSearchPaths();
        files->addSearchPath(m_Dir.path(), true);
        files->addSearchPath(ZV_PACKED_CONTENT_DIR);
        m_pScene = runScene();
    }
    void TearDown() override
    {
        m_App.close();
        EngineTest::TearDown();
        zvengine::FrameCache::Instance()->removeAllFrames();
        zvengine::ProgramCache::Instance()->removeAllPrograms();
        zvengine::TextureCache::Instance()->removeAllTextures();
        zvengine::FileUtils::Instance()->setSearchPaths(m_SearchPaths);
    }

    bool open(bool offscreen, bool audio = false)
    {
        zvengine::DesktopOptions options;
        options.window.offscreen = offscreen;
        options.window.vsync = false;
        options.audio = audio;
        std::string error;
        bool ok = m_App.open(options, m_pDelegate, &error);
        EXPECT_TRUE(ok) << error;
        if (ok)
            PinLoadedLibraries();
        return ok;
    }

    // Opens the app in a mode; a window mode without a display skips.
    bool openOrSkip(bool offscreen)
    {
        if (!offscreen && !HasDisplay())
            return false;
        return open(offscreen);
    }

    // The frame drawn after frames frames of 1/60 s.
    zvengine::Image drawn(int frames = 1)
    {
        zvengine::Image image;
        for (int i = 0; i < frames; ++i)
            m_App.frame(1.0f / 60, &image);
        return image;
    }

    bool buildKnownScene(const DesktopSceneLoad& load = {})
    {
        return DesktopScene::WriteAssets(m_Dir.path(), load) && m_Known.build(m_pScene, load);
    }

    // Every probe of the known scene within tolerance; failures name them.
    void expectKnownScene(const zvengine::Image& frame, int tolerance = 12)
    {
        ASSERT_TRUE(frame.isValid());
        const zvengine::Size design = director()->getVisibleSize();
        for (const DesktopScene::Probe& p : m_Known.probes()) {
            zvengine::Color4B got = PixelAtDesign(frame, p.at, design);
            EXPECT_LE(ColourDistance(got, p.colour), tolerance)
                << p.what << " at (" << p.at.x << ", " << p.at.y << "): got " << int(got.r) << " " << int(got.g)
                << " " << int(got.b) << ", expected " << int(p.colour.r) << " " << int(p.colour.g) << " "
                << int(p.colour.b);
        }
        // The label: white glyphs on the background, so every pixel of its
        // box lies between the two, and a fair share of them is white.
        const zvengine::Rect box = m_Known.labelBox();
        const zvengine::Color4B bg = DesktopScene::kBackground;
        int light = 0, off = 0;
        for (float y = box.minY() + 1; y < box.maxY() - 1; y += 1)
            for (float x = box.minX() + 1; x < box.maxX() - 1; x += 1) {
                zvengine::Color4B c = PixelAtDesign(frame, {x, y}, design);
                float t = float(c.r - bg.r) / float(255 - bg.r);
                if (std::abs(c.g - (bg.g + t * (255 - bg.g))) > 12 || std::abs(c.b - (bg.b + t * (255 - bg.b))) > 12)
                    ++off;
                if (c.r > 200 && c.g > 200 && c.b > 200)
                    ++light;
            }
        const int area = int(box.size.width * box.size.height);
        EXPECT_GT(light, area / 40) << "the label's glyphs";
        EXPECT_LT(light, area * 3 / 4) << "the label is no filled box";
        EXPECT_EQ(off, 0) << "only glyph and background colours in the label's box";
    }

    zvengine::ApplicationDelegate* m_pDelegate = nullptr;
    zvengine::DesktopApp m_App;
    DesktopScene m_Known;
    TempDir m_Dir;
    zvengine::Scene* m_pScene = nullptr;
    std::vector<std::string> m_SearchPaths;
};

} // namespace zvtest
