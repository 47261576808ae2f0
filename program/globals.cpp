#include "program/globals.h"

#include <cstring>

std::int32_t CallRequest = 0;
std::int32_t CallResponse = 0;
GlobalData GLO;

void InitGlobalData()
{
    // The globals the program does not set at start begin as zero bytes, as a fresh data segment
    // would hold them; the texts that are shown or compared start blank.
    std::memset(static_cast<void*>(&GLO), 0, sizeof GLO);
    GLO.VIEWTITLE.clear();
    GLO.VIEWFILE.clear();
    GLO.OWNERFILE.clear();
    GLO.OWNERTITLE.clear();
    CallRequest = 0;
    CallResponse = 0;
}
