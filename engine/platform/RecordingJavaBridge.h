#pragma once

#include "engine/platform/JavaBridge.h"

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace zvengine {

// A scripted Java side for tests: it has only the methods a test declares,
// records every lookup and call with its signature and arguments, and can
// call the game back through the registered native entry points.
class RecordingJavaBridge : public JavaBridge {
public:
    using Answer = std::function<JavaValue(const JavaArgs&)>;

    struct Lookup {
        std::string className;
        std::string name;
        std::string signature;
        bool found = false;
    };
    struct Call {
        std::string className;
        std::string name;
        std::string signature;
        JavaArgs args;
    };

    // Declares a method of the Java side; answer (optional) gives its result
    // and may call natives back, as a Java side answering at once would.
    void addMethod(const std::string& className, const std::string& name, const std::string& signature,
                   Answer answer = {});
    void removeMethod(const std::string& className, const std::string& name, const std::string& signature);

    const std::vector<Lookup>& lookups() const { return m_Lookups; }
    const std::vector<Call>& calls() const { return m_Calls; }
    // The calls of one method name, in order.
    std::vector<Call> callsOf(const std::string& name) const;
    void clear();

protected:
    bool hasStaticMethod(const std::string& className, const std::string& name,
                         const std::string& signature) override;
    JavaValue invokeStatic(const JavaMethod& method, const JavaArgs& args) override;

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    std::map<Key, Answer> m_Methods;
    std::vector<Lookup> m_Lookups;
    std::vector<Call> m_Calls;
};

} // namespace zvengine
