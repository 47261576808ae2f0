/*
 * Each browse entry shows the not-available message and returns; no window opens and no file is
 * read.
 */
#include "program/procedures.h"
#include "shell/not_yet_available.h"

void PeoView() { NotYetAvailable("The People browse"); }
void PbkView() { NotYetAvailable("The phone book browse"); }
void TelView() { NotYetAvailable("The telephone browse"); }
void NtsView() { NotYetAvailable("The notes browse"); }
