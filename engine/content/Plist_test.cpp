/*
 * Checks that plist text becomes a tree of typed values, and that bad input is dropped or refused
 * with a logged error. One document covers the value types and the accessors' fallbacks, a second
 * mixes bad entries with good ones, a set of broken documents must be refused whole, and a table
 * drives the geometry string parsers. The log error count is shared, so it is reset before a parse
 * whose errors are to be counted.
 */
#include "engine/content/Plist.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"

namespace eng {
namespace {

TEST(Plist, ReadsEveryValueTypeInOrder) {
    const char* text = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>name</key><string>hero</string>
  <key>count</key><integer>-42</integer>
  <key>scale</key><real>0.25</real>
  <key>yes</key><true/>
  <key>no</key><false/>
  <key>when</key><date>2014-01-01T00:00:00Z</date>
  <key>blob</key><data>AAEC</data>
  <key>list</key><array><integer>1</integer><string>two</string><dict><key>k</key><real>3</real></dict></array>
  <key>empty</key><string></string>
  <key>count</key><integer>7</integer>
</dict></plist>)";
    PlistValue v;
    ASSERT_TRUE(parsePlist(text, "t", v));
    ASSERT_TRUE(v.isDict());
    EXPECT_EQ(v.size(), 9u);  // the repeated "count" replaced the first
    EXPECT_EQ(v.keyAt(0), "name");
    EXPECT_EQ(v["name"].asString(), "hero");
    EXPECT_EQ(v["count"].asInt(), 7);
    EXPECT_DOUBLE_EQ(v["scale"].asReal(), 0.25);
    EXPECT_TRUE(v["yes"].asBool());
    // The fallback is true here, so getting false shows that the stored value was read and not the
    // default.
    EXPECT_FALSE(v["no"].asBool(true));
    EXPECT_EQ(v["when"].type(), PlistValue::Type::Date);
    EXPECT_EQ(v["when"].asString(), "2014-01-01T00:00:00Z");
    EXPECT_EQ(v["blob"].asString(), "AAEC");
    EXPECT_EQ(v["empty"].asString("x"), "");
    const PlistValue& list = v["list"];
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.at(0).asInt(), 1);
    EXPECT_EQ(list.at(1).asString(), "two");
    EXPECT_FLOAT_EQ(list.at(2)["k"].asFloat(), 3.0f);
    EXPECT_TRUE(list.at(9).isNull());
    // Looking up a missing key yields a null value that can itself be indexed, so a chain of
    // lookups needs no check at each step.
    EXPECT_TRUE(v["missing"]["deeper"].isNull());
    EXPECT_EQ(v["missing"].asInt(5), 5);
    // Numbers convert both ways; numeric strings too.
    EXPECT_DOUBLE_EQ(v["count"].asReal(), 7.0);
    EXPECT_EQ(PlistValue::makeString(" 12 ").asInt(), 12);
    EXPECT_EQ(PlistValue::makeString("abc").asInt(-1), -1);
}

TEST(Plist, MalformedEntriesAreSkippedAndLogged) {
    resetLogErrorCount();
    const char* text = R"(<plist><dict>
      <key>a</key><integer>12x</integer>
      <key>b</key><real>nan</real>
      <key>c</key><real>1e999</real>
      <key>d</key>
      <key>e</key><integer>3</integer>
      <string>orphan</string>
      <key>f</key><wobble/>
      <key>g</key><integer>2.9</integer>
    </dict></plist>)";
    PlistValue v;
    ASSERT_TRUE(parsePlist(text, "bad", v));
    EXPECT_FALSE(v.contains("a"));
    EXPECT_FALSE(v.contains("b"));
    EXPECT_FALSE(v.contains("c"));
    EXPECT_FALSE(v.contains("d"));
    EXPECT_FALSE(v.contains("f"));
    EXPECT_EQ(v["e"].asInt(), 3);
    // A fraction in an integer element is cut to a whole number, 2.9 to 2, and not rejected like
    // 12x.
    EXPECT_EQ(v["g"].asInt(), 2);
    EXPECT_EQ(v.size(), 2u);
    // One error each for a, b, c, the valueless d, the orphan string and the unknown element of f
    // makes six; the bound leaves room for further messages.
    EXPECT_GE(logErrorCount(), 6);
}

TEST(Plist, HostileDocumentsFailCleanly) {
    std::string deep = "<plist>";
    // Thousands of nested, unclosed arrays must end in a failed parse and not in an exhausted
    // stack.
    for (int i = 0; i < 5000; ++i) deep += "<array>";
    const std::string cases[] = {"", "   ", "<plist>", "<plist></plist>", "<plist><dict><key>a</key>",
                                 "not xml at all", "<plist><dict>\xff\xfe</dict></plist>", deep};
    for (const std::string& c : cases) {
        resetLogErrorCount();
        // Starts as a dictionary so that the null check below proves a failed parse clears what
        // the caller passed in.
        PlistValue v = PlistValue::makeDict();
        EXPECT_FALSE(parsePlist(c, "hostile", v)) << c.substr(0, 40);
        EXPECT_TRUE(v.isNull());
        EXPECT_GE(logErrorCount(), 1);
    }
    PlistValue v;
    EXPECT_FALSE(loadPlistFile("no/such/file.plist", v));
}

TEST(Plist, GeometryStrings) {
    struct Case {
        const char* text;
        bool point, rect;
        Rect want;  // point/size cases use origin
    };
    const Case cases[] = {
        {"{1,2}", true, false, {1, 2, 0, 0}},
        {" { -3.5 , 4e1 } ", true, false, {-3.5f, 40, 0, 0}},
        {"{{1,2},{30,40}}", false, true, {1, 2, 30, 40}},
        {"{ {0, 0}, {5.5, 6} }", false, true, {0, 0, 5.5f, 6}},
        {"{1,2", false, false, {}},
        {"{1,2}x", false, false, {}},
        {"{a,b}", false, false, {}},
        {"{nan,1}", false, false, {}},
        {"{{1,2},{3}}", false, false, {}},
        {"", false, false, {}},
        {"{{1,2},{3,4}", false, false, {}},
    };
    for (const Case& c : cases) {
        // Odd starting values show that a parser which refuses its text leaves the output as it
        // was.
        Vec2 p(99, 99);
        Rect r(9, 9, 9, 9);
        Size s(7, 7);
        EXPECT_EQ(parsePlistPoint(c.text, p), c.point) << c.text;
        // A size has the same text form as a point, so one flag serves both: "{1,2}" must read as
        // width 1 and height 2.
        EXPECT_EQ(parsePlistSize(c.text, s), c.point) << c.text;
        EXPECT_EQ(parsePlistRect(c.text, r), c.rect) << c.text;
        if (c.point) {
            EXPECT_EQ(p, c.want.origin) << c.text;
            EXPECT_EQ(s, Size(c.want.origin.x, c.want.origin.y)) << c.text;
        } else {
            EXPECT_EQ(p, Vec2(99, 99)) << c.text;
        }
        if (c.rect) EXPECT_EQ(r, c.want) << c.text;
        else EXPECT_EQ(r, Rect(9, 9, 9, 9)) << c.text;
    }
}

}  // namespace
}  // namespace eng
