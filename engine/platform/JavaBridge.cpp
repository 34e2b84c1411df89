/*
 * Checks and routes calls in both directions between the game and its Java side, using method
 * signatures as the contract. Outgoing calls go through findStaticMethod, which parses the
 * signature and asks the subclass whether the method exists, then through callStatic, which checks
 * arguments and result around invokeStatic. Incoming calls go through callNative, which checks
 * arguments against the registered signature before running the handler. A mismatch yields an
 * empty value or false, not an exception.
 */
#include "engine/platform/JavaBridge.h"

#include "engine/platform/DesktopJavaBridge.h"

namespace zvengine {

namespace {

JavaBridge* g_pInstalledBridge = nullptr;

// Reads one type at pos and moves pos just past it; on failure pos and out are left alone. Void is
// accepted only where the caller allows it, which is the result position.
bool ParseType(const std::string& text, size_t& pos, bool allowVoid, JavaType& out)
{
    if (pos >= text.size())
        return false;
    switch (text[pos]) {
    case 'V':
        if (!allowVoid)
            return false;
        out = JavaType::Void;
        ++pos;
        return true;
    case 'Z':
        out = JavaType::Boolean;
        ++pos;
        return true;
    case 'I':
        out = JavaType::Int;
        ++pos;
        return true;
    case '[':
        if (pos + 1 < text.size() && text[pos + 1] == 'B') {
            out = JavaType::ByteArray;
            pos += 2;
            return true;
        }
        return false;
    case 'L': {
        static const std::string kString = "Ljava/lang/String;";
        // compare() clips at the end of the text, so a cut-off class name is a mismatch and not an
        // overrun.
        if (text.compare(pos, kString.size(), kString) != 0)
            return false;
        out = JavaType::String;
        pos += kString.size();
        return true;
    }
    default:
        return false;
    }
}

} // namespace

bool JavaSignature::Parse(const std::string& text, JavaSignature& out)
{
    JavaSignature sig;
    size_t pos = 0;
    if (text.empty() || text[pos++] != '(')
        return false;
    // For "(ILjava/lang/String;)V" pos goes from 1 to 2 after the int, to 20 after the
    // 18-character String type, and stops at the closing bracket.
    while (pos < text.size() && text[pos] != ')') {
        JavaType t;
        if (!ParseType(text, pos, false, t))
            return false;
        sig.params.push_back(t);
    }
    if (pos >= text.size())
        return false;
    ++pos;
    // The result type must end the text exactly, so trailing characters make the signature
    // malformed.
    if (!ParseType(text, pos, true, sig.result) || pos != text.size())
        return false;
    // Assigned only on full success, so a failed parse leaves the caller's object unchanged.
    out = std::move(sig);
    return true;
}

JavaType KindOf(const JavaValue& value)
{
    // Indexed by the variant's alternative, so this order must match the order of types in
    // JavaValue. A string is alternative 3 and maps to JavaType::String.
    static constexpr JavaType kinds[] = {JavaType::Void, JavaType::Boolean, JavaType::Int, JavaType::String,
                                         JavaType::ByteArray};
    return kinds[value.index()];
}

bool JavaSignature::Accepts(const JavaArgs& args) const
{
    if (args.size() != params.size())
        return false;
    for (size_t i = 0; i < args.size(); ++i)
        if (KindOf(args[i]) != params[i])
            return false;
    return true;
}

JavaBridge* JavaBridge::Instance()
{
    if (g_pInstalledBridge)
        return g_pInstalledBridge;
    static DesktopJavaBridge* s_pDesktop = new DesktopJavaBridge();
    return s_pDesktop;
}

void JavaBridge::SetInstance(JavaBridge* bridge)
{
    g_pInstalledBridge = bridge;
}

JavaMethod JavaBridge::findStaticMethod(const std::string& className, const std::string& name,
                                        const std::string& signature)
{
    JavaMethod m;
    m.className = className;
    m.name = name;
    m.signature = signature;
    // Parsing comes first, so the subclass is never asked about a malformed signature, and parsed
    // is filled in before any call uses it.
    m.exists = JavaSignature::Parse(signature, m.parsed) && hasStaticMethod(className, name, signature);
    return m;
}

JavaValue JavaBridge::callStatic(const JavaMethod& method, const JavaArgs& args)
{
    if (!method.found() || !method.parsed.Accepts(args))
        return {};
    JavaValue result = invokeStatic(method, args);
    // A result of the wrong kind is dropped, so a caller sees either the promised kind or an empty
    // value.
    if (method.parsed.result == JavaType::Void || KindOf(result) != method.parsed.result)
        return {};
    return result;
}

JavaValue JavaBridge::callStatic(const std::string& className, const std::string& name,
                                 const std::string& signature, const JavaArgs& args)
{
    return callStatic(findStaticMethod(className, name, signature), args);
}

bool JavaBridge::registerNative(const std::string& name, const std::string& signature, NativeHandler handler)
{
    JavaSignature sig;
    // Handlers return nothing, so only signatures with a void result can be registered. A refused
    // registration leaves an earlier one under the same name in place.
    if (!handler || !JavaSignature::Parse(signature, sig) || sig.result != JavaType::Void)
        return false;
    m_Natives[name] = Native{std::move(sig), std::move(handler)};
    return true;
}

void JavaBridge::unregisterNative(const std::string& name)
{
    m_Natives.erase(name);
}

bool JavaBridge::hasNative(const std::string& name) const
{
    return m_Natives.count(name) != 0;
}

bool JavaBridge::callNative(const std::string& name, const JavaArgs& args)
{
    auto it = m_Natives.find(name);
    if (it == m_Natives.end() || !it->second.signature.Accepts(args))
        return false;
    // A copy, so a handler may re-register or unregister itself.
    NativeHandler handler = it->second.handler;
    handler(args);
    return true;
}

} // namespace zvengine
