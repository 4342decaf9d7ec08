#include "core/system/path_join.h"

void AppendBackslash(std::string& text) {
    if (!text.empty() && text.back() != '/')
        text.push_back('/');
}
