#pragma once
// Conversions between the runtime's terms and Qt's. Private to the runtime and the robot.
#include "runtime/ui/definition.h"

#include <QFont>
#include <QKeySequence>
#include <QString>

#include <string>

namespace zrt {

// Text with & hot letters turned into Qt's form and | into line breaks.
QString QtText(const std::string& text, bool mnemonic);
QString PlainText(const std::string& text);  // & markers removed
// Qt key and modifiers -> runtime key code (see Key in ui.h); 0 for a key the runtime has no code for.
int RuntimeKeyCode(int qtKey, Qt::KeyboardModifiers mods);
QKeySequence SequenceOfKey(int code);  // runtime key code -> Qt
QFont MakeFont(const FontDef& f, const QFont& base);
// Maps the typefaces the definitions name to installed faces of the same metrics; run at start-up.
void InstallFontSubstitutes();
unsigned Rgb(unsigned bgr);  // 0xBBGGRR -> 0xRRGGBB

}  // namespace zrt
