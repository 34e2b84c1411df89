/*
 * Compiles a fragment shader file into a program and rebuilds that program when the renderer is
 * recreated. The constructor registers the listener and the destructor removes it; in between,
 * initShaderState stores the program and the source text that reloadProgram later needs. The two
 * concrete effects only choose a file and, for the outline, set uniform values.
 */
#include "ui/zvShader.h"

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ProgramCache.h"

#include <cstdio>
#include <vector>

using namespace zvengine;

zvShader::zvShader()
{
    m_pListener = CustomListener::create(ProgramCache::kRendererRecreated, [this](CustomEvent&) { reloadProgram(); });
    Director::Instance()->getEventDispatcher().addListenerWithFixedPriority(m_pListener.get(), -1);
}

zvShader::~zvShader()
{
    // The callback captures this, so the dispatcher has to drop it before the object goes away.
    Director::Instance()->getEventDispatcher().removeListener(m_pListener.get());
}

bool zvShader::initShaderState(const std::string& fragmentFile)
{
    std::vector<uint8_t> bytes;
    if (!FileUtils::Instance()->getContents(fragmentFile, bytes) || bytes.empty()) {
        std::fprintf(stderr, "shader effect: \"%s\" not found or empty\n", fragmentFile.c_str());
        return false;
    }
    std::string source(bytes.begin(), bytes.end());
    ShaderProgram* program = ShaderProgram::createWithBuiltinVertex(source);
    if (!program)
        return false;
    program->setBuiltinUniforms();
    // Source and program are replaced together and only after success, so a failed call leaves the
    // previous pair in place.
    m_FragmentSource = std::move(source);
    m_pProgram = program;
    return true;
}

void zvShader::reloadProgram()
{
    // The event can arrive before a program exists; there is then nothing to rebuild.
    if (m_pProgram)
        m_pProgram->reload(ShaderProgram::builtinVertexSource(), m_FragmentSource);
}

ZVShaderOutline* ZVShaderOutline::create()
{
    return zvengine::create<ZVShaderOutline>();
}

bool ZVShaderOutline::init()
{
    if (!initShaderState(kFragmentFile))
        return false;
    ShaderProgram* p = getProgram();
    p->setUniformVec3("u_outlineColor", 1, 0, 0);
    p->setUniformFloat("u_radius", 0.02f);
    p->setUniformFloat("u_threshold", 1.75f);
    return true;
}

ZVShaderGreyScale* ZVShaderGreyScale::create()
{
    return zvengine::create<ZVShaderGreyScale>();
}

bool ZVShaderGreyScale::init()
{
    return initShaderState(kFragmentFile);
}
