/*
 * Stands in for the Java side on the desktop: calls from the game are checked against a fixed
 * method table, logged, and in a few cases answered. hasStaticMethod decides what exists and
 * invokeStatic acts on the method's name. Answers that go back through a native entry are queued
 * by Post on MainQueue, while the MAC address is simply the return value.
 */
#include "engine/platform/DesktopJavaBridge.h"

#include "engine/platform/MainQueue.h"

#include <set>
#include <utility>

namespace zvengine {

namespace {

constexpr const char* kS = "Ljava/lang/String;";

// Pairs of name and JNI signature, built once on first use. Overloads are separate pairs, so a
// lookup must match both texts exactly: "doGuangGao" is found with "(III)V" and not with "()V".
const std::set<std::pair<std::string, std::string>>& GameMethods()
{
    static const std::set<std::pair<std::string, std::string>> methods = [] {
        const std::string s = kS;
        const std::string s3 = "(" + s + s + s + ")V";
        std::set<std::pair<std::string, std::string>> m = {
            {"Init", "(" + s + s + s + s + s + s + s + s + "Z" + s + "I)V"},
            {"CreateRole", "(" + s + s + ")V"},
            {"NotifyZone", "(" + s + s + s + s + ")V"},
            {"Logout", "()V"},
            {"DaxShare", s3},
            {"PavoShare", s3},
            {"PavoFeedShare", s3},
            {"DaxFeedShare", s3},
            {"c2j_recharge", s3},
            {"doGuangGao", "(III)V"},
            {"select_landscape_protrait", "(I)V"},
            {"getLocalMacAddress", "()" + s},
            {"saveApplicationSOVersion", "(" + s + ")V"},
            {"doRestratApplication", "()V"},
        };
        // Each login exists with and without an int argument; invokeStatic looks only at the name,
        // so both forms of "MibLogin" get the same answer.
        for (const char* login : {"PavoLogin", "DaxLogin", "MibLogin", "KeltoLogin", "HovenLogin", "LumoLogin",
                                  "QuorLogin"}) {
            m.insert({login, "(I)V"});
            m.insert({login, "()V"});
        }
        return m;
    }();
    return methods;
}

} // namespace

DesktopJavaBridge::DesktopJavaBridge() : DesktopJavaBridge(Options{}) {}

DesktopJavaBridge::DesktopJavaBridge(Options options) : m_Options(std::move(options)) {}

void DesktopJavaBridge::start()
{
    // The native argument is a byte vector, so the fixed array is copied into one.
    std::vector<uint8_t> layout(m_Options.loginLayout.begin(), m_Options.loginLayout.end());
    Post(javanative::kGetPlatformInfo, {std::move(layout), m_Options.packageName});
}

bool DesktopJavaBridge::hasStaticMethod(const std::string& className, const std::string& name,
                                        const std::string& signature)
{
    return className == m_Options.className && GameMethods().count({name, signature}) != 0;
}

JavaValue DesktopJavaBridge::invokeStatic(const JavaMethod& method, const JavaArgs& args)
{
    // Logged before the name is examined, so calls that get no answer still leave a trace.
    Log(method, args);
    const std::string& name = method.name;
    if (name == "MibLogin") {
        Post(javanative::kOnLogin,
             {m_Options.account, std::string(), std::string(), int32_t(m_Options.channelValue),
              int32_t(m_Options.guestLoginType)});
    } else if (name == "saveApplicationSOVersion") {
        Post(javanative::kSaveSoVersionOk, {});
    } else if (name == "getLocalMacAddress") {
        return m_Options.macAddress;
    } else if (name == "doRestratApplication") {
        if (m_Options.restart)
            m_Options.restart();
    }
    // Reached by every method except getLocalMacAddress, including those whose answer was only
    // queued.
    return {};
}

void DesktopJavaBridge::Post(const char* native, JavaArgs args)
{
    MainQueue* queue = m_Options.queue ? m_Options.queue : MainQueue::Instance();
    // The weak pointer lets the task notice that the bridge is gone before it touches this. A
    // shared pointer would keep the count above zero and defeat the test. Name and arguments are
    // held by value because the caller's are gone by the time the task runs.
    queue->post([this, alive = std::weak_ptr<int>(m_Alive), name = std::string(native), args = std::move(args)] {
        if (alive.expired())
            return;
        if (!callNative(name, args) && m_Options.log)
            std::fprintf(m_Options.log, "java: no native entry %s for the answer\n", name.c_str());
    });
}

void DesktopJavaBridge::Log(const JavaMethod& method, const JavaArgs& args) const
{
    if (!m_Options.log)
        return;
    // Texts are SDK ids, keys and tokens: only their length is logged.
    std::string line = "java: " + method.name + method.signature + " (";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i)
            line += ", ";
        // Numbers and flags are written out: a call with the text "abc" and 5 ends in "(text[3],
        // 5)".
        const JavaValue& v = args[i];
        if (const auto* b = std::get_if<bool>(&v))
            line += *b ? "true" : "false";
        else if (const auto* n = std::get_if<int32_t>(&v))
            line += std::to_string(*n);
        else if (const auto* s = std::get_if<std::string>(&v))
            line += "text[" + std::to_string(s->size()) + "]";
        else if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&v))
            line += "bytes[" + std::to_string(bytes->size()) + "]";
    }
    line += ")\n";
    std::fputs(line.c_str(), m_Options.log);
}

} // namespace zvengine
