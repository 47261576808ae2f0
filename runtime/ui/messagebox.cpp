// Message boxes and the file-open dialog. Both are shown with open(), never exec(): the calling
// procedure's fiber waits for the answer while the event loop and every other procedure go on.
#include "runtime/ui/dialogs.h"
#include "runtime/ui/scheduler.h"
#include "runtime/ui/ui.h"
#include "runtime/ui/window.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include <algorithm>
#include <list>
#include <map>
#include <memory>

namespace zrt {

void EnsureApplication();

namespace {

// Never destroyed: a procedure still waiting in a box when the program ends is unwound after
// RunMain returns, and its registration must find the list it was put on.
std::list<std::unique_ptr<OpenBox>>& boxes()
{
    static auto* b = new std::list<std::unique_ptr<OpenBox>>;
    return *b;
}
std::list<std::unique_ptr<OpenFileDialog>>& fileDialogs()
{
    static auto* d = new std::list<std::unique_ptr<OpenFileDialog>>;
    return *d;
}

// Removes an entry from its list when the waiting procedure goes on (or is unwound).
template <class T>
struct Registered {
    std::list<std::unique_ptr<T>>& list;
    T* item;
    ~Registered()
    {
        list.remove_if([this](const std::unique_ptr<T>& p) { return p.get() == item; });
    }
};

struct ButtonInfo { int code; QMessageBox::StandardButton qt; };
constexpr ButtonInfo kButtons[] = {
    {ButtonOK, QMessageBox::Ok}, {ButtonYes, QMessageBox::Yes}, {ButtonNo, QMessageBox::No},
    {ButtonRetry, QMessageBox::Retry}, {ButtonCancel, QMessageBox::Cancel},
};

QWidget* ownerWidget()
{
    if (Window* w = TopWindow(); w && w->topWidget() && w->topWidget()->isVisible()) return w->topWidget()->window();
    if (Window* f = AppFrame(); f && f->topWidget()) return f->topWidget();
    return QApplication::activeWindow();
}

// A box is made as wide as its text and buttons need, and the window manager then cuts a longer
// title to a few letters ("Inv...ntry"): the title often says what the box is about. The title
// bar takes it in the bold face the window managers use, beside the window's icon and its
// buttons, which are about as wide as the bar is high; the frame shows how high that is.
int WidthForTitle(const QString& title)
{
    if (title.isEmpty()) return 0;
    QFont bold = QApplication::font();
    bold.setBold(true);
    int text = QFontMetrics(bold).horizontalAdvance(title);
    int bar = 0;
    if (Window* f = AppFrame(); f && f->topWidget() && f->topWidget()->isWindow())
        bar = f->topWidget()->geometry().top() - f->topWidget()->frameGeometry().top();
    // The title is centred between the icon on its left and up to three buttons on its right.
    return text * 11 / 10 + 6 * std::max(bar, 0) + 16;
}

}  // namespace

std::vector<OpenBox*> OpenMessageBoxes()
{
    std::vector<OpenBox*> v;
    for (auto& b : boxes())
        if (b->answer == 0) v.push_back(b.get());
    return v;
}

std::vector<OpenFileDialog*> OpenFileDialogs()
{
    std::vector<OpenFileDialog*> v;
    for (auto& d : fileDialogs())
        if (!d->done) v.push_back(d.get());
    return v;
}

int DismissOpenDialogs()
{
    int n = 0;
    for (OpenBox* b : OpenMessageBoxes()) {
        ++n;
        if (b->box) {
            b->box->reject();  // finished: the escape answer (or the default) goes to the procedure
        } else {
            int escape = EscapeAnswer(b->buttons);
            b->answer = escape ? escape : b->defaultButton;
            sched::wake(b->context);
        }
    }
    for (OpenFileDialog* d : OpenFileDialogs()) {
        ++n;
        if (d->dialog) {
            d->dialog->reject();
        } else {
            d->done = true;
            sched::wake(d->context);
        }
    }
    return n;
}

int EscapeAnswer(int buttons)
{
    if (buttons & ButtonCancel) return ButtonCancel;
    if (buttons & ButtonNo) return ButtonNo;
    if (buttons == ButtonOK) return ButtonOK;
    return 0;
}

std::string QtFilter(const std::string& filter)
{
    QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(';', ' ');
        out << QString("%1 (%2)").arg(parts[i].trimmed(), pattern.simplified());
    }
    return out.join(";;").toStdString();
}

