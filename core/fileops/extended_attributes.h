#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// The extended attributes a copy carries over: the user's own (user.*) and the file's access control list,
// which Linux keeps as the attribute system.posix_acl_access.

struct ExtendedAttribute {
    std::string name;
    std::string value; // bytes, not text
};

// The name under which the kernel keeps a file's POSIX access control list.
inline constexpr const char* kAccessAclName = "system.posix_acl_access";

// The attributes of the open file that a copy carries over, the access control list last (it must be
// given after the permission bits, which rewrite its mask); 0 or an errno. A file system without extended
// attributes has none.
int ReadExtendedAttributes(int fd, std::vector<ExtendedAttribute>& attributes);

// Gives the open file the attribute; 0 or an errno.
int WriteExtendedAttribute(int fd, const ExtendedAttribute& attribute);

// Whether the open file holds the attribute with exactly this value.
bool HasExtendedAttribute(int fd, const ExtendedAttribute& attribute);

// Whether the error says that a file system keeps no such attributes (rather than that this one failed).
bool IsUnsupportedAttributeError(int error);

// The permission bits of a file whose access control list (the value of kAccessAclName) is dropped: the
// owning group keeps only what the list allowed it, so that losing the list never widens access. Where
// the list cannot be read, the group loses every permission.
mode_t PermissionsWithoutAcl(mode_t permissions, const std::string& acl);
