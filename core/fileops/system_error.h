#pragma once

#include <string>

// An error as it travels from the call that met it to the question that reports it: the number (an errno,
// 0 for a reason of our own) decides how the error is treated, the text is what the user is shown.
struct SystemError {
    int number = 0;
    std::string text;
};

// The error of errno number, with the system's text for it (strerror, in the user's language).
SystemError ErrorFromNumber(int number);

// The error the failed system call just before left in errno.
SystemError LastSystemError();

// A reason of our own, where the system has no errno for the case: text as marked for the catalogue,
// shown in the user's language.
SystemError OwnError(const char* text);

// An error that will meet every later file written to the same file system too: it is full, over quota
// or read-only.
bool IsRecurringError(int number);

// An error that a copy meets on the destination's side: a recurring one, or a file too large for it.
bool IsWriteSideError(int number);
