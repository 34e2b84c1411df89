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

#include <algorithm>
#include <cmath>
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

// What the triangles draws of the last frame cover: the summed area of their
// triangles and their bounds (empty when they cover nothing).
struct TriangleCover {
    double area = 0;
    zvengine::Rect bounds;
};

inline TriangleCover CoverOfTriangles(const zvengine::RecordingBackend& b)
{
    TriangleCover c;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& d : b.draws()) {
        if (d.kind != zvengine::RecordingBackend::Kind::Triangles)
            continue;
        for (size_t i = 0; i + 2 < d.indexCount; i += 3) {
            const zvengine::Vertex* v[3];
            for (int k = 0; k < 3; ++k) {
                v[k] = &b.vertices()[d.first + b.indices()[d.firstIndex + i + size_t(k)]];
                x0 = std::min(x0, v[k]->x), y0 = std::min(y0, v[k]->y);
                x1 = std::max(x1, v[k]->x), y1 = std::max(y1, v[k]->y);
            }
            c.area += std::fabs(double(v[1]->x - v[0]->x) * (v[2]->y - v[0]->y) -
                                double(v[2]->x - v[0]->x) * (v[1]->y - v[0]->y)) /
                2;
        }
    }
    if (c.area > 0)
        c.bounds = {{x0, y0}, {x1 - x0, y1 - y0}};
    return c;
}

} // namespace zvtest
