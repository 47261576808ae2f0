/*
 * Tools and demonstrations that show the message and then return to their caller.
 */
#include "program/procedures.h"
#include "shell/not_yet_available.h"

void ViewTextFile() { NotYetAvailable("The text viewer"); }
// Hands back the date it was given, so a caller that stores the result keeps its old date.
std::int32_t DateSelect(std::int32_t date)
{
    NotYetAvailable("The calendar");
    return date;
}
// Ignores its arguments and answers 0 once the message is closed.
std::int32_t TimedMessage(const std::string&, std::optional<std::string>, std::optional<std::int32_t>)
{
    NotYetAvailable("The timed message");
    return 0;
}
void DemoDate() { NotYetAvailable("The date selection demonstration"); }
void GraphicsView() { NotYetAvailable("The graphics viewer"); }
void DemoMsgBox() { NotYetAvailable("The message box demonstration"); }
void DemoTimeMsg() { NotYetAvailable("The timed message demonstration"); }
void HelpAbout() { NotYetAvailable("The About box"); }
