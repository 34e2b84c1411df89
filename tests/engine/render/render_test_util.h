#pragma once

#include "engine/platform/FileUtils.h"
#include "engine/render/FrameCache.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RecordingBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "tests/support/zv_engine_fixture.h"
#include "tests/support/zv_render_assets.h"
#include "tests/support/zv_test_support.h"

#include <string>
#include <vector>

namespace zvtest {

// A running scene drawn into a recording backend, with a fresh folder first
// on the search paths for the test's pictures, atlases, maps and shaders;
// the caches are emptied afterwards.
class RenderTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        auto* files = zvengine::FileUtils::Instance();
        m_SearchPaths = files->getSearchPaths();
        files->addSearchPath(m_Dir.path(), true);
        director()->setRenderer(&m_Renderer);
        m_pScene = runScene();
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        zvengine::FrameCache::Instance()->removeAllFrames();
        zvengine::ProgramCache::Instance()->removeAllPrograms();
        zvengine::TextureCache::Instance()->removeAllTextures();
        zvengine::FileUtils::Instance()->setSearchPaths(m_SearchPaths);
    }

    // One frame of 0 s: the scene drawn as it is.
    const zvengine::RecordingBackend& frame()
    {
        advance(0);
        return m_Backend;
    }
    std::string file(const std::string& name) const { return m_Dir.file(name); }
    zvengine::Scene* scene() const { return m_pScene; }

    TempDir m_Dir;
    zvengine::RecordingBackend m_Backend;
    zvengine::Renderer m_Renderer{&m_Backend};
    zvengine::Scene* m_pScene = nullptr;
    std::vector<std::string> m_SearchPaths;
};

// The drawn quads of every quads draw of the last frame, in order.
inline std::vector<zvengine::Quad> DrawnQuads(const zvengine::RecordingBackend& b)
{
    std::vector<zvengine::Quad> out;
    for (const auto& d : b.draws())
        if (d.kind == zvengine::RecordingBackend::Kind::Quads)
            out.insert(out.end(), b.quadsOf(d), b.quadsOf(d) + d.count);
    return out;
}

} // namespace zvtest
