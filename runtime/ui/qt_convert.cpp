// Conversions between the runtime's terms and Qt's: texts with hot letters, colours, faces and
// the runtime's key codes.
#include "runtime/ui/qt_convert.h"

#include "runtime/ui/ui.h"

#include <QFont>
#include <QStringList>

namespace zrt {

// With mnemonic set, each & passes through, since Qt also reads && as a literal ampersand. Without
// it, a lone & is dropped and a pair becomes one: "Save && E&xit|now" gives "Save & Exit", a line
// break, then "now".
QString QtText(const std::string& text, bool mnemonic)
{
    QString out;
    QString in = QString::fromStdString(text);
    for (int i = 0; i < in.size(); ++i) {
        QChar ch = in[i];
        if (ch == '|') out += '\n';
        else if (ch == '&') {
            if (mnemonic) out += '&';
            else if (i + 1 < in.size() && in[i + 1] == '&') { out += '&'; ++i; }
        } else out += ch;
    }
    return out;
}

QString PlainText(const std::string& text) { return QtText(text, false); }

// Swaps the outer bytes and drops anything above 24 bits: 0x112233 becomes 0x332211. Applying it
// twice gives the colour back.
unsigned Rgb(unsigned bgr) { return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF); }

QFont MakeFont(const FontDef& f, const QFont& base)
{
    QFont font = base;
    // An empty face, a size of 0 or less and a weight of 0 each leave the base font's own setting.
    if (!f.face.empty()) font.setFamily(QString::fromStdString(f.face));
    if (f.size > 0) font.setPointSize(f.size);
    // A weight from 1 to 699 switches bold off even when the base is bold. The three flags below
    // can only add a style, never remove one the base has.
    if (f.weight >= 700) font.setBold(true);
    else if (f.weight > 0) font.setBold(false);
    if (f.italic) font.setItalic(true);
    if (f.underline) font.setUnderline(true);
    if (f.strikeout) font.setStrikeOut(true);
    return font;
}

void InstallFontSubstitutes()
{
    // Left to fontconfig, "MS Sans Serif" and "MS Serif" come out as wide faces and every dialog
    // unit of a window in them with it; the Liberation faces keep the widths the layouts were made for.
    const QStringList sans{"Liberation Sans", "Arimo", "DejaVu Sans"};
    const QStringList serif{"Liberation Serif", "Tinos", "DejaVu Serif"};
    const QStringList mono{"Liberation Mono", "Cousine", "DejaVu Sans Mono"};
    // Qt tries the substitutes in list order, so the preferred face must stand first.
    for (const char* face : {"Arial", "Helvetica", "MS Sans Serif", "MS Shell Dlg", "System"})
        QFont::insertSubstitutions(face, sans);
    for (const char* face : {"Times New Roman", "Times", "MS Serif"}) QFont::insertSubstitutions(face, serif);
    for (const char* face : {"Courier New", "Courier", "FixedSys", "Terminal"}) QFont::insertSubstitutions(face, mono);
}

int RuntimeKeyCode(int key, Qt::KeyboardModifiers mods)
{
    int code = 0;
    // Letters carry no case, as Shift travels as a flag: Ctrl+S gives 'S' with KeyCtrl. Function
    // keys count up from 0x70, so F5 is 0x74.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) code = 'A' + (key - Qt::Key_A);
    else if (key >= Qt::Key_0 && key <= Qt::Key_9) code = '0' + (key - Qt::Key_0);
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F12) code = 0x70 + (key - Qt::Key_F1);
    else switch (key) {
        case Qt::Key_Return: case Qt::Key_Enter: code = KeyEnter; break;
        case Qt::Key_Escape: code = KeyEscape; break;
        case Qt::Key_Insert: code = KeyInsert; break;
        case Qt::Key_Delete: code = KeyDelete; break;
        case Qt::Key_Tab: code = 0x09; break;
        case Qt::Key_Backspace: code = 0x08; break;
        case Qt::Key_Space: code = 0x20; break;
        case Qt::Key_PageUp: code = 0x21; break;
        case Qt::Key_PageDown: code = 0x22; break;
        case Qt::Key_End: code = 0x23; break;
        case Qt::Key_Home: code = 0x24; break;
        case Qt::Key_Left: code = 0x25; break;
        case Qt::Key_Up: code = 0x26; break;
        case Qt::Key_Right: code = 0x27; break;
        case Qt::Key_Down: code = 0x28; break;
        default:
            // Punctuation's Qt keys are their character codes, which the key codes above use too.
            if (key > 0x20 && key < 0x100) {
                // The flag keeps characters apart from keys that share their number: '%' is 0x25,
                // which without it means Left.
                code = KeyPrintable | key;
                mods &= ~Qt::ShiftModifier;  // the character says already whether it was shifted
            }
            break;
    }
    // Must come before the modifiers are added, or an unknown key pressed with Shift would yield a
    // code that is not 0.
    if (code == 0) return 0;
    if (mods & Qt::ShiftModifier) code |= KeyShift;
    if (mods & Qt::ControlModifier) code |= KeyCtrl;
    if (mods & Qt::AltModifier) code |= KeyAlt;
    return code;
}

QKeySequence SequenceOfKey(int code)
{
    int base = code & 0xFF;
    int qt = 0;
    // A flagged character is its own Qt key; sent through the switch, '%' would turn into Left.
    if (code & KeyPrintable) qt = base;
    else switch (base) {
    // Both Enter keys share one code, so the keypad's comes back as Return.
    case KeyEnter: qt = Qt::Key_Return; break;
    case KeyEscape: qt = Qt::Key_Escape; break;
    case KeyInsert: qt = Qt::Key_Insert; break;
    case KeyDelete: qt = Qt::Key_Delete; break;
    case 0x08: qt = Qt::Key_Backspace; break;
    case 0x09: qt = Qt::Key_Tab; break;
    case 0x20: qt = Qt::Key_Space; break;
    case 0x21: qt = Qt::Key_PageUp; break;
    case 0x22: qt = Qt::Key_PageDown; break;
    case 0x23: qt = Qt::Key_End; break;
    case 0x24: qt = Qt::Key_Home; break;
    case 0x25: qt = Qt::Key_Left; break;
    case 0x26: qt = Qt::Key_Up; break;
    case 0x27: qt = Qt::Key_Right; break;
    case 0x28: qt = Qt::Key_Down; break;
    default:
        if (base >= 0x70 && base <= 0x7B) qt = Qt::Key_F1 + (base - 0x70);
        else qt = base;
    }
    int mods = 0;
    if (code & KeyShift) mods |= Qt::SHIFT;
    if (code & KeyCtrl) mods |= Qt::CTRL;
    if (code & KeyAlt) mods |= Qt::ALT;
    return QKeySequence(qt | mods);
}

}  // namespace zrt
