#pragma once
// The numbered standard messages. Composing one (title, text, icon, buttons, what follows) is kept
// apart from showing it, so that a routine can compose while its error is current, end its
// transaction, and only then let the user read the message.
#include <string>

enum class AfterMessage { Returns, EndsProgram, EndsProgramOnNo };

struct StandardMessageText {
    int number = 0;
    std::string title;
    std::string text;
    int icon = 0;
    int buttons = 0;
    int defaultButton = 0;
    AfterMessage after = AfterMessage::Returns;
    std::string haltText;  // for the messages that end the program
};

// The error description of the calling context's current error, at most 150 characters:
// "<text> (<code>)", for a driver error its own text and code.
std::string ErrorDescription();

// Composes message `number` from T1..T4 and the calling context's current error.
// An unknown number composes an empty text (number 0).
StandardMessageText ComposeStandardMessage(int number, const std::string& t1 = "", const std::string& t2 = "",
                                           const std::string& t3 = "", const std::string& t4 = "");
// Shows a composed message; returns the button chosen (message 2: 2 for Yes), or ends the program.
int ShowStandardMessage(const StandardMessageText& message);

// Composes and shows: the button chosen, or the program ends for messages 1, 3, 4, 5 (and 2 on No).
int StandardMessage(int number, const std::string& t1 = "", const std::string& t2 = "", const std::string& t3 = "",
                    const std::string& t4 = "");