int MessageBox(const std::string& text, const std::string& title, int icon, int buttons, int defaultButton)
{
    EnsureApplication();
    if ((buttons & (ButtonOK | ButtonYes | ButtonNo | ButtonRetry | ButtonCancel)) == 0) buttons = ButtonOK;
    auto entry = std::make_unique<OpenBox>();
    OpenBox* me = entry.get();
    me->context = sched::current();
    me->text = text;
    me->title = title;
    me->icon = icon;
    me->buttons = buttons;
    boxes().push_back(std::move(entry));
    Registered<OpenBox> guard{boxes(), me};

    auto* box = new QMessageBox(ownerWidget());
    me->box = box;
    box->setWindowModality(Qt::ApplicationModal);
    box->setWindowTitle(QString::fromStdString(title));
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromStdString(text).replace('|', '\n'));
    switch (icon) {
    case IconStop: box->setIcon(QMessageBox::Critical); break;
    case IconQuestion: box->setIcon(QMessageBox::Question); break;
    case IconExclamation: box->setIcon(QMessageBox::Warning); break;
    default: box->setIcon(QMessageBox::NoIcon); break;
    }
    int first = 0;
    std::map<QAbstractButton*, int> codes;
    for (const auto& b : kButtons) {
        if (!(buttons & b.code)) continue;
        codes[box->addButton(b.qt)] = b.code;
        if (!first) first = b.code;
    }
    int chosenDefault = (defaultButton & buttons) ? defaultButton : first;
    for (const auto& b : kButtons)
        if (b.code == chosenDefault) box->setDefaultButton(b.qt);
    int escape = EscapeAnswer(buttons);
    for (const auto& b : kButtons)
        if (b.code == escape) box->setEscapeButton(b.qt);
    me->defaultButton = chosenDefault;
    // The box sizes itself to its layout's least width when shown; a spacer across the layout is
    // the one way to widen it that it keeps.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        int need = std::min(WidthForTitle(box->windowTitle()), 640);
        grid->addItem(new QSpacerItem(need, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    int context = me->context;
    QObject::connect(box, &QMessageBox::finished, box, [me, box, codes, context, escape] {
        auto it = codes.find(box->clickedButton());
        me->answer = it != codes.end() ? it->second : (escape ? escape : me->defaultButton);
        sched::wake(context);
    });
    box->open();
    sched::waitUntil([me] { return me->answer != 0; });
    int answer = me->answer;
    if (me->box) {
        me->box->hide();
        me->box->deleteLater();
    }
    return answer;
}

bool FileDialog(const std::string& title, VarRef fileName, const std::string& filter)
{
    EnsureApplication();
    auto entry = std::make_unique<OpenFileDialog>();
    OpenFileDialog* me = entry.get();
    me->context = sched::current();
    me->title = title;
    me->filter = filter;
    fileDialogs().push_back(std::move(entry));
    Registered<OpenFileDialog> guard{fileDialogs(), me};

    auto* dialog = new QFileDialog(ownerWidget(), QString::fromStdString(title), QDir::currentPath());
    me->dialog = dialog;
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setWindowModality(Qt::ApplicationModal);
    if (!filter.empty()) dialog->setNameFilter(QString::fromStdString(QtFilter(filter)));
    std::string current = fileName.text();
    if (!current.empty()) dialog->selectFile(QString::fromStdString(current));
    int context = me->context;
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [me](const QString& f) {
        me->chosen = true;
        me->file = f.toStdString();
    });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [me, context] {
        me->done = true;
        sched::wake(context);
    });
    dialog->open();
    sched::waitUntil([me] { return me->done; });
    if (me->dialog) {
        me->dialog->hide();
        me->dialog->deleteLater();
    }
    if (!me->chosen) return false;
    // A file in the working folder is kept by its plain name: the program's name fields are short.
    QString chosen = QString::fromStdString(me->file);
    QString relative = QDir::current().relativeFilePath(chosen);
    fileName.setText((relative.startsWith("..") ? chosen : relative).toStdString());
    return true;
}

}  // namespace zrt
