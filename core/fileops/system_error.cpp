#include "core/fileops/system_error.h"

#include "core/system/translation.h"

#include <cerrno>
#include <cstring>

SystemError ErrorFromNumber(int number) {
    return {number, std::strerror(number)};
}

SystemError LastSystemError() {
    return ErrorFromNumber(errno);
}

SystemError OwnError(const char* text) {
    return {0, Translate(text)};
}

bool IsRecurringError(int number) {
    return number == ENOSPC || number == EDQUOT || number == EROFS;
}

bool IsWriteSideError(int number) {
    return IsRecurringError(number) || number == EFBIG;
}
