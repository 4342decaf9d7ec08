#include "core/fileops/extended_attributes.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <sys/xattr.h>

namespace {

constexpr std::string_view kUserPrefix = "user.";

// The layout of an access control list's attribute value: a version word, then entries of tag,
// permissions and id, all little-endian.
constexpr std::size_t kAclHeaderBytes = 4;
constexpr std::size_t kAclEntryBytes = 8;
constexpr std::uint32_t kAclVersion = 2;
constexpr std::uint16_t kAclGroupObject = 0x04;
constexpr std::uint16_t kAclMask = 0x10;

bool IsCopied(std::string_view name) {
    return name.starts_with(kUserPrefix) || name == kAccessAclName;
}

// A list of the owner, the owning group and the others alone says no more than the permission bits; the
// kernel keeps none such, so a copy given one would not hold it.
bool IsMinimalAcl(const std::string& value) {
    return value.size() == kAclHeaderBytes + 3 * kAclEntryBytes;
}

std::uint32_t LittleEndian(const std::string& bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = count; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The list of attribute names, each ended by a NUL byte; 0 or an errno.
int ListNames(int fd, std::string& names) {
    names.resize(1024);
    for (;;) {
        ssize_t got = ::flistxattr(fd, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            return 0;
        }
        if (errno != ERANGE)
            return errno;
        got = ::flistxattr(fd, nullptr, 0);
        if (got < 0)
            return errno;
        names.resize(static_cast<std::size_t>(got) + 1024); // room for names added meanwhile
    }
}

// The attribute's value; 0, ENODATA when the file has none by that name, or another errno.
int ReadValue(int fd, const char* name, std::string& value) {
    for (;;) {
        ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
        if (size < 0)
            return errno;
        value.resize(static_cast<std::size_t>(size));
        ssize_t got = ::fgetxattr(fd, name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return 0;
        }
        if (errno != ERANGE) // it grew between the two calls: ask again
            return errno;
    }
}

} // namespace

bool IsUnsupportedAttributeError(int error) {
    return error == ENOTSUP || error == EOPNOTSUPP;
}

int ReadExtendedAttributes(int fd, std::vector<ExtendedAttribute>& attributes) {
    attributes.clear();
    std::string names;
    if (int error = ListNames(fd, names))
        return IsUnsupportedAttributeError(error) ? 0 : error;
    bool hasAcl = false;
    for (std::size_t at = 0; at < names.size();) {
        const char* name = names.data() + at;
        const std::size_t length = ::strnlen(name, names.size() - at);
        at += length + 1;
        if (!IsCopied({name, length}))
            continue;
        ExtendedAttribute attribute{std::string(name, length), {}};
        if (int error = ReadValue(fd, attribute.name.c_str(), attribute.value)) {
            if (error == ENODATA) // removed since the listing
                continue;
            return error;
        }
        const bool isAcl = attribute.name == kAccessAclName;
        if (isAcl && IsMinimalAcl(attribute.value))
            continue;
        hasAcl = hasAcl || isAcl;
        attributes.push_back(std::move(attribute));
    }
    if (hasAcl)
        std::stable_partition(attributes.begin(), attributes.end(),
                              [](const ExtendedAttribute& a) { return a.name != kAccessAclName; });
    return 0;
}

int WriteExtendedAttribute(int fd, const ExtendedAttribute& attribute) {
    return ::fsetxattr(fd, attribute.name.c_str(), attribute.value.data(), attribute.value.size(), 0) == 0
               ? 0
               : errno;
}

bool HasExtendedAttribute(int fd, const ExtendedAttribute& attribute) {
    std::string value;
    return ReadValue(fd, attribute.name.c_str(), value) == 0 && value == attribute.value;
}

mode_t PermissionsWithoutAcl(mode_t permissions, const std::string& acl) {
    constexpr mode_t kGroupBits = 0070;
    permissions &= ~kGroupBits;
    if (acl.size() < kAclHeaderBytes || (acl.size() - kAclHeaderBytes) % kAclEntryBytes != 0 ||
        LittleEndian(acl, 0, 4) != kAclVersion)
        return permissions;
    std::uint32_t group = 0, mask = 07;
    bool hasGroup = false;
    for (std::size_t at = kAclHeaderBytes; at < acl.size(); at += kAclEntryBytes) {
        const std::uint32_t tag = LittleEndian(acl, at, 2);
        const std::uint32_t allowed = LittleEndian(acl, at + 2, 2) & 07;
        if (tag == kAclGroupObject) {
            group = allowed;
            hasGroup = true;
        } else if (tag == kAclMask) {
            mask = allowed;
        }
    }
    return hasGroup ? permissions | static_cast<mode_t>((group & mask) << 3) : permissions;
}
