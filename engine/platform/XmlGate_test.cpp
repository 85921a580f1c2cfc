/*
 * Tests the XML gate at two levels: xmlGateCheck alone, where an empty string means the text
 * passes, and parseXml or loadXmlFile, where accepted text goes on into the real TinyXML. Many
 * inputs come in pairs that lie just inside and just outside a limit, so an off-by-one in the
 * scanner shows up. Others are texts on which a plain scan and TinyXML could disagree about where
 * markup ends. The log counter and log sink are shared by the whole process, so tests reset the
 * counter before relying on it and put the sink back afterwards.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/ScratchDir.h"
#include "engine/base/Log.h"
#include "engine/platform/XmlGate.h"

namespace {

// The number of elements open at once equals depth: nested(2) is "<a><a></a></a>".
std::string nested(int depth, const std::string& name = "a") {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<" + name + ">";
    for (int i = 0; i < depth; ++i) s += "</" + name + ">";
    return s;
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(PlatformXmlGate, Utf8IsCheckedStrictly) {
    struct Case {
        std::string bytes;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"plain", true},
        {"\xC3\xA9", true},          // é
        {"\xE4\xB8\xAD\xE6\x96\x87", true},  // 中文
        {"\xF0\x9F\x98\x80", true},  // U+1F600
        {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
        {"\xEF\xBF\xBE", true},      // U+FFFE, a noncharacter but well-formed
        {"\xC0\x80", false},         // overlong NUL
        {"\xC1\xBF", false},         // overlong
        {"\xE0\x80\xAF", false},     // overlong '/'
        {"\xF0\x8F\xBF\xBF", false}, // overlong U+FFFF
        {"\xED\xA0\x80", false},     // surrogate U+D800
        {"\xED\xBF\xBF", false},     // surrogate U+DFFF
        {"\xF4\x90\x80\x80", false}, // U+110000
        {"\xF5\x80\x80\x80", false},
        {"\xFF", false},
        {"\x80", false},             // stray continuation
        {"\xC3", false},             // truncated at the end
        {"\xE2\x82", false},
        {"\xF0\x9F\x98", false},
        {"\xE2\x82<", false},        // cut short by the next character
    };
    for (const auto& c : cases) {
        // Each sequence is tried in the middle of the text and as its end, because the two fail
        // differently. A lone C3 is followed here by '-', which is no continuation byte; in `tail`
        // there is no second byte to read at all. The comment around it keeps the bytes away from
        // the element count.
        const std::string text = "<a>x</a><!--" + c.bytes + "-->";
        const std::string tail = "<a/>" + c.bytes;  // the sequence as the very last bytes
        // PrintToString escapes the bytes, so a failure message stays readable for malformed
        // sequences.
        EXPECT_EQ(eng::xmlGateCheck(text).empty(), c.ok) << testing::PrintToString(c.bytes);
        EXPECT_EQ(eng::xmlGateCheck(tail).empty(), c.ok) << testing::PrintToString(c.bytes);
    }
}

TEST(PlatformXmlGate, SizeCapAndNulBytes) {
    eng::XmlGateLimits limits;
    limits.maxBytes = 8;
    // Exactly 8 bytes, which still passes since the cap is inclusive; the next text has 9.
    EXPECT_EQ(eng::xmlGateCheck("<a></a>x", limits), "");
    EXPECT_NE(eng::xmlGateCheck("<a></a>xy", limits), "");
    // The length 15 covers the whole literal; without it the string would end at the NUL and the
    // gate would see just "<a>".
    EXPECT_NE(eng::xmlGateCheck(std::string("<a>\0<b></b></a>", 15)), "");
}

TEST(PlatformXmlGate, DepthLimitIsExactAndCountsOnlyRealElements) {
    // The default limit is 256 open elements; the 257th start tag is the one that fails.
    EXPECT_EQ(eng::xmlGateCheck(nested(256)), "");
    EXPECT_NE(eng::xmlGateCheck(nested(257)).find("nested deeper than 256"), std::string::npos);

    eng::XmlGateLimits one;
    // With a limit of 1, a second element open at the same time is enough to fail, so pass or fail
    // tells whether the scanner counted a piece of markup as nesting.
    one.maxDepth = 1;
    struct Case {
        const char* text;
        bool ok;
    };
    // In "<b x='/>'/>" the quoted '>' does not end the tag, and the '/' before the real one means
    // no level is added. For the three stray end tags the depth stays at 0, so <a> makes 1 and <b>
    // makes 2, over the limit; counting down to -3 would have let them through.
    const Case cases[] = {
        // Markup that is not an element does not nest.
        {"<a><!-- <b><b> --></a>", true},
        {"<a><![CDATA[<b><b>]]></a>", true},
        {"<a><b/><b x='/>'/><b y=\"<c>\"/></a>", true},
        {"<?xml version=\"1.0\" encoding='UTF-8'?><!DOCTYPE a><a><?pi x?></a>", true},
        {"<a>1 &lt; 2 &amp; 3 > 2</a><b></b>", true},
        {"<a><b></b></a>", false},
        {"<a><b x=\"1\"></b></a>", false},
        {"<a><\xE4\xB8\xAD></\xE4\xB8\xAD></a>", false},  // TinyXML takes bytes >= 127 as letters
        // Stray end tags outside any element buy no credit.
        {"</a></a></a><a><b></b></a>", false},
        // TinyXML ends "<?pi" and "<!" at the first '>' and parses what follows.
        {"<?pi > <a><b> ?></b></a>", false},
        {"<!DOCTYPE a [ <!ENTITY e 'x'> ]><a><b></b></a>", false},
        {"<!x \"> <a><b></b></a> \">", false},
        {"<1 \"> <a><b></b></a> \">", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eng::xmlGateCheck(c.text, one).empty(), c.ok) << c.text;
    }
}

TEST(PlatformXmlGate, RejectsUnterminatedMarkupAndAmbiguousDeclarations) {
    // In version=">" the scan takes the quoted '>' as the end, finds no closing quote before it
    // and rejects. In the foo case the value runs up to the quote after "version=" and contains a
    // space, which is refused too.
    const char* cases[] = {
        "<a><!-- open", "<a><![CDATA[ open", "<a", "<a x=\"open>", "<a x='v'", "<a></a", "<a/><",
        "<a/><!", "<!DOCTYPE", "<?xml", "<?xml ", "<?xml version=\"1.0\" ", "<a/><?pi",
        // Read differently by TinyXML (which skips the quoted '>') and by a plain scan.
        "<?xml version=\">\" ?><a/>",
        "<?xml foo=\" version=\" ?><a></a>\" ?><a/>",
        "<?xml foo\"bar version='x'?><a/>",
    };
    for (const char* text : cases) EXPECT_NE(eng::xmlGateCheck(text), "") << text;
}

TEST(PlatformXmlGate, ParsesGoodDocuments) {
    eng::resetLogErrorCount();
    // Starts with a UTF-8 byte order mark, which the gate must accept as ordinary text before the
    // first '<'.
    const std::string text =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- tables -->\n"
        "<root n=\"1\"><item name=\"\xE4\xB8\xAD\" v='2'/><t>a &amp; b</t></root>";
    for (auto enc : {TIXML_ENCODING_UNKNOWN, TIXML_ENCODING_UTF8}) {
        auto doc = eng::parseXml(text, "good.xml", enc);
        ASSERT_NE(doc, nullptr);
        const TiXmlElement* root = doc->RootElement();
        EXPECT_STREQ(root->Value(), "root");
        const TiXmlElement* item = root->FirstChildElement("item");
        ASSERT_NE(item, nullptr);
        EXPECT_STREQ(item->Attribute("name"), "\xE4\xB8\xAD");
        EXPECT_STREQ(root->FirstChildElement("t")->GetText(), "a & b");
    }
    // The deepest nesting the gate lets through must also get through TinyXML itself.
    EXPECT_NE(eng::parseXml(nested(256), "deep.xml"), nullptr);
    EXPECT_EQ(eng::logErrorCount(), 0);
}

TEST(PlatformXmlGate, RejectionsAreLoggedWithTheSourceName) {
    std::vector<std::string> lines;
    // The sink holds a reference to `lines`, so it has to be replaced before that vector goes out
    // of scope.
    eng::setLogSink([&](eng::LogLevel level, const std::string& line) {
        if (level == eng::LogLevel::Error) lines.push_back(line);
    });
    eng::setLogEcho(false);
    // Just the last text is stopped by the gate, for its cut-off UTF-8 sequence. The others reach
    // TinyXML, because the gate asks neither for a root element nor for matching end tags.
    const char* cases[] = {"", "   ", "<!-- only a comment -->", "<?xml version=\"1.0\"?>",
                           "<a></b>", "<a>", "text only", "<a/>\xC3"};
    for (const char* text : cases) {
        lines.clear();
        EXPECT_EQ(eng::parseXml(text, "bad.xml"), nullptr) << text;
        // Exactly one line per rejection: parseXml returns right after logging a failure. An
        // ASSERT is needed because lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u) << text;
        EXPECT_NE(lines[0].find("bad.xml"), std::string::npos) << lines[0];
    }
    eng::resetLogSink();
    eng::setLogEcho(true);
}

// Shapes of known TinyXML faults, and of the over-read a fuzzer found in its text reader. Each
// must come back rejected or parsed, never crash (the sanitizer build runs this too).
TEST(PlatformXmlGate, HostileInputsDoNotReachKnownParserFaults) {
    const std::string hexDigits(5000, 'F');
    const std::string decDigits(5000, '9');
    // When mustReject is false either outcome is accepted, and the case passes by returning at
    // all.
    struct Case {
        std::string text;
        bool mustReject;
    };
    // The gate does not stop all of the rejected texts: "<a>&#x" followed by digits has no
    // unfinished tag, so TinyXML is what refuses it, for the missing end tag. The two very deep
    // texts end in the gate at the 257th open element, before the recursive parser sees them.
    const std::vector<Case> cases = {
        {std::string("<?xml><le ss=\"\xCD", 15), true},
        {"<a>\xCD", true},
        {"<a>\xEF", true},
        {"<a>\xEF\xBB", true},
        {"<a b='\xE4\xB8'/>", true},
        // Character entities with endless or missing digits, in text and in attributes.
        {"<a>&#x" + hexDigits + ";</a>", false},
        {"<a b=\"&#x" + hexDigits + ";\"/>", false},
        {"<a>&#" + decDigits + ";</a>", false},
        {"<a>&#x</a>", false},
        {"<a>&#x;</a>", false},
        {"<a b=\"&#x\"/>", false},
        {"<a b=\"&#\"/>", false},
        {"<a>&#xZZ;</a>", false},
        {"<a>&#x" + hexDigits, true},
        {"<a b=\"&#x" + hexDigits, true},
        // Declarations and "<!" cut off at the end of the input.
        {"<?xml ", true},
        {"<?xml\t\n ", true},
        {"<?xml version=\"1.0\"    ", true},
        {"<a/><?xml ", true},
        {"<a/><!", true},
        {"<a><!DOCTYPE", true},
        {"<!", true},
        {"<a>" + nested(100000, "b") + "</a>", true},
        {repeat("<a x='1'>", 100000), true},
    };
    for (const auto& c : cases) {
        auto doc = eng::parseXml(c.text, "hostile.xml");
        // A second pass with the encoding fixed, since TinyXML steps through text by whole UTF-8
        // characters in that mode and may go byte by byte otherwise.
        auto utf8 = eng::parseXml(c.text, "hostile.xml", TIXML_ENCODING_UTF8);
        if (c.mustReject) {
            // Shortened because some inputs are huge: the repeated tag alone makes 900000 bytes.
            EXPECT_EQ(doc, nullptr) << c.text.substr(0, 40);
            EXPECT_EQ(utf8, nullptr) << c.text.substr(0, 40);
        }
    }
}

TEST(PlatformXmlGate, LoadsFilesThroughFileUtils) {
    namespace fs = std::filesystem;
    eng::ScratchDir scratch("kwafe-xml");
    const fs::path file = scratch / "list.xml";
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the load.
    std::ofstream(file) << "<list><m id=\"3\"/></list>";
    auto doc = eng::loadXmlFile(file.string(), TIXML_ENCODING_UTF8);
    ASSERT_NE(doc, nullptr);
    EXPECT_STREQ(doc->RootElement()->FirstChildElement()->Attribute("id"), "3");
    fs::remove(file);
    // Reset just before the failing load, so the error counted below comes from the missing file.
    eng::resetLogErrorCount();
    EXPECT_EQ(eng::loadXmlFile(file.string()), nullptr);
    EXPECT_GE(eng::logErrorCount(), 1);
}

}  // namespace
