#include "core/shell/help_text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::size_t CodePoints(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The text a character reference stands for, or none when it is not one this reads.
std::optional<std::string> Reference(std::string_view name) {
    std::string text;
    if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string digits(name.substr(hex ? 2 : 1));
        if (digits.empty() || digits.size() > 8)
            return std::nullopt;
        char* end = nullptr;
        const unsigned long code = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
        if (*end)
            return std::nullopt;
        AppendUtf8(text, static_cast<std::uint32_t>(code));
        return text;
    }
    static const std::pair<std::string_view, std::string_view> kNamed[] = {{"amp", "&"},
                                                                           {"lt", "<"},
                                                                           {"gt", ">"},
                                                                           {"quot", "\""},
                                                                           {"apos", "'"},
                                                                           {"nbsp", "\xC2\xA0"},
                                                                           {"copy", "\xC2\xA9"},
                                                                           {"hellip", "\xE2\x80\xA6"},
                                                                           {"ndash", "\xE2\x80\x93"},
                                                                           {"mdash", "\xE2\x80\x94"}};
    for (const auto& [known, value] : kNamed)
        if (name == known)
            return std::string(value);
    return std::nullopt;
}

// One tag: its lower-case name, whether it closes, and its attributes' text.
struct Tag {
    std::string name;
    bool closing = false;
    std::string_view attributes;
};

Tag ReadTag(std::string_view inside) {
    Tag tag;
    std::size_t at = 0;
    if (at < inside.size() && inside[at] == '/') {
        tag.closing = true;
        ++at;
    }
    const std::size_t nameEnd = std::min(inside.find_first_of(" \t\r\n/", at), inside.size());
    tag.name = Lower(inside.substr(at, nameEnd - at));
    tag.attributes = inside.substr(nameEnd);
    return tag;
}

// The value of an attribute in a tag's attribute text, quoted or not.
std::string Attribute(std::string_view attributes, std::string_view name) {
    const std::string lower = Lower(attributes);
    for (std::size_t at = lower.find(name); at != std::string::npos; at = lower.find(name, at + 1)) {
        if (at > 0 && !std::isspace(static_cast<unsigned char>(lower[at - 1])))
            continue;
        std::size_t next = at + name.size();
        while (next < lower.size() && std::isspace(static_cast<unsigned char>(lower[next])))
            ++next;
        if (next >= lower.size() || lower[next] != '=')
            continue;
        ++next;
        while (next < lower.size() && std::isspace(static_cast<unsigned char>(lower[next])))
            ++next;
        if (next < lower.size() && (lower[next] == '"' || lower[next] == '\'')) {
            const std::size_t close = attributes.find(lower[next], next + 1);
            return std::string(attributes.substr(
                next + 1, close == std::string_view::npos ? std::string_view::npos : close - next - 1));
        }
        const std::size_t end = std::min(lower.find_first_of(" \t\r\n>", next), lower.size());
        return std::string(attributes.substr(next, end - next));
    }
    return {};
}

class PageReader {
public:
    HelpText Read(std::string_view html) {
        std::size_t at = 0;
        while (at < html.size()) {
            if (html[at] == '<') {
                if (html.substr(at, 4) == "<!--") {
                    const std::size_t end = html.find("-->", at + 4);
                    at = end == std::string_view::npos ? html.size() : end + 3;
                    continue;
                }
                const std::size_t end = html.find('>', at + 1);
                if (end == std::string_view::npos)
                    break;
                const Tag tag = ReadTag(html.substr(at + 1, end - at - 1));
                at = end + 1;
                // What a style or script holds, and the head but for the title, is not the page's text.
                if (!tag.closing && (tag.name == "style" || tag.name == "script")) {
                    const std::size_t close = Lower(html.substr(at)).find("</" + tag.name);
                    at = close == std::string::npos ? html.size() : at + close;
                    continue;
                }
                OnTag(tag, html, at);
                continue;
            }
            if (html[at] == '&') {
                const std::size_t semicolon = html.find(';', at + 1);
                if (semicolon != std::string_view::npos && semicolon - at <= 10) {
                    if (const std::optional<std::string> text =
                            Reference(html.substr(at + 1, semicolon - at - 1))) {
                        Characters(*text);
                        at = semicolon + 1;
                        continue;
                    }
                }
            }
            Characters(html.substr(at, 1));
            ++at;
        }
        while (!m_page.text.empty() && m_page.text.back() == '\n')
            m_page.text.pop_back();
        return std::move(m_page);
    }

private:
    struct Open {
        std::string name;
        std::size_t start;
        HelpSpan span;
    };
    struct List {
        bool numbered;
        int next = 1;
    };

