/*
 * Keeps shader programs by name and has them rebuilt from their own sources when the renderer is
 * recreated. Both ways of keeping a program end in listen(), which sees to it that a single
 * listener is registered; that listener calls reloadAllPrograms().
 */
#include "engine/render/ProgramCache.h"

#include "engine/core/Director.h"

namespace zvengine {

ProgramCache* ProgramCache::Instance()
{
    static ProgramCache* cache = new ProgramCache;
    return cache;
}

void ProgramCache::addProgram(ShaderProgram* program, const std::string& name)
{
    if (program) {
        m_Programs[name] = program;
        listen();
    } else {
        // Adding null removes the name, so no null program is ever stored.
        m_Programs.erase(name);
    }
}

ShaderProgram* ProgramCache::getProgram(const std::string& name) const
{
    auto it = m_Programs.find(name);
    return it == m_Programs.end() ? nullptr : it->second.get();
}

ShaderProgram* ProgramCache::loadProgram(const std::string& name, const std::string& vertexFile,
                                         const std::string& fragmentFile)
{
    if (ShaderProgram* p = getProgram(name))
        return p;
    ShaderProgram* p = ShaderProgram::createFromFiles(vertexFile, fragmentFile);
    // A failure is not remembered: the next call with this name tries the files again.
    if (!p)
        return nullptr;
    p->setBuiltinUniforms();
    m_Programs[name] = p;
    listen();
    return p;
}

void ProgramCache::removeProgram(const std::string& name)
{
    m_Programs.erase(name);
}

void ProgramCache::removeAllPrograms()
{
    m_Programs.clear();
}

void ProgramCache::reloadAllPrograms()
{
    for (auto& [name, program] : m_Programs) {
        // Copies: reload takes the sources by reference and replaces them.
        std::string vertex = program->getVertexSource(), fragment = program->getFragmentSource();
        program->reload(vertex, fragment);
    }
}

void ProgramCache::listen()
{
    if (!m_pListener)
        m_pListener = CustomListener::create(kRendererRecreated, [this](CustomEvent&) { reloadAllPrograms(); });
    // The check lets this run after every addition without registering twice, and puts the
    // existing listener back once the dispatcher has dropped it.
    if (!m_pListener->isRegistered())
        Director::Instance()->getEventDispatcher().addListenerWithFixedPriority(m_pListener.get(), -1);
}

} // namespace zvengine
