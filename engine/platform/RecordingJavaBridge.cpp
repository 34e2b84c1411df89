/*
 * Plays the Java side from a table of declared methods and logs what the game asks of it. The base
 * class calls hasStaticMethod during lookup and invokeStatic once the arguments have passed, and
 * both append to logs that clear() empties without touching the declared methods.
 */
#include "engine/platform/RecordingJavaBridge.h"

namespace zvengine {

void RecordingJavaBridge::addMethod(const std::string& className, const std::string& name,
                                    const std::string& signature, Answer answer)
{
    // Declaring the same class, name and signature again replaces the answer; another signature
    // makes a separate method.
    m_Methods[Key{className, name, signature}] = std::move(answer);
}

void RecordingJavaBridge::removeMethod(const std::string& className, const std::string& name,
                                       const std::string& signature)
{
    m_Methods.erase(Key{className, name, signature});
}

std::vector<RecordingJavaBridge::Call> RecordingJavaBridge::callsOf(const std::string& name) const
{
    std::vector<Call> out;
    for (const Call& c : m_Calls)
        if (c.name == name)
            out.push_back(c);
    return out;
}

void RecordingJavaBridge::clear()
{
    m_Lookups.clear();
    m_Calls.clear();
}

bool RecordingJavaBridge::hasStaticMethod(const std::string& className, const std::string& name,
                                          const std::string& signature)
{
    bool found = m_Methods.count(Key{className, name, signature}) != 0;
    // Misses are logged too, so a test can see which absent methods were tried.
    m_Lookups.push_back(Lookup{className, name, signature, found});
    return found;
}

JavaValue RecordingJavaBridge::invokeStatic(const JavaMethod& method, const JavaArgs& args)
{
    // Logged before the answer runs, so calls made from within the answer come later in the list.
    m_Calls.push_back(Call{method.className, method.name, method.signature, args});
    auto it = m_Methods.find(Key{method.className, method.name, method.signature});
    if (it == m_Methods.end() || !it->second)
        return {};
    // A copy: the answer may declare or remove methods.
    Answer answer = it->second;
    return answer(args);
}

} // namespace zvengine
