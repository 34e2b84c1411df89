/*
 * Tests the bridge between the game and the Java side: parsing of method signatures, a recording
 * bridge for tests and a desktop bridge standing in for a phone. Calls go out by class, name and
 * signature, with arguments checked against the signature. Answers come back through native
 * entries registered beforehand. The recording bridge can answer inside the call, while the
 * desktop bridge posts its answers to a MainQueue, so they arrive when the queue is drained.
 */
#include "engine/platform/DesktopJavaBridge.h"
#include "engine/platform/MainQueue.h"
#include "engine/platform/RecordingJavaBridge.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using zvengine::DesktopJavaBridge;
using zvengine::JavaArgs;
using zvengine::JavaSignature;
using zvengine::JavaType;
using zvengine::JavaValue;
using zvengine::MainQueue;
using zvengine::RecordingJavaBridge;
namespace jn = zvengine::javanative;

namespace {

const char* kClass = "org/zuva/tanks/ZVDeviceBridge";
const std::string kS = "Ljava/lang/String;";
// Eleven parameters: eight strings, a boolean, a string and an int. An argument list must match
// this count and order or the call is dropped.
const std::string kInitSig = "(" + kS + kS + kS + kS + kS + kS + kS + kS + "Z" + kS + "I)V";

// Gives a marker for values of another kind instead of throwing as std::get would, so a wrong kind
// shows up as a failed comparison.
std::string Text(const JavaValue& v)
{
    const auto* s = std::get_if<std::string>(&v);
    return s ? *s : "<not text>";
}

} // namespace

// The signature must be used up exactly: a missing bracket, a missing ';' or anything after the
// result refuses it. An array is taken for bytes but not for ints.
TEST(JavaSignature, ParsesTheKindsTheGamePassesAndRefusesOthers)
{
    struct Case {
        const char* text;
        bool ok;
        std::vector<JavaType> params;
        JavaType result;
    } cases[] = {
        {"()V", true, {}, JavaType::Void},
        {"(I)V", true, {JavaType::Int}, JavaType::Void},
        {"(III)V", true, {JavaType::Int, JavaType::Int, JavaType::Int}, JavaType::Void},
        {"()Ljava/lang/String;", true, {}, JavaType::String},
        {"([BLjava/lang/String;)V", true, {JavaType::ByteArray, JavaType::String}, JavaType::Void},
        {"(ZI)Z", true, {JavaType::Boolean, JavaType::Int}, JavaType::Boolean},
        {"", false, {}, JavaType::Void},
        {"I)V", false, {}, JavaType::Void},
        {"(I", false, {}, JavaType::Void},
        {"(V)V", false, {}, JavaType::Void},          // void is no parameter
        {"(J)V", false, {}, JavaType::Void},          // long is not passed by the game
        {"(Ljava/lang/Object;)V", false, {}, JavaType::Void},
        {"(Ljava/lang/String)V", false, {}, JavaType::Void}, // missing ';'
        {"()VV", false, {}, JavaType::Void},
        {"([I)V", false, {}, JavaType::Void},
    };
    for (const Case& c : cases) {
        // A new object for each case, so no parameters carry over. After a refusal its content is
        // not looked at.
        JavaSignature sig;
        ASSERT_EQ(JavaSignature::Parse(c.text, sig), c.ok) << c.text;
        if (!c.ok)
            continue;
        EXPECT_EQ(sig.params, c.params) << c.text;
        EXPECT_EQ(sig.result, c.result) << c.text;
    }
}

