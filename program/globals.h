#pragma once
// Globals shared by every procedure and execution context.
#include "runtime/core/decimal.h"
#include "runtime/core/text.h"

#include <cstdint>

// Request a caller passes to the procedure it calls: 0 none, 1 insert, 2 change, 3 delete,
// 4 select a record. Every procedure copies it at entry and clears it.
extern std::int32_t CallRequest;
// Answer of the called procedure: 1 completed, 2 cancelled.
extern std::int32_t CallResponse;

struct GlobalData {
    zrt::Decimal<5, 2> APPVERSION;      // data version kept in ZELMORAN.INI
    zrt::FixedString<60> VIEWTITLE;     // title for the text viewer
    zrt::FixedString<12> VIEWFILE;      // file for the text viewer
    zrt::FixedString<80> TEXTFILENAME;  // name variable of the viewer's text file
    zrt::FixedString<3> OWNERFILE;      // owner code of the notes to show ("Peo")
    std::int32_t OWNERSYSID;            // system id of the owner record of those notes
    zrt::FixedString<60> OWNERTITLE;    // title of the notes browse
};
extern GlobalData GLO;

// Start-up values of the globals; runs once, before Main, in the first instance only.
void InitGlobalData();
