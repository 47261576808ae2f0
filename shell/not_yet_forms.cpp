/*
 * Calling one of these forms only shows the message; nothing is edited or saved.
 */
#include "program/procedures.h"
#include "shell/not_yet_available.h"

void PeoEdit() { NotYetAvailable("The people form"); }
void TelEdit() { NotYetAvailable("The telephone form"); }
void PbkEdit() { NotYetAvailable("The phone book form"); }
void NtsEdit() { NotYetAvailable("The notes form"); }
