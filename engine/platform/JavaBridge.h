#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace zvengine {

// One value crossing the bridge to the app's Java side: nothing (a void
// result), a Java boolean, int, String or byte[].
using JavaValue = std::variant<std::monostate, bool, int32_t, std::string, std::vector<uint8_t>>;
using JavaArgs = std::vector<JavaValue>;

// The kinds a method signature may name. Only those the game passes are
// understood; a signature with any other kind is refused as malformed.
enum class JavaType : uint8_t { Void, Boolean, Int, String, ByteArray };

// A parsed method signature such as "(Ljava/lang/String;I)V".
struct JavaSignature {
    std::vector<JavaType> params;
    JavaType result = JavaType::Void;

    // False for malformed text or kinds outside JavaType.
    static bool Parse(const std::string& text, JavaSignature& out);
    // True when args match params in count and kind.
    bool Accepts(const JavaArgs& args) const;
};

JavaType KindOf(const JavaValue& value);

// The result of looking up a static method: found() is false when the Java
// side lacks the method (or the signature is malformed), and a call through
// it then does nothing.
struct JavaMethod {
    std::string className;
    std::string name;
    std::string signature;
    JavaSignature parsed;
    bool exists = false;

    bool found() const { return exists; }
};

// The bridge to the app's Java side: static methods are looked up by class,
// name and signature and called with arguments in signature order; the Java
// side calls back through native entry points that the game registers.
// Everything here runs on the main thread; an implementation whose Java side
// answers from another thread posts the answer through MainQueue.
class JavaBridge {
public:
    using NativeHandler = std::function<void(const JavaArgs&)>;

    virtual ~JavaBridge() = default;

    // The installed bridge; a desktop bridge when none was installed.
    static JavaBridge* Instance();
    // Installs a bridge (not owned; null restores the default).
    static void SetInstance(JavaBridge* bridge);

    JavaMethod findStaticMethod(const std::string& className, const std::string& name,
                                const std::string& signature);

    // Calls a found method. The result is empty for a missing method, for
    // arguments that do not match its signature and for a void method.
    JavaValue callStatic(const JavaMethod& method, const JavaArgs& args);

    // Looks the method up and calls it: the usual one-shot form.
    JavaValue callStatic(const std::string& className, const std::string& name,
                         const std::string& signature, const JavaArgs& args);

    // Native entry points, by name and signature. A second registration of a
    // name replaces the first. False for a malformed signature.
    bool registerNative(const std::string& name, const std::string& signature, NativeHandler handler);
    void unregisterNative(const std::string& name);
    bool hasNative(const std::string& name) const;

    // What the Java side does to call the game back: runs the handler when the
    // name is registered and args match its signature; false otherwise (the
    // call is dropped).
    bool callNative(const std::string& name, const JavaArgs& args);

protected:
    // Whether the Java side has this static method.
    virtual bool hasStaticMethod(const std::string& className, const std::string& name,
                                 const std::string& signature) = 0;
    // Runs a method that exists, with arguments already checked against its
    // signature. Returns a value of the signature's result kind (or empty).
    virtual JavaValue invokeStatic(const JavaMethod& method, const JavaArgs& args) = 0;

private:
    struct Native {
        JavaSignature signature;
        NativeHandler handler;
    };
    std::map<std::string, Native> m_Natives;
};

// The native entry points the game offers its Java side.
namespace javanative {
// account, nickname, head, channel value, login type
inline constexpr const char* kOnLogin = "onLogin";
inline constexpr const char* kOnLoginSig = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;II)V";
// verification code, server index, host, port
inline constexpr const char* kOnVerifyLogin = "onVerifyLogin";
inline constexpr const char* kOnVerifyLoginSig = "(Ljava/lang/String;ILjava/lang/String;I)V";
// kind, value
inline constexpr const char* kOnGuangGaoBack = "onGuangGaoBack";
inline constexpr const char* kOnGuangGaoBackSig = "(II)V";
inline constexpr const char* kOnUpdateGame = "onUpdateGame";
inline constexpr const char* kOnUpdateGameSig = "()V";
// login-button layout (10 bytes are read), package name
inline constexpr const char* kGetPlatformInfo = "GetPlatformInfo";
inline constexpr const char* kGetPlatformInfoSig = "([BLjava/lang/String;)V";
inline constexpr const char* kSaveSoVersionOk = "saveApplicationSOVersionOK";
inline constexpr const char* kSaveSoVersionOkSig = "()V";
} // namespace javanative

} // namespace zvengine
