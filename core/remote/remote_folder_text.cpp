#include "core/remote/remote_folder_text.h"

#include "core/system/translation.h"

#include <cctype>
#include <charconv>

namespace {

constexpr std::string_view kScheme = "sftp://";

bool IsNameCharacter(unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == '_';
}

// An IPv6 address as written between brackets: hex digits, ':' and '.', and an optional zone after '%'.
bool IsIpv6Address(std::string_view address) {
    const std::size_t zone = address.find('%');
    const std::string_view digits = address.substr(0, zone);
    if (digits.find(':') == std::string_view::npos)
        return false;
    for (unsigned char c : digits)
        if (!std::isxdigit(c) && c != ':' && c != '.')
            return false;
    if (zone != std::string_view::npos) {
        const std::string_view name = address.substr(zone + 1);
        if (name.empty())
            return false;
        for (unsigned char c : name)
            if (!IsNameCharacter(c))
                return false;
    }
    return true;
}

// A login name: letters, digits, '.', '-', '_' and '@', not starting with '-'.
bool IsUserName(std::string_view user) {
    if (user.empty() || user.front() == '-')
        return false;
    for (unsigned char c : user)
        if (!IsNameCharacter(c) && c != '@')
            return false;
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The bytes of a percent-encoded text, or false for a bad escape or an encoded NUL.
bool PercentDecode(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// The length of the valid UTF-8 sequence at text[i] (2 to 4), or 0.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}

// A host name or an alias of ssh's config. ssh gets it after "--" and without a shell, so only what ssh
// itself refuses stays out (a leading '-'; spaces, control characters and what a shell would see, since
// ssh's config may run a command with the host in it), with what the folder texts cannot carry ('/', ':',
// '@', brackets, '%', '?', '#') and bytes that are not UTF-8.
bool IsHostName(std::string_view host) {
    constexpr std::string_view kRefused = "'`\"$\\;&<>|(){},/:@[]%?#";
    if (host.empty() || host.front() == '-')
        return false;
    for (std::size_t i = 0; i < host.size(); ++i) {
        const auto c = static_cast<unsigned char>(host[i]);
        if (c >= 0x80) {
            const std::size_t length = Utf8SequenceLength(host, i);
            if (length == 0)
                return false;
            i += length - 1;
        } else if (c <= 0x20 || c == 0x7F || kRefused.find(static_cast<char>(c)) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

void PercentEncode(std::string_view text, std::string_view alsoEncoded, std::string& out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            if (const std::size_t length = Utf8SequenceLength(text, i)) {
                out.append(text.substr(i, length));
                i += length - 1;
                continue;
            }
        } else if (c >= 0x20 && c != 0x7F && c != '%' && alsoEncoded.find(c) == std::string_view::npos) {
            out += static_cast<char>(c);
            continue;
        }
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
}

FolderTextParse Invalid(std::string error) {
    FolderTextParse parse;
    parse.kind = FolderTextKind::Invalid;
    parse.error = std::move(error);
    return parse;
}

// Fills folder.host from a host as written (an IPv6 address in brackets), or gives the reason it cannot.
std::string TakeHost(std::string_view written, RemoteFolder& folder) {
    if (written.size() >= 2 && written.front() == '[' && written.back() == ']') {
        const std::string_view address = written.substr(1, written.size() - 2);
        if (IsIpv6Address(address)) {
            folder.host = address;
            return {};
        }
    } else if (IsHostName(written)) {
        folder.host = written;
        return {};
    }
    if (written.empty())
        return Translate("The folder text names no server.");
    return FormatText(Translate("\"%s\" is not a server name that can be used."),
                      std::string(written).c_str());
}

std::string TakeUser(std::string user, RemoteFolder& folder) {
    if (!IsUserName(user))
        return FormatText(Translate("\"%s\" is not a user name that can be used."), user.c_str());
    folder.user = std::move(user);
    return {};
}

// The end of the host in text: the ':' or '/' after it, stepping over an IPv6 address in brackets.
std::size_t HostEnd(std::string_view text, std::size_t start) {
    if (start < text.size() && text[start] == '[') {
        const std::size_t close = text.find(']', start);
        return close == std::string_view::npos ? text.size() : close + 1;
    }
    return std::min(text.find(':', start), text.find('/', start));
}

FolderTextParse ParseUrl(std::string_view rest) {
    FolderTextParse parse;
    parse.kind = FolderTextKind::Remote;
    RemoteFolder& folder = parse.folder;
    const std::string_view authority = rest.substr(0, rest.find('/'));
    const std::string_view encodedPath = rest.substr(authority.size());

    std::string_view hostAndPort = authority;
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        std::string user;
        if (!PercentDecode(authority.substr(0, at), user))
            return Invalid(Translate("The user name holds a bad percent sign."));
        if (std::string error = TakeUser(std::move(user), folder); !error.empty())
            return Invalid(error);
        hostAndPort = authority.substr(at + 1);
    }
    const std::size_t hostEnd = std::min(HostEnd(hostAndPort, 0), hostAndPort.size());
    if (std::string error = TakeHost(hostAndPort.substr(0, hostEnd), folder); !error.empty())
        return Invalid(error);
    if (hostEnd < hostAndPort.size()) {
        const std::string_view port = hostAndPort.substr(hostEnd + 1);
        int value = 0;
        const auto [end, result] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (hostAndPort[hostEnd] != ':' || port.empty() || result != std::errc() ||
            end != port.data() + port.size() || value < 1 || value > 65535)
            return Invalid(FormatText(Translate("\"%s\" is not a port number."), std::string(port).c_str()));
        folder.port = value;
    }

    std::string path;
    if (!PercentDecode(encodedPath, path))
        return Invalid(Translate("The folder's path holds a bad percent sign."));
    if (path.empty() || path == "/~" || path.starts_with("/~/")) {
        folder.homeRelative = true;
        folder.path = path.size() > 3 ? path.substr(3) : std::string();
    } else {
        folder.path = std::move(path);
    }
    return parse;
}

FolderTextParse ParseShortForm(std::string_view text, std::size_t colon) {
    FolderTextParse parse;
    parse.kind = FolderTextKind::Remote;
    RemoteFolder& folder = parse.folder;
    std::string_view target = text.substr(0, colon);
    if (const std::size_t at = target.rfind('@'); at != std::string_view::npos) {
        if (std::string error = TakeUser(std::string(target.substr(0, at)), folder); !error.empty())
            return Invalid(error);
        target = target.substr(at + 1);
    }
    if (std::string error = TakeHost(target, folder); !error.empty())
        return Invalid(error);
    std::string_view path = text.substr(colon + 1);
    if (path.find('\0') != std::string_view::npos)
        return Invalid(Translate("The folder's path holds a NUL character."));
    if (path.starts_with('/')) {
        folder.path = path;
    } else {
        if (path == "~")
            path = {};
        else if (path.starts_with("~/"))
            path.remove_prefix(2);
        folder.homeRelative = true;
        folder.path = path;
    }
    return parse;
}

bool StartsWithScheme(std::string_view text) {
    if (text.size() < kScheme.size())
        return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != kScheme[i])
            return false;
    return true;
}

} // namespace

FolderTextParse ParseFolderText(std::string_view text) {
    if (StartsWithScheme(text))
        return ParseUrl(text.substr(kScheme.size()));
    // user@host:path, where no '/' comes before the colon (so ./a:b and /x:y stay local paths); the colon of
    // a bracketed IPv6 address does not count.
    std::size_t start = 0;
    if (const std::size_t at = text.find('@');
        at != std::string_view::npos && text.substr(0, at).find_first_of("/:") == std::string_view::npos)
        start = at + 1;
    const std::size_t end = HostEnd(text, start);
    if (end == 0 || end >= text.size() || text[end] != ':')
        return {};
    if (text.substr(0, end).find('/') != std::string_view::npos)
        return {};
    return ParseShortForm(text, end);
}

std::string HostText(const RemoteFolder& folder) {
    if (folder.host.find(':') != std::string::npos)
        return "[" + folder.host + "]";
    return folder.host;
}

std::string CanonicalFolderText(const RemoteFolder& folder) {
    std::string text(kScheme);
    if (!folder.user.empty()) {
        PercentEncode(folder.user, "@/:", text);
        text += '@';
    }
    text += HostText(folder);
    if (folder.port != 0)
        text += ":" + std::to_string(folder.port);
    if (folder.homeRelative) {
        text += "/~";
        if (!folder.path.empty())
            text += '/';
    } else if (!folder.path.starts_with('/')) {
        text += '/';
    }
    PercentEncode(folder.path, {}, text);
    return text;
}