    void OnTag(const Tag& tag, std::string_view html, std::size_t& at) {
        const std::string& name = tag.name;
        if (name == "title" && !tag.closing) {
            const std::size_t close = Lower(html.substr(at)).find("</title");
            const std::string_view raw =
                html.substr(at, close == std::string::npos ? html.size() - at : close);
            PageReader title;
            m_page.title = title.Read(raw).text;
            at = close == std::string::npos ? html.size() : at + close;
            return;
        }
        if (name == "head") {
            m_inHead = !tag.closing;
            return;
        }
        if (name == "br") {
            Break(1);
            return;
        }
        const bool heading = name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
        if (heading || name == "p" || name == "div" || name == "table" || name == "pre" ||
            name == "blockquote") {
            // A heading's span ends with its text, before the break.
            if (heading && tag.closing)
                Span(tag, {});
            Break(2);
            if (heading && !tag.closing)
                Span(tag, {HelpSpanKind::Heading, 0, 0, name[1] - '0', {}});
            return;
        }
        if (name == "ol" || name == "ul") {
            Break(2);
            if (tag.closing) {
                if (!m_lists.empty())
                    m_lists.pop_back();
            } else {
                m_lists.push_back({name == "ol"});
            }
            return;
        }
        if (name == "li") {
            Break(1);
            if (tag.closing)
                return;
            if (m_lists.empty() || !m_lists.back().numbered)
                Mark("\xE2\x80\xA2 ");
            else
                Mark(std::to_string(m_lists.back().next++) + ". ");
            return;
        }
        if (name == "tr") {
            Break(1);
            m_firstCell = true;
            return;
        }
        if ((name == "td" || name == "th") && !tag.closing) {
            if (!m_firstCell)
                Mark(": ");
            m_firstCell = false;
            return;
        }
        if (name == "b" || name == "strong")
            Span(tag, {HelpSpanKind::Strong, 0, 0, 0, {}});
        else if (name == "code" || name == "kbd" || name == "samp" || name == "tt")
            Span(tag, {HelpSpanKind::Code, 0, 0, 0, {}});
        else if (name == "a")
            Span(tag, {HelpSpanKind::Link, 0, 0, 0, Attribute(tag.attributes, "href")});
    }

    // A span opens at its tag and is kept at its closing tag when it holds some text.
    void Span(const Tag& tag, HelpSpan span) {
        if (!tag.closing) {
            if (span.kind == HelpSpanKind::Link && span.target.empty())
                return;
            m_open.push_back({tag.name, CodePoints(m_page.text) + (SpaceComes() ? 1 : 0), span});
            return;
        }
        for (auto open = m_open.rbegin(); open != m_open.rend(); ++open) {
            if (open->name != tag.name)
                continue;
            const std::size_t end = CodePoints(m_page.text);
            if (end > open->start) {
                open->span.start = open->start;
                open->span.length = end - open->start;
                m_page.spans.push_back(open->span);
            }
            m_open.erase(std::next(open).base());
            return;
        }
    }

    bool AtLineStart() const { return m_page.text.empty() || m_page.text.back() == '\n'; }
    // Whether the next text starts with the space that white space before it stands for.
    bool SpaceComes() const { return m_pendingSpace && !AtLineStart() && !m_afterMark; }

    // Ends the line (1) or the paragraph (2) unless the text already does.
    void Break(int lines) {
        m_pendingSpace = false;
        if (m_page.text.empty())
            return;
        int have = 0;
        for (auto c = m_page.text.rbegin(); c != m_page.text.rend() && *c == '\n' && have < 2; ++c)
            ++have;
        for (; have < lines; ++have)
            m_page.text += '\n';
    }

    // Text of the program's own: a list item's number, a cell's separator.
    void Mark(const std::string& text) {
        m_pendingSpace = false;
        m_page.text += text;
        m_afterMark = true;
    }

    void Characters(std::string_view text) {
        if (m_inHead)
            return;
        if (text.size() == 1 && std::isspace(static_cast<unsigned char>(text[0]))) {
            m_pendingSpace = true;
            return;
        }
        if (SpaceComes())
            m_page.text += ' ';
        m_pendingSpace = false;
        m_afterMark = false;
        m_page.text += text;
    }

    HelpText m_page;
    std::vector<Open> m_open;
    std::vector<List> m_lists;
    bool m_inHead = false;
    bool m_pendingSpace = false;
    bool m_afterMark = false;
    bool m_firstCell = true;
};

} // namespace

HelpText HelpTextFromPage(std::string_view html) {
    return PageReader().Read(html);
}
