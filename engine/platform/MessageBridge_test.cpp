/*
 * Checks the exact text of messages, their delivery to the receiver, and how recorders nest and
 * limit their histories. The bridge, the audio object and the active recorder are shared by the
 * whole process, so the tests set the receiver or backend they need and leave recorders to go out
 * of scope. Texts are compared byte for byte, so key order and spacing count as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Audio.h"
#include "engine/platform/MessageBridge.h"
#include "engine/platform/Recorder.h"

namespace {

TEST(PlatformMessageBridge, EncodesCompactAsciiJson) {
    // The map sorts its keys, so "a" comes before "k" in the JSON although it is listed second
    // here. The two bytes C3 A9 are one character, U+00E9.
    const eng::MessageParams params = {{"k", "v"}, {"a", "\xC3\xA9"}};
    // Empty but not null: the params key is then written with an empty object, while nullptr
    // leaves it out.
    const eng::MessageParams none;
    const eng::MessageParams tricky = {{"q\"", "back\\slash\nline"}};
    struct Case {
        std::string name;
        const eng::MessageParams* params;
        std::string json;
    };
    // U+1F600 does not fit in 16 bits, so JSON escapes it as the pair d83d de00. In the raw
    // strings a backslash stands for itself, so "\n" there is the two-character escape.
    const std::vector<Case> cases = {
        {"quitGame", nullptr, R"({"calling_method_name":"quitGame"})"},
        {"moreGames", nullptr, R"({"calling_method_name":"moreGames"})"},
        {"\xE6\x9B\xB4\xE5\xA4\x9A\xE6\xB8\xB8\xE6\x88\x8F", nullptr,  // 更多游戏
         R"({"calling_method_name":"\u66f4\u591a\u6e38\u620f"})"},
        {"smile\xF0\x9F\x98\x80", nullptr, R"({"calling_method_name":"smile\ud83d\ude00"})"},
        {"x", &params, R"({"calling_method_name":"x","calling_method_params":{"a":"\u00e9","k":"v"}})"},
        {"x", &none, R"({"calling_method_name":"x","calling_method_params":{}})"},
        {"x", &tricky, R"({"calling_method_name":"x","calling_method_params":{"q\"":"back\\slash\nline"}})"},
    };
    for (const auto& c : cases) EXPECT_EQ(eng::encodeMessage(c.name, c.params), c.json) << c.json;
}

TEST(PlatformMessageBridge, InvalidUtf8IsLoggedAndReplaced) {
    eng::resetLogErrorCount();
    // The byte FF cannot occur in UTF-8. It alone is replaced, and the letters before it stay.
    EXPECT_EQ(eng::encodeMessage("bad\xFF", nullptr), R"({"calling_method_name":"bad\ufffd"})");
    EXPECT_EQ(eng::logErrorCount(), 1);
}

TEST(PlatformMessageBridge, SendRecordsAndDeliversNonEmptyMessages) {
    auto& bridge = eng::MessageBridge::instance();
    eng::Recorder recorder;
    // Clears whatever receiver an earlier test may have left in the shared bridge.
    bridge.setReceiver(nullptr);
    bridge.send("quitGame");  // no receiver: recorded, dropped
    std::vector<std::string> received;
    bridge.setReceiver([&](const std::string& json) { received.push_back(json); });
    // Must reach neither the recorder nor the receiver, as both lists below show.
    bridge.send("");
    const eng::MessageParams params = {{"k", "v"}};
    bridge.send("moreGames", &params);
    const std::vector<std::string> expected = {
        R"({"calling_method_name":"quitGame"})",
        R"({"calling_method_name":"moreGames","calling_method_params":{"k":"v"}})"};
    EXPECT_EQ(recorder.messages(), expected);
    EXPECT_EQ(received, std::vector<std::string>{expected[1]});

    // A receiver that answers by sending again sees its own message intact.
    received.clear();
    bridge.setReceiver([&](const std::string& json) {
        received.push_back(json);
        // The entry is added before the size is tested, so sizes 1 to 49 send again and the 50th
        // call ends the chain.
        if (received.size() < 50) eng::MessageBridge::instance().send("again");
    });
    bridge.send("first");
    EXPECT_EQ(received.size(), 50u);
    EXPECT_EQ(received[0], R"({"calling_method_name":"first"})");
    // The two messages from the first half plus the 50 of the chain.
    EXPECT_EQ(recorder.messages().size(), 52u);
    // The lambda refers to a local of this test, so it must not stay installed after the test
    // ends.
    bridge.setReceiver(nullptr);
}

// Histories are kept only while a recorder is installed; an inner recorder takes them over and
// the outer one records again when it goes.
TEST(PlatformRecorder, RecordsOnlyWhileInstalledAndNests) {
    auto& bridge = eng::MessageBridge::instance();
    auto& audio = eng::Audio::instance();
    // Effects are expected in the history even with no backend to play them.
    audio.setBackend(nullptr);
    // The test needs an empty start: a recorder left over from elsewhere would take the "unheard"
    // entries.
    ASSERT_EQ(eng::Recorder::active(), nullptr);
    bridge.send("unheard");
    audio.playEffect("music/unheard.mp3");
    {
        eng::Recorder outer;
        bridge.send("a");
        {
            eng::Recorder inner;
            EXPECT_EQ(eng::Recorder::active(), &inner);
            audio.playEffect("music/b.mp3");
            bridge.send("b");
            EXPECT_EQ(inner.effects(), std::vector<std::string>{"music/b.mp3"});
            EXPECT_EQ(inner.messages(), std::vector<std::string>{R"({"calling_method_name":"b"})"});
        }
        EXPECT_EQ(eng::Recorder::active(), &outer);
        bridge.send("c");
        // Nothing recorded by the inner recorder is passed on to the outer one, which holds just
        // what was sent before and after it.
        EXPECT_TRUE(outer.effects().empty());
        EXPECT_EQ(outer.messages(), (std::vector<std::string>{R"({"calling_method_name":"a"})",
                                                              R"({"calling_method_name":"c"})"}));
        outer.clear();
        EXPECT_TRUE(outer.messages().empty());
    }
    EXPECT_EQ(eng::Recorder::active(), nullptr);
}

// A long run keeps the start of each history and counts the rest, so its memory stays bounded.
TEST(PlatformRecorder, KeepsTheFirstEntriesAndCountsTheRest) {
    auto& bridge = eng::MessageBridge::instance();
    auto& audio = eng::Audio::instance();
    audio.setBackend(nullptr);
    eng::Recorder recorder;
    // Plays 0 to kKept + 2. Numbers up to kKept - 1 are kept, and the last three are only counted.
    for (size_t i = 0; i < eng::Recorder::kKept + 3; ++i) audio.playEffect("music/" + std::to_string(i) + ".mp3");
    bridge.send("one");
    ASSERT_EQ(recorder.effects().size(), eng::Recorder::kKept);
    EXPECT_EQ(recorder.effects().front(), "music/0.mp3");
    EXPECT_EQ(recorder.effects().back(), "music/" + std::to_string(eng::Recorder::kKept - 1) + ".mp3");
    EXPECT_EQ(recorder.effectsDropped(), 3u);
    // Each history has its own limit, so a full list of effects does not keep messages out.
    EXPECT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messagesDropped(), 0u);
    recorder.clear();
    // Clearing must reset the entries as well as the count, or this effect would be dropped or the
    // count stay at 3.
    audio.playEffect("music/again.mp3");
    EXPECT_EQ(recorder.effects(), std::vector<std::string>{"music/again.mp3"});
    EXPECT_EQ(recorder.effectsDropped(), 0u);
}

}  // namespace
