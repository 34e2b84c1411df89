#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zvengine {

class ShaderProgram;
class Texture;

// What a backend hears about the textures and programs that render commands
// name by id: a change (new pixels, filtering or wrap; a program's sources)
// and the end of one, so it can upload again or free its own copy.
class RenderResourceObserver {
public:
    virtual ~RenderResourceObserver() = default;
    virtual void onTextureChanged(const Texture& texture) {}
    virtual void onTextureRemoved(uint32_t id) {}
    virtual void onProgramChanged(const ShaderProgram& program) {}
    virtual void onProgramRemoved(uint32_t id) {}
};

// The live textures and loaded programs by id, for backends. Ids are never
// reused within a process, so a stale id finds nothing. Main thread only.
class RenderResources {
public:
    static const Texture* findTexture(uint32_t id);
    static const ShaderProgram* findProgram(uint32_t id);
    static size_t textureCount();
    static size_t programCount();

    // Not owned; an observer removes itself before it goes.
    static void addObserver(RenderResourceObserver* observer);
    static void removeObserver(RenderResourceObserver* observer);

    // Called by Texture and ShaderProgram themselves.
    static uint32_t addTexture(Texture* texture);
    static void textureChanged(const Texture& texture);
    static void removeTexture(uint32_t id);
    static uint32_t addProgram(ShaderProgram* program);
    static void programChanged(const ShaderProgram& program);
    static void removeProgram(uint32_t id);
};

} // namespace zvengine