// Seven static calls are made and three are recorded. The others fail on a missing method, a wrong
// argument count (twice) or an unknown class, and leave no trace in calls().
TEST(RecordingJavaBridge, RecordsCallsWithTheirSignaturesAndSkipsMissingMethods)
{
    RecordingJavaBridge bridge;
    bridge.addMethod(kClass, "Init", kInitSig);
    bridge.addMethod(kClass, "MibLogin", "()V");
    bridge.addMethod(kClass, "getLocalMacAddress", "()" + kS,
                     [](const JavaArgs&) -> JavaValue { return std::string("aa:bb"); });

    JavaArgs init = {std::string("pid"), std::string("pkey"), std::string("did"), std::string("dkey"),
                     std::string("kid"), std::string("kkey"), std::string("hid"), std::string("hkey"),
                     true, std::string("verify.example"), int32_t(7001)};
    bridge.callStatic(kClass, "Init", kInitSig, init);

    // The (I)V login variant is missing, so the caller falls back to ()V.
    zvengine::JavaMethod withIndex = bridge.findStaticMethod(kClass, "MibLogin", "(I)V");
    EXPECT_FALSE(withIndex.found());
    // Calling through a method that was not found does nothing and yields the empty value, so
    // callers need not check first.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(bridge.callStatic(withIndex, {int32_t(2)})));
    bridge.callStatic(kClass, "MibLogin", "()V", {});

    EXPECT_EQ(Text(bridge.callStatic(kClass, "getLocalMacAddress", "()" + kS, {})), "aa:bb");

    // Arguments that do not match the signature never reach the Java side.
    bridge.callStatic(kClass, "Init", kInitSig, {std::string("only one")});
    bridge.callStatic(kClass, "MibLogin", "()V", {int32_t(1)});
    // Nor does a method of another class.
    bridge.callStatic("other/Bridge", "MibLogin", "()V", {});

    const auto& calls = bridge.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].className, kClass);
    EXPECT_EQ(calls[0].name, "Init");
    EXPECT_EQ(calls[0].signature, kInitSig);
    EXPECT_EQ(calls[0].args, init);
    EXPECT_EQ(calls[1].name, "MibLogin");
    EXPECT_EQ(calls[1].signature, "()V");
    EXPECT_TRUE(calls[1].args.empty());
    EXPECT_EQ(calls[2].name, "getLocalMacAddress");

    ASSERT_GE(bridge.lookups().size(), 2u);
    // Index 1, because the Init call by name made the first lookup. Failed lookups are listed too,
    // unlike failed calls.
    EXPECT_EQ(bridge.lookups()[1].signature, "(I)V");
    EXPECT_FALSE(bridge.lookups()[1].found);
}

TEST(RecordingJavaBridge, InvokesARegisteredNativeWithItsArguments)
{
    // Covers the way back, from Java into the game, both called directly by the test and from
    // inside a Java method.
    RecordingJavaBridge bridge;
    std::vector<JavaArgs> logins;
    ASSERT_TRUE(bridge.registerNative(jn::kOnLogin, jn::kOnLoginSig,
                                      [&](const JavaArgs& args) { logins.push_back(args); }));
    // A Java side that answers a login at once.
    bridge.addMethod(kClass, "PavoLogin", "(I)V", [&](const JavaArgs& args) -> JavaValue {
        // Runs while callStatic is still on the stack, so the login handler is entered before
        // PavoLogin returns. The last argument passes on the index from the call, which is how the
        // 9 ends up in logins[1][4].
        bridge.callNative(jn::kOnLogin, {std::string("acc"), std::string("nick"), std::string("head"),
                                         int32_t(3), std::get<int32_t>(args[0])});
        return {};
    });

    JavaArgs direct = {std::string("guest-1"), std::string(""), std::string("http://h/i.png"), int32_t(1),
                       int32_t(4)};
    EXPECT_TRUE(bridge.callNative(jn::kOnLogin, direct));
    bridge.callStatic(kClass, "PavoLogin", "(I)V", {int32_t(9)});

    // Wrong kinds, a wrong count or an unknown entry are dropped.
    EXPECT_FALSE(bridge.callNative(jn::kOnLogin, {int32_t(1), std::string("x"), std::string("y"), int32_t(1),
                                                  int32_t(1)}));
    // Checked against the registered signature before the handler runs, so handlers can use
    // std::get on their arguments without testing the kind.
    EXPECT_FALSE(bridge.callNative(jn::kOnLogin, {std::string("acc")}));
    EXPECT_FALSE(bridge.callNative(jn::kOnGuangGaoBack, {int32_t(1), int32_t(5)}));

    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[0], direct);
    EXPECT_EQ(Text(logins[1][0]), "acc");
    EXPECT_EQ(std::get<int32_t>(logins[1][4]), 9);

    // An unknown kind is refused, and so is a result other than void: a native handler returns
    // nothing.
    EXPECT_FALSE(bridge.registerNative("bad", "(Q)V", [](const JavaArgs&) {}));
    EXPECT_FALSE(bridge.registerNative("bad", "()I", [](const JavaArgs&) {}));
    // Once removed, the entry refuses even arguments that were accepted before.
    bridge.unregisterNative(jn::kOnLogin);
    EXPECT_FALSE(bridge.callNative(jn::kOnLogin, direct));
}

