/*
 * Pairs each TakeIntoUse with a GiveBack queued on the procedure's finish.
 */
#include "data/use_files.h"

void UseDataFiles(Procedure& proc, std::initializer_list<zrt::File*> files)
{
    for (zrt::File* file : files) {
        TakeIntoUse(*file);
        proc.AtFinish([file] { GiveBack(*file); });
    }
}
