#pragma once

#include "engine/core/Events.h"
#include "engine/render/ShaderProgram.h"

#include <cstddef>
#include <string>
#include <unordered_map>

namespace zvengine {

// Shader programs by name ("Shader_shadow", "Shader_gray"). Created on first
// use and never freed. While it keeps programs it listens on the director's
// dispatcher for kRendererRecreated and then reloads them all.
class ProgramCache {
public:
    // Sent by a backend after its graphics context was lost and rebuilt.
    static constexpr const char* kRendererRecreated = "event_renderer_recreated";

    static ProgramCache* Instance();

    // Keeps the program under the name, replacing one kept there.
    void addProgram(ShaderProgram* program, const std::string& name);
    // Null when none is kept under the name.
    ShaderProgram* getProgram(const std::string& name) const;
    // The program kept under the name; else one built from the two shader
    // files, given its built-in uniforms and kept under the name. Null when
    // a file is missing (nothing is kept).
    ShaderProgram* loadProgram(const std::string& name, const std::string& vertexFile,
                               const std::string& fragmentFile);
    void removeProgram(const std::string& name);
    void removeAllPrograms();
    size_t getProgramCount() const { return m_Programs.size(); }
    // Every kept program takes its own sources again, so a backend builds it
    // afresh and is sent every uniform value again.
    void reloadAllPrograms();

private:
    ProgramCache() = default;
    // A purge of the director drops every listener; the next program kept
    // registers the cache again.
    void listen();

    std::unordered_map<std::string, RefPtr<ShaderProgram>> m_Programs;
    RefPtr<CustomListener> m_pListener;
};

} // namespace zvengine