TEST(DesktopJavaBridge, AnswersAsAPhoneWithoutChannelSdksOnTheNextFrame)
{
    MainQueue queue;
    char* logText = nullptr;
    size_t logLen = 0;
    // The stream keeps its text in memory. logText and logLen are valid only after a flush or
    // close, and the buffer must be freed by the test.
    FILE* log = open_memstream(&logText, &logLen);
    DesktopJavaBridge::Options opt;
    opt.queue = &queue;
    opt.log = log;
    opt.account = "desk-acc";
    int restarts = 0;
    opt.restart = [&] { ++restarts; };
    DesktopJavaBridge bridge(opt);

    std::vector<std::pair<std::string, JavaArgs>> natives;
    struct Entry {
        const char* name;
        const char* sig;
    } entries[] = {{jn::kOnLogin, jn::kOnLoginSig},
                   {jn::kGetPlatformInfo, jn::kGetPlatformInfoSig},
                   {jn::kSaveSoVersionOk, jn::kSaveSoVersionOkSig}};
    // The handlers share one list, so the order of answers across entries can be checked. Each
    // keeps its own copy of the entry name.
    for (const Entry& e : entries)
        bridge.registerNative(e.name, e.sig,
                              [&natives, name = std::string(e.name)](const JavaArgs& a) { natives.push_back({name, a}); });

    const char* cls = DesktopJavaBridge::kBridgeClass;
    bridge.start();
    bridge.callStatic(cls, "Init", kInitSig,
                      {std::string("pid"), std::string("SECRET-KEY-1"), std::string("d"), std::string("k"),
                       std::string("k"), std::string("k"), std::string("h"), std::string("k"), false,
                       std::string("v"), int32_t(1)});
    bridge.callStatic(cls, "PavoLogin", "(I)V", {int32_t(0)});
    bridge.callStatic(cls, "MibLogin", "(I)V", {int32_t(2)});
    bridge.callStatic(cls, "saveApplicationSOVersion", "(" + kS + ")V", {std::string("10037")});
    bridge.callStatic(cls, "doRestratApplication", "()V", {});
    EXPECT_EQ(Text(bridge.callStatic(cls, "getLocalMacAddress", "()" + kS, {})), "02:00:00:00:00:00");
    // The desktop bridge also reports unknown methods and classes as not found, so the game's
    // fallbacks work on it as on a phone.
    EXPECT_FALSE(bridge.findStaticMethod(cls, "NoSuchMethod", "()V").found());
    EXPECT_FALSE(bridge.findStaticMethod("some/Other", "MibLogin", "()V").found());
    // The restart callback runs within the call itself, without waiting for the drain that the
    // native answers need.
    EXPECT_EQ(restarts, 1);

    // Answers come in a later frame, never inside the call.
    EXPECT_TRUE(natives.empty());
    queue.drain();
    // The two login calls above lead to a single login answer, so with the platform info and the
    // saved version there are three.
    ASSERT_EQ(natives.size(), 3u);
    EXPECT_EQ(natives[0].first, jn::kGetPlatformInfo);
    // The platform info is a byte array of ten zeros.
    EXPECT_EQ(std::get<std::vector<uint8_t>>(natives[0].second[0]), std::vector<uint8_t>(10, 0));
    EXPECT_EQ(natives[1].first, jn::kOnLogin);
    EXPECT_EQ(natives[1].second,
              (JavaArgs{std::string("desk-acc"), std::string(), std::string(), int32_t(1), int32_t(1)}));
    EXPECT_EQ(natives[2].first, jn::kSaveSoVersionOk);

    // Must come before the text is read: closing writes out what is buffered and sets the final
    // pointer and length.
    std::fclose(log);
    std::string text(logText, logLen);
    std::free(logText);
    EXPECT_NE(text.find("java: Init"), std::string::npos) << text;
    EXPECT_NE(text.find("java: PavoLogin(I)V (0)"), std::string::npos) << text;
    // The log names the Init call but must not show the key passed to it, so this looks for the
    // key's absence.
    EXPECT_EQ(text.find("SECRET-KEY-1"), std::string::npos) << text;
}

// The answer is still in the queue when the bridge is destroyed. The queued task runs and is
// counted by drain, but must notice that the bridge is gone and not call the handler.
TEST(DesktopJavaBridge, DropsAnswersQueuedWhenItIsGone)
{
    MainQueue queue;
    DesktopJavaBridge::Options opt;
    // The queue is declared outside the inner scope, so it outlives the bridge that posts to it.
    opt.queue = &queue;
    opt.log = nullptr;
    int answers = 0;
    {
        DesktopJavaBridge bridge(opt);
        bridge.registerNative(jn::kOnLogin, jn::kOnLoginSig, [&](const JavaArgs&) { ++answers; });
        bridge.callStatic(DesktopJavaBridge::kBridgeClass, "MibLogin", "()V", {});
    }
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(answers, 0);
}
