#include "engine/render/ProgramCache.h"

namespace zvengine {

ProgramCache* ProgramCache::Instance()
{
    static ProgramCache* cache = new ProgramCache;
    return cache;
}

void ProgramCache::addProgram(ShaderProgram* program, const std::string& name)
{
    if (program)
        m_Programs[name] = program;
    else
        m_Programs.erase(name);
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
    if (!p)
        return nullptr;
    p->setBuiltinUniforms();
    m_Programs[name] = p;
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

} // namespace zvengine
