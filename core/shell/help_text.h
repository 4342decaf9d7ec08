#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A part of the help text that is shown apart from the plain text around it.
enum class HelpSpanKind { Heading, Strong, Code, Link };

// Where such a part is: start and length count characters (Unicode code points), as a text control does.
struct HelpSpan {
    HelpSpanKind kind;
    std::size_t start;
    std::size_t length;
    int level = 0;      // a heading's level, 1 for the title heading
    std::string target; // a link's address
};

// The help page as plain text: paragraphs apart by an empty line, a list's items and a table's rows on a
// line each (numbered or bulleted; a row's cells apart by ": "), runs of white space as one space. The
// headings, strong and code texts and links are in the text and marked by spans. UTF-8.
struct HelpText {
    std::string title;
    std::string text;
    std::vector<HelpSpan> spans;
};

// The text of an HTML page of the help page's kind: its head, styles and scripts left out, the named and
// numbered character references read. Tags it does not know count as plain text's.
HelpText HelpTextFromPage(std::string_view html);
