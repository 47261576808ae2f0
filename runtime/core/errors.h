#pragma once
// LastError: the runtime's error code of the calling execution context.
#include <string>

namespace zrt {

enum ErrorCode : int {
    NoError = 0,
    ErrFileNotFound = 2,
    ErrEntryNotFound = 30,   // a queue has no entry at that position
    ErrAccessDenied = 5,
    ErrRecordNotFound = 33,  // also: no further record at either end of a key order
    ErrDuplicateKey = 40,
    ErrDamagedKeys = 46,
    ErrBadFile = 47,         // the file is not what its declaration says
    ErrAlreadyOpen = 52,
    ErrNotOpen = 37,
    ErrDriver = 90,          // the driver's own error: see DriverErrorText / DriverErrorCode
};

int LastError();
void SetLastError(int code);
// Sets code 90 with the driver's own text and code.
void SetDriverError(const std::string& text, const std::string& code);
void ClearLastError();

std::string ErrorText(int code);  // the runtime's text for a code
std::string LastErrorText();      // ErrorText(LastError()), or the driver's text for 90
std::string DriverErrorText();
std::string DriverErrorCode();

}  // namespace zrt
