/*
 * Maps ids to raw pointers that textures and programs register and withdraw; the tables own none
 * of them. Backends look an id up when they need it and hear of changes and removals through the
 * observer list. Registration itself is silent, so an observer that needs a new resource has to
 * find it by id.
 */
#include "engine/render/RenderResources.h"

#include "engine/render/RenderTypes.h"

#include <algorithm>
#include <unordered_map>

namespace zvengine {

namespace {

struct Registry {
    std::unordered_map<uint32_t, Texture*> textures;
    std::unordered_map<uint32_t, ShaderProgram*> programs;
    std::vector<RenderResourceObserver*> observers;
    // Starts at 1 because 0 means no texture; programs start above the built-in ids, for which
    // findProgram therefore gives null.
    uint32_t nextTexture = 1;
    uint32_t nextProgram = kFirstLoadedProgram;
};

Registry& TheRegistry()
{
    // Never destroyed: textures held by static caches may go after main.
    static Registry* registry = new Registry;
    return *registry;
}

template <class Fn>
void Notify(Fn fn)
{
    // An observer may remove itself while it hears the news.
    std::vector<RenderResourceObserver*> observers = TheRegistry().observers;
    // The round runs over the copy: an observer added meanwhile waits for the next news, and one
    // removed before its turn is still called, so it must outlive the round.
    for (RenderResourceObserver* o : observers)
        fn(*o);
}

} // namespace

const Texture* RenderResources::findTexture(uint32_t id)
{
    auto& t = TheRegistry().textures;
    auto it = t.find(id);
    return it == t.end() ? nullptr : it->second;
}

const ShaderProgram* RenderResources::findProgram(uint32_t id)
{
    auto& p = TheRegistry().programs;
    auto it = p.find(id);
    return it == p.end() ? nullptr : it->second;
}

size_t RenderResources::textureCount()
{
    return TheRegistry().textures.size();
}

size_t RenderResources::programCount()
{
    return TheRegistry().programs.size();
}

void RenderResources::addObserver(RenderResourceObserver* observer)
{
    auto& o = TheRegistry().observers;
    // Null is ignored and a repeated add changes nothing, so each change is heard once per
    // observer.
    if (observer && std::find(o.begin(), o.end(), observer) == o.end())
        o.push_back(observer);
}

void RenderResources::removeObserver(RenderResourceObserver* observer)
{
    auto& o = TheRegistry().observers;
    o.erase(std::remove(o.begin(), o.end(), observer), o.end());
}

uint32_t RenderResources::addTexture(Texture* texture)
{
    Registry& r = TheRegistry();
    uint32_t id = r.nextTexture++;
    r.textures[id] = texture;
    return id;
}

void RenderResources::textureChanged(const Texture& texture)
{
    Notify([&](RenderResourceObserver& o) { o.onTextureChanged(texture); });
}

void RenderResources::removeTexture(uint32_t id)
{
    // Erased before the news goes out, so findTexture already gives null inside the callback; an
    // unknown or already removed id notifies nobody.
    if (TheRegistry().textures.erase(id))
        Notify([&](RenderResourceObserver& o) { o.onTextureRemoved(id); });
}

uint32_t RenderResources::addProgram(ShaderProgram* program)
{
    Registry& r = TheRegistry();
    uint32_t id = r.nextProgram++;
    r.programs[id] = program;
    return id;
}

void RenderResources::programChanged(const ShaderProgram& program)
{
    Notify([&](RenderResourceObserver& o) { o.onProgramChanged(program); });
}

void RenderResources::removeProgram(uint32_t id)
{
    // Same order as for textures: observers get only the id, as the program can no longer be
    // looked up.
    if (TheRegistry().programs.erase(id))
        Notify([&](RenderResourceObserver& o) { o.onProgramRemoved(id); });
}

} // namespace zvengine
