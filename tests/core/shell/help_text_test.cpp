#include "core/shell/help_text.h"

#include <gtest/gtest.h>

namespace {

std::string SpanText(const HelpText& page, const HelpSpan& span) {
    // Characters to bytes: the tests' texts beside the spans are ASCII but for the marked cases.
    std::size_t byte = 0, character = 0, start = 0;
    for (; byte <= page.text.size(); ++byte) {
        if (byte == page.text.size() || (static_cast<unsigned char>(page.text[byte]) & 0xC0) != 0x80) {
            if (character == span.start)
                start = byte;
            if (character == span.start + span.length)
                return page.text.substr(start, byte - start);
            ++character;
        }
    }
    return "<out of range>";
}

} // namespace

TEST(HelpText, BlocksListsAndTablesBecomeLinesAndParagraphs) {
    struct Case {
        const char* html;
        const char* text;
    } cases[] = {
        {"<p>One\n  two</p><p>three</p>", "One two\n\nthree"},
        {"<h2>Keys</h2>\n<p>Press it.</p>", "Keys\n\nPress it."},
        {"<ol>\n<li>First\nstep.</li>\n<li>Second.</li>\n</ol><p>After</p>",
         "1. First step.\n2. Second.\n\nAfter"},
        {"<ul><li>a</li><li>b</li></ul>", "\xE2\x80\xA2 a\n\xE2\x80\xA2 b"},
        {"<table>\n<tr><td><kbd>F5</kbd>, <kbd>Ctrl</kbd>+<kbd>N</kbd></td><td>Compare</td></tr>\n"
         "<tr><td>F1</td><td>This page</td></tr>\n</table>",
         "F5, Ctrl+N: Compare\nF1: This page"},
        {"<p>a<br>b</p>", "a\nb"},
        {"<p>&lt;b&gt; &amp; &#62; &#x3C; &eacute; &</p>", "<b> & > < &eacute; &"},
        {"<p>caf&#233;</p>", "caf\xC3\xA9"},
        {"<head><title>T</title><style>p { x: y; }</style></head><body><!-- note --><p>Body</p></body>",
         "Body"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpTextFromPage(c.html).text, c.text) << c.html;
}

TEST(HelpText, HeadingsStrongCodeAndLinksAreMarkedWhereTheirTextIs) {
    const HelpText page = HelpTextFromPage(
        "<html><head><title>Quendril &amp; Help</title></head><body><h1>Quendril Help</h1>\n"
        "<p>Pick the <b>Source path</b>, type <code>*.txt</code>; see <a href=\"#keys\">the keys</a>.</p>\n"
        "<h2 id=\"keys\">Keys</h2><p>caf\xC3\xA9 <b>n\xC3\xA4me</b></p><p><a>no "
        "target</a></p></body></html>");
    EXPECT_EQ(page.title, "Quendril & Help");
    EXPECT_EQ(page.text,
              "Quendril Help\n\nPick the Source path, type *.txt; see the keys.\n\nKeys\n\ncaf\xC3\xA9 "
              "n\xC3\xA4me\n\nno target");
    struct Expected {
        HelpSpanKind kind;
        const char* text;
        int level;
        const char* target;
    } expected[] = {
        {HelpSpanKind::Heading, "Quendril Help", 1, ""},
        {HelpSpanKind::Strong, "Source path", 0, ""},
        {HelpSpanKind::Code, "*.txt", 0, ""},
        {HelpSpanKind::Link, "the keys", 0, "#keys"},
        {HelpSpanKind::Heading, "Keys", 2, ""},
        {HelpSpanKind::Strong, "n\xC3\xA4me", 0, ""},
    };
    ASSERT_EQ(page.spans.size(), std::size(expected));
    for (std::size_t i = 0; i < page.spans.size(); ++i) {
        EXPECT_EQ(page.spans[i].kind, expected[i].kind) << i;
        EXPECT_EQ(SpanText(page, page.spans[i]), expected[i].text) << i;
        EXPECT_EQ(page.spans[i].level, expected[i].level) << i;
        EXPECT_EQ(page.spans[i].target, expected[i].target) << i;
    }
}

TEST(HelpText, BrokenMarkupEndsTheTextWithoutLosingWhatCameBefore) {
    for (const char* html : {"<p>Kept</p><p", "<p>Kept</p><style>never closed", "<p>Kept</p><!-- open",
                             "<p>Kept<b>", "<p>Kept</b></i>"}) {
        const HelpText page = HelpTextFromPage(html);
        EXPECT_EQ(page.text, "Kept") << html;
        EXPECT_TRUE(page.spans.empty()) << html;
    }
}
