#pragma once
// Message boxes and file dialogs that are open and waiting for their answer. The procedure that
// opened one is parked until the answer arrives; the robot finds them here to answer them.
#include <QPointer>

#include <string>
#include <vector>

class QMessageBox;
class QFileDialog;

namespace zrt {

struct OpenBox {
    QPointer<QMessageBox> box;
    int context = 0;
    std::string text, title;
    int icon = 0, buttons = 0, defaultButton = 0;
    int answer = 0;  // 0 while waiting
};
struct OpenFileDialog {
    QPointer<QFileDialog> dialog;
    int context = 0;
    std::string title, filter;
    bool done = false;
    bool chosen = false;
    std::string file;
};

std::vector<OpenBox*> OpenMessageBoxes();       // oldest first
std::vector<OpenFileDialog*> OpenFileDialogs();  // oldest first
// The end of the session (SIGTERM, the session manager): every box and file dialog open now gets
// the answer Escape would give, so the procedures waiting in them go on and take part in the
// close-down. Returns how many there were.
int DismissOpenDialogs();
// The answer a message box gives to Escape or its close box.
int EscapeAnswer(int buttons);
// "desc|pattern|desc|pattern" -> Qt's "desc (pattern);;desc (pattern)".
std::string QtFilter(const std::string& filter);

}  // namespace zrt
