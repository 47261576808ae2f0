#pragma once
// Hot letters of a document window or dialog before the frame's menu letters. Private to the
// runtime.

class QObject;

namespace zrt {

// An application-wide filter: Alt and a letter that a control of the window holding the keyboard
// answers to (a button, a check box, a radio button, a prompt) goes to that control, even when a
// frame menu has the same letter (C&hange in a browse against &Help). Without it the two letters
// are ambiguous and the menu opens first, so the button could never be reached by its letter.
QObject* NewHotLetterFilter(QObject* parent);

}  // namespace zrt
