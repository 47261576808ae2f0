/*
 * Keeps the last error separately for each execution context, keyed by CurrentContextId. Setters
 * and getters all go through mine(), so a context sees only its own code and driver details.
 * ErrorText is a plain table and touches no state.
 */
#include "runtime/core/errors.h"

#include "runtime/core/context.h"

#include <unordered_map>

namespace zrt {

namespace {
struct ErrorState {
    int code = 0;
    std::string driverText;
    std::string driverCode;
};
std::unordered_map<int, ErrorState>& states()
{
    static std::unordered_map<int, ErrorState> s;
    return s;
}
// A context seen for the first time gets a fresh entry with code 0, so reading before any error
// gives "No error".
ErrorState& mine() { return states()[CurrentContextId()]; }
}  // namespace

int LastError() { return mine().code; }
void SetLastError(int code)
{
    auto& s = mine();
    s.code = code;
    // Driver details belong to ErrDriver alone; left behind, they would outlive the error they
    // describe.
    if (code != ErrDriver) {
        s.driverText.clear();
        s.driverCode.clear();
    }
}
void SetDriverError(const std::string& text, const std::string& code)
{
    auto& s = mine();
    s.code = ErrDriver;
    s.driverText = text;
    s.driverCode = code;
}
void ClearLastError() { SetLastError(0); }

std::string ErrorText(int code)
{
    switch (code) {
    case 0: return "No error";
    case ErrFileNotFound: return "File Not Found";
    case ErrAccessDenied: return "Access Denied";
    case ErrEntryNotFound: return "Entry Not Found";
    case ErrRecordNotFound: return "Record Not Available";
    case ErrNotOpen: return "File Not Open";
    case ErrDuplicateKey: return "Creates Duplicate Key";
    case ErrDamagedKeys: return "Key Files Must Be Rebuilt";
    case ErrBadFile: return "Invalid Record Declaration";
    case ErrAlreadyOpen: return "File Already Open";
    case ErrDriver: return "File System Error";
    default: return "Unknown Error";
    }
}
std::string LastErrorText()
{
    auto& s = mine();
    // A driver error without text falls back to the general "File System Error".
    if (s.code == ErrDriver && !s.driverText.empty())
        return s.driverText;
    return ErrorText(s.code);
}
std::string DriverErrorText() { return mine().driverText; }
std::string DriverErrorCode() { return mine().driverCode; }

}  // namespace zrt
