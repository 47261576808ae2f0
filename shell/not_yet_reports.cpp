/*
 * Both only show the message; the preview leaves the queue it is given untouched.
 */
#include "program/procedures.h"
#include "shell/not_yet_available.h"

void PeoReport() { NotYetAvailable("The Rolodex report"); }
void ReportPreview(zrt::QueueBase&) { NotYetAvailable("The report preview"); }
