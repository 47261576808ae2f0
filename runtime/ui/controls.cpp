// Building each kind of control from its definition, showing its variable and taking it back.
#include "runtime/core/pictures.h"
#include "runtime/core/queue.h"
#include "runtime/ui/listbox.h"
#include "runtime/ui/widgets.h"
#include "runtime/ui/window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyleOption>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include <algorithm>
#include <cmath>

namespace zrt {

namespace {

// Handlers of signals that programmatic setters also emit test this flag, so that showing a
// variable isn't taken for user input.
bool g_displaying = false;  // the runtime, not the user, is changing a widget

// Restores the earlier value rather than false, so a guard nested inside another doesn't end the
// outer one early. It works because the setters emit their signals synchronously, while the guard
// is still alive.
struct Displaying {
    bool saved = g_displaying;
    Displaying() { g_displaying = true; }
    ~Displaying() { g_displaying = saved; }
};

// An empty picture and one that begins with s or S count as text; whatever else begins a picture
// makes it numeric here.
bool numericPicture(const std::string& p) { return !p.empty() && p[0] != 's' && p[0] != 'S'; }

// An unbound control shows nothing. Trailing blanks are dropped, and a numeric entry loses its
// leading ones too, since it is right-aligned and the user edits the bare number: "   42 " becomes
// "42" in an entry but "   42" in a display control.
std::string shownText(const Control& c)
{
    if (!c.isBound()) return {};
    std::string text =
        c.definition()->picture.empty() ? c.variable().text() : Format(c.variable(), c.definition()->picture);
    QString q = QString::fromStdString(text);
    if (numericPicture(c.definition()->picture) && c.definition()->kind == ControlKind::Entry) q = q.trimmed();
    else {
        while (q.endsWith(' ')) q.chop(1);
    }
    return q.toStdString();
}

Qt::Alignment alignmentOf(Justify j)
{
    switch (j) {
    case Justify::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case Justify::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Spin boxes of the definitions are narrow (three digits in 22 units): their arrows take no more
// width than half their height, so that the number has room beside them.
class NarrowArrows : public QProxyStyle {
public:
    // With a box 24 pixels high and arrows 20 wide, narrow is min(20, max(9, 11)) = 11 and shift
    // is 9: the arrows' left edges move right by 9 and the edit field gains those 9 pixels, plus
    // one on its left. Arrows that are already narrow enough leave the style's rectangles alone.
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc, const QWidget* w) const override
    {
        QRect r = QProxyStyle::subControlRect(cc, opt, sc, w);
        if (cc != CC_SpinBox) return r;
        QRect up = QProxyStyle::subControlRect(cc, opt, SC_SpinBoxUp, w);
        int narrow = std::min(up.width(), std::max(9, opt->rect.height() / 2 - 1));
        int shift = up.width() - narrow;
        if (shift <= 0) return r;
        if (sc == SC_SpinBoxUp || sc == SC_SpinBoxDown) r.setLeft(r.left() + shift);
        else if (sc == SC_SpinBoxEditField) r.adjust(-1, 0, shift, 0);
        return r;
    }
};

QStyle* narrowArrows()
{
    // One for the whole program, made on first use and kept to the end: widgets hold on to it.
    static QStyle* style = new NarrowArrows();
    return style;
}

// A spin box that shows and reads its value through the control's picture.
class PictureSpin : public QDoubleSpinBox {
public:
    // places is the number of decimals in the scaled integers exchanged with FormatNumber and
    // DeformatNumber; it must match the variable's own, as buildControl arranges.
    PictureSpin(std::string picture, int places, QWidget* parent)
        : QDoubleSpinBox(parent), picture_(std::move(picture)), places_(places)
    {
        lineEdit()->setTextMargins(-1, 0, -1, 0);  // every pixel counts in a 22-unit box
    }
    // The value goes to the picture as a scaled integer: 12.5 with two places becomes 1250. It is
    // rounded, not truncated, because a double such as 0.29 times 100 comes out just under 29 and
    // would lose a unit.
    QString textFromValue(double v) const override
    {
        if (picture_.empty()) return QDoubleSpinBox::textFromValue(v);
        auto scaled = static_cast<std::int64_t>(std::llround(v * std::pow(10.0, places_)));
        return QString::fromStdString(FormatNumber(scaled, places_, picture_)).trimmed();
    }
    // The reverse of textFromValue: 1250 with two places gives 12.5. Text the picture can't read
    // yields the current value, so the box keeps what it had.
    double valueFromText(const QString& text) const override
    {
        if (picture_.empty()) return QDoubleSpinBox::valueFromText(text);
        auto v = DeformatNumber(text.toStdString(), picture_, places_);
        return v ? static_cast<double>(*v) / std::pow(10.0, places_) : value();
    }
    // Any text may be typed on the way to a number; one that reads as a number in range is taken
    // when the entry is finished (an Intermediate text would be thrown away for the old value).
    QValidator::State validate(QString& text, int& pos) const override
    {
        // Invalid would make the line edit refuse the keystroke, so Qt's own verdict is softened
        // to Intermediate here as well.
        if (picture_.empty()) {
            QValidator::State state = QDoubleSpinBox::validate(text, pos);
            return state == QValidator::Invalid ? QValidator::Intermediate : state;
        }
        auto v = DeformatNumber(text.toStdString(), picture_, places_);
        if (!v) return QValidator::Intermediate;
        double value = static_cast<double>(*v) / std::pow(10.0, places_);
        return value >= minimum() && value <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
    }
    // A number typed beyond the range is held to it (300 in a box of 25 to 250 becomes 250), as the
    // arrows would hold it, rather than thrown away for the old value.
    void fixup(QString& text) const override
    {
        if (picture_.empty()) {
            QDoubleSpinBox::fixup(text);
            return;
        }
        auto v = DeformatNumber(text.toStdString(), picture_, places_);
        // Unreadable text is left as it is, and the spin box then falls back to its previous
        // value.
        if (!v) return;
        // The clamped number goes back through textFromValue, so the corrected text is in the
        // picture's own form and can be read again by valueFromText.
        text = textFromValue(std::clamp(static_cast<double>(*v) / std::pow(10.0, places_), minimum(), maximum()));
    }
    // lineEdit() is protected in Qt; buildControl needs the editor to tell typing from arrow
    // clicks.
    QLineEdit* editor() const { return lineEdit(); }

private:
    std::string picture_;
    int places_;
};

}  // namespace

// Creates the widget for the definition's kind and wires its signals, then applies what the kinds
// share: font, tip, event filter, value, position and state. The handlers hold c by reference, so
// a Control must stay at the same address for as long as its widget or shortcuts can signal.
void Window::buildControl(Control& c)
{
    const ControlDef& d = *c.def_;
    QWidget* area = c.parentArea();
    QWidget* w = nullptr;
    switch (d.kind) {
    case ControlKind::String:
    case ControlKind::Display: {
        // For a Display this text is a placeholder, replaced by the variable when display runs
        // below; a String keeps it.
        auto* label = new QLabel(PlainText(d.text), area);
        label->setTextFormat(Qt::PlainText);  // a record's "<b>" is text, not markup
        label->setAlignment(alignmentOf(d.justify));
        w = label;
        break;
    }
    case ControlKind::Prompt: {
        auto* label = new QLabel(QtText(d.text, true), area);
        label->setTextFormat(Qt::PlainText);
        w = label;
        break;
    }
    case ControlKind::Entry: {
        auto* edit = new QLineEdit(area);
        if (!d.picture.empty() && (d.picture[0] == 's' || d.picture[0] == 'S')) {
            int width = PictureWidth(d.picture);
            if (width > 0) edit->setMaxLength(width);
        }
        // The variable's size can only lower the limit: a picture 30 wide over a 20-character
        // variable accepts 20 characters. Otherwise the user could type text that doesn't fit the
        // variable.
        if (c.bound_ && c.var_.type == VarType::Text && edit->maxLength() > static_cast<int>(c.var_.size))
            edit->setMaxLength(static_cast<int>(c.var_.size));
        if (numericPicture(d.picture)) edit->setAlignment(Qt::AlignRight);
        // textEdited comes from typing and not from setText, so this handler needs no g_displaying
        // test.
        connect(edit, &QLineEdit::textEdited, this, [&c] { c.dirty = true; });
        connect(edit, &QLineEdit::editingFinished, this, [this, &c] {
            // editingFinished also comes when the focus leaves an untouched entry; without the
            // dirty test, merely tabbing through would post an accepted event.
            if (!c.dirty || closed_) return;
            // A refused commit posts nothing, and neither does a control without a number, though
            // its text is still committed.
            if (commit(c) && c.number()) postUser(EventAccepted, c.number());
        });
        w = edit;
        break;
    }
    case ControlKind::Text: {
        auto* edit = new QPlainTextEdit(area);
        edit->setVerticalScrollBarPolicy(d.vscroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        // Otherwise Tab would be inserted into the text and the keyboard user couldn't leave the
        // box with it.
        edit->setTabChangesFocus(true);
        // Unlike an entry's textEdited, textChanged also fires when display sets the text, hence
        // the g_displaying test.
        connect(edit, &QPlainTextEdit::textChanged, this, [&c] { if (!g_displaying) c.dirty = true; });
        w = edit;
        break;
    }
    case ControlKind::Spin: {
        // A Decimal variable brings its own number of places; others are edited as whole numbers.
        int places = c.bound_ && c.var_.type == VarType::Decimal ? c.var_.places : 0;
        auto* spin = new PictureSpin(d.picture, places, area);
        // setStyle doesn't take ownership, so the one shared style can serve each spin box.
        spin->setStyle(narrowArrows());
        spin->setDecimals(places);
        // A range of 1 to 1 is a range; only a definition that gives none (0 to 0) is open above.
        bool ranged = d.high > d.low || (d.high == d.low && d.high != 0);
        // A high below the low, such as 1 to 0, is open above as well, with 1e9 as the ceiling.
        spin->setRange(d.low, ranged ? d.high : 1e9);
        spin->setSingleStep(d.step > 0 ? d.step : 1);
        spin->setKeyboardTracking(false);  // a typed number is one change, not one per digit
        // Arrows are a new selection at once; a typed number is an entry, accepted when it is finished
        // (Enter or leaving the box), as an entry's text is.
        connect(spin->editor(), &QLineEdit::textEdited, this, [&c] { if (!g_displaying) c.dirty = true; });
        // An arrow click from 5 to 6 finds dirty false, stores 6 and posts a new selection. A
        // typed 7 has set dirty through textEdited, so here it is stored silently and
        // editingFinished posts the accepted event instead; without the dirty test one entry would
        // cause two events.
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, &c](double v) {
            if (g_displaying) return;
            if (c.bound_) c.var_.setReal(v);
            if (!c.dirty && c.number()) postUser(EventNewSelection, c.number());
        });
        connect(spin, &QDoubleSpinBox::editingFinished, this, [this, &c] {
            if (!c.dirty || closed_) return;
            if (commit(c) && c.number()) postUser(EventAccepted, c.number());
        });
        w = spin;
        break;
    }
    case ControlKind::Check: {
        auto* box = new QCheckBox(QtText(d.text, true), area);
        // clicked comes from the user and not from setChecked, so display can't trigger this
        // handler.
        connect(box, &QCheckBox::clicked, this, [this, &c](bool on) {
            if (c.bound_) c.var_.setScaled(on ? 1 : 0);
            if (c.number()) postUser(EventAccepted, c.number());
        });
        w = box;
        break;
    }
    case ControlKind::Option:
    case ControlKind::Group: {
        w = new GroupFrame(QtText(d.text, true), d.frame, area);
        break;
    }
    case ControlKind::Radio: {
        auto* radio = new QRadioButton(QtText(d.text, true), area);
        // The choice is stored in the group's variable as the radio's plain label, the same text
        // display compares to find the button to check. The event carries the radio's own number
        // if it has one, else the group's.
        connect(radio, &QRadioButton::clicked, this, [this, &c] {
            Control* group = c.option_ ? controlByName(c.option_->name) : nullptr;
            if (group && group->bound_) group->var_.setText(PlainText(c.def_->text).toStdString());
            int field = c.number() ? c.number() : (group ? group->number() : 0);
            if (field) postUser(EventAccepted, field);
        });
        w = radio;
        break;
    }
    case ControlKind::List: {
        auto* list = new ListBox(&c, area);
        if (c.bound_) list->setQueue(c.var_.queue);
        // Mouse events in a scroll area go to its viewport, so a filter on the list alone would
        // miss double clicks on rows.
        list->viewport()->installEventFilter(this);
        w = list;
        break;
    }
    case ControlKind::Button: {
        auto* button = new QPushButton(area);
        // Which button is the default is decided by makeDefault, and Enter is handled in
        // ControlEventFilter; Qt's automatic default would interfere in a dialog.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, &c] { pressButton(c, true); });
        // The shortcut belongs to the client area rather than the button, so the key works
        // wherever the focus is inside that area. The handler also asks the widget itself, because
        // a disabled parent disables the button without setting disabled_.
        if (d.key.code) {
            auto* shortcut =
                new QShortcut(SequenceOfKey(d.key.code), client_, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
            c.hotKey = shortcut;
            connect(shortcut, &QShortcut::activated, this, [this, &c] {
                if (!c.hidden_ && !c.disabled_ && c.widget() && c.widget()->isEnabled()) pressButton(c, true);
            });
        }
        w = button;
        break;
    }
    case ControlKind::Image: {
        auto* label = new QLabel(area);
        ShowPicture(label, d.icon);
        label->setScaledContents(c.scalesPicture());
        w = label;
        break;
    }
    case ControlKind::Box:
        w = new BoxWidget(d.border, d.fill, area);
        break;
    case ControlKind::Line:
        w = new LineWidget(d.colour.value_or(0), area);
        break;
    }
    // From here on c.widget() works; display, place and dressButton reach the widget through it
    // and do nothing while it is null.
    c.widget_ = w;
    // Comes before place, which measures controls without a given size by their size hint, and
    // that depends on the font.
    if (d.font) {
        w->setFont(MakeFont(*d.font, font()));
        if (d.font->colour) {
            // Labels, edit boxes and buttons draw their text with different palette roles, so the
            // colour goes into all three.
            QPalette pal = w->palette();
            QColor col{QRgb(Rgb(*d.font->colour))};
            pal.setColor(QPalette::WindowText, col);
            pal.setColor(QPalette::Text, col);
            pal.setColor(QPalette::ButtonText, col);
            w->setPalette(pal);
        }
    }
    if (!d.tip.empty()) w->setToolTip(QString::fromStdString(d.tip));
    w->setObjectName(QString::fromStdString(d.name));
    w->installEventFilter(this);
    // The order matters: the value must be shown before place asks for the natural size, and
    // dressButton needs the placed size to choose the icon's size.
    display(c);
    place(c);
    if (d.kind == ControlKind::Button) dressButton(c);
    w->setVisible(!c.hidden_);
    w->setEnabled(!c.disabled_);
    syncShortcuts(c);
}

// An image is stretched when its definition gives both width and height, or once it is sized at
// run time. With just one of them given, the picture isn't scaled.
bool Control::scalesPicture() const
{
    return def_->kind == ControlKind::Image && ((def_->at.width && def_->at.height) || sizedAtRunTime);
}

// Must follow each change of hidden_ or disabled_. The shortcuts are children of the client area,
// so hiding or disabling the button doesn't switch them off, and a leftover one would make the
// same key ambiguous for another button.
void Window::syncShortcuts(Control& c)
{
    bool on = !c.hidden_ && !c.disabled_;
    if (c.hotKey) c.hotKey->setEnabled(on);
    if (c.hotLetter) c.hotLetter->setEnabled(on);
}

// Shows either the icon or the text, depending on whether an icon loads. It can run repeatedly, on
// a change of size for instance, so each run resets what an earlier one may have set.
void Window::dressButton(Control& c)
{
    auto* button = qobject_cast<QPushButton*>(c.widget());
    if (!button) return;
    const std::string& text = c.textOverride() ? *c.textOverride() : c.def_->text;
    QIcon icon = LoadIcon(c.iconName());
    // An old hot letter left beside a new one would make the key ambiguous, and Qt then activates
    // neither.
    delete c.hotLetter.data();
    // With visible text, the push button handles its own mnemonic and needs no extra shortcut. The
    // empty accessible name lets Qt use the button's text again.
    if (icon.isNull()) {
        button->setIcon(QIcon());
        button->setText(QtText(text, true));
        button->setAccessibleName(QString());
        button->setToolTip(QString::fromStdString(c.def_->tip));
        return;
    }
    // Icon buttons are small: their text would only show clipped beside the picture. It stays
    // what a screen reader says, what the tool tip says when there is no other, and its hot letter.
    QString plain = PlainText(text);
    button->setText(QString());
    button->setIcon(icon);
    // The largest of the sizes icons are drawn in that fits inside the button's bevel.
    int room = std::min(button->width(), button->height()) - 6;
    // A 30 by 26 button has room for 20, so the icon is drawn at 16. Below 16 the room itself is
    // used, but no less than 8.
    int side = room >= 32 ? 32 : room >= 24 ? 24 : room >= 16 ? 16 : std::max(room, 8);
    button->setIconSize(QSize(side, side));
    button->setAccessibleName(plain);
    button->setToolTip(c.def_->tip.empty() ? plain : QString::fromStdString(c.def_->tip));
    // The button's own text is now empty, so Qt no longer provides its mnemonic; the sequence is
    // empty when the text marks no letter.
    QKeySequence hot = QKeySequence::mnemonic(QtText(text, true));
    if (!hot.isEmpty() && client_) {
        c.hotLetter = new QShortcut(hot, client_, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(c.hotLetter, &QShortcut::activated, this, [this, &c] {
            if (!c.hidden_ && !c.disabled_ && c.widget() && c.widget()->isEnabled()) pressButton(c, true);
        });
        // A new shortcut starts enabled, which would be wrong for a button that is hidden or
        // disabled at this point.
        syncShortcuts(c);
    }
}

// Gives the control its position from the definition, in dialog units, filling in missing extents
// from the widget's size hint. Such natural extents go to setGeometry in their original pixels,
// since converting them to units and back could change them by rounding.
void Window::place(Control& c)
{
    const ControlDef& d = *c.def_;
    QWidget* w = c.widget();
    if (!w) return;
    QSize natural = w->sizeHint();
    c.x_ = d.at.x.value_or(0);
    c.y_ = d.at.y.value_or(0);
    c.width_ = d.at.width ? *d.at.width : dux(natural.width());
    c.height_ = d.at.height ? *d.at.height : duy(natural.height());
    if (d.at.width && d.at.height) applyGeometry(c);
    else w->setGeometry(px(c.x()), py(c.y()), d.at.width ? px(*d.at.width) : natural.width(),
                        d.at.height ? py(*d.at.height) : natural.height());
}

// Turns the control's dialog units into widget pixels. The work is done on copies, so a line's
// negative extents stay as given in the Control.
void Window::applyGeometry(Control& c)
{
    QWidget* w = c.widget();
    if (!w) return;
    int x = c.x(), y = c.y(), width = c.width(), height = c.height();
    if (auto* line = qobject_cast<LineWidget*>(w)) {
        // A line runs from (x, y) to (x + width, y + height); either extent may be negative.
        line->rising = (width < 0) != (height < 0);
        // A line from (10, 20) with width -5 and height 8 rises: its rectangle starts at x 5 with
        // width 5. If both extents are negative the slope is the same as with both positive. The
        // sign test has to come first, as these steps discard the signs. At least one pixel
        // remains, so that horizontal and vertical lines stay visible.
        if (width < 0) { x += width; width = -width; }
        if (height < 0) { y += height; height = -height; }
        w->setGeometry(px(x), py(y), std::max(px(width), 1), std::max(py(height), 1));
    } else {
        // Other widgets have no direction, so a negative extent is simply cut to zero.
        w->setGeometry(px(x), py(y), std::max(px(width), 0), std::max(py(height), 0));
    }
    if (c.def_->kind == ControlKind::Button && !c.iconName().empty()) dressButton(c);  // the icon's size follows
    if (auto* label = qobject_cast<QLabel*>(w); label && c.def_->kind == ControlKind::Image)
        label->setScaledContents(c.scalesPicture());  // a zoom or a window that follows the user
    updateScrollExtent();
}

// Each slot holds one key code; setting it again replaces the code, and a code of zero clears the
// slot.
void Control::setAlert(int slot, int keyCode)
{
    if (keyCode)
        alerts_[slot] = keyCode;
    else
        alerts_.erase(slot);
}

void Window::moveControl(Control& c, const Position& p)
{
    c.x_ = p.x;
    c.y_ = p.y;
    c.width_ = p.width;
    c.height_ = p.height;
    applyGeometry(c);
}

// natural is in pixels. The size is read back from the widget because its size limits may have
// altered the request, and the dialog units must describe what is really on screen. The position
// is left alone.
void Window::fitToPicture(Control& c, QSize natural)
{
    if (!c.widget_)
        return;
    c.widget_->resize(natural);
    c.width_ = dux(c.widget_->width());
    c.height_ = duy(c.widget_->height());
    updateScrollExtent();
}

// The flag is kept even without a widget; buildControl applies it when it makes one. The scroll
// extent is recomputed after the change of visibility, which disableControl has no need for.
void Window::hideControl(Control& c, bool hide)
{
    c.hidden_ = hide;
    if (c.widget_)
        c.widget_->setVisible(!hide);
    syncShortcuts(c);
    updateScrollExtent();
}

void Window::disableControl(Control& c, bool off)
{
    c.disabled_ = off;
    if (c.widget_)
        c.widget_->setEnabled(!off);
    syncShortcuts(c);
}

// Turning a button on first clears the flag on the window's buttons, so that no two are marked;
// turning one off leaves the others as they are.
void Window::makeDefault(Control& c, bool on)
{
    if (on)
        for (auto& other : controls_)
            if (other->def_->kind == ControlKind::Button)
                other->isDefault_ = false;
    c.isDefault_ = on;
    if (auto* b = qobject_cast<QPushButton*>(c.widget_.data()))
        b->setDefault(c.isDefault_);
}

// Copies the variable into the widget, one way only. The guard keeps the change signals set off
// here from marking the control dirty or posting events.
void Window::display(Control& c)
{
    Displaying guard;
    QWidget* w = c.widget();
    if (!w) return;
    switch (c.def_->kind) {
    case ControlKind::Display:
        if (auto* label = qobject_cast<QLabel*>(w)) label->setText(QString::fromStdString(shownText(c)));
        break;
    case ControlKind::Entry:
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            QString text = QString::fromStdString(shownText(c));
            // Setting equal text again would needlessly move the cursor to the end and drop the
            // undo history.
            if (edit->text() != text) edit->setText(text);
            c.dirty = false;
        }
        break;
    case ControlKind::Text:
        if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
            c.textShown = c.bound_ ? c.var_.text() : std::string();
            // The editor holds line breaks as a bare "\n", so the text is converted before the
            // comparison; unconverted, it would differ each time and be set anew. The flag
            // remembers that the variable used "\r\n".
            c.crlf = c.textShown.find("\r\n") != std::string::npos;
            QString text = QString::fromStdString(c.textShown);
            if (c.crlf) text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            if (edit->toPlainText() != text) edit->setPlainText(text);
            c.dirty = false;
        }
        break;
    case ControlKind::Spin:
        // The box may clamp the value: 300 in a range of 25 to 250 shows as 250. Without the
        // guard, valueChanged would write that 250 back into the variable.
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(w); spin && c.bound_) spin->setValue(c.var_.real());
        break;
    case ControlKind::Check:
        if (auto* box = qobject_cast<QCheckBox*>(w); box && c.bound_) box->setChecked(c.var_.scaled() != 0);
        break;
    case ControlKind::Option:
        if (c.radios_ && c.bound_) {
            QString value = QString::fromStdString(c.var_.text());
            for (QAbstractButton* b : c.radios_->buttons()) {
                Control* r = controlOf(b);
                bool on = r && PlainText(r->def_->text).compare(value, Qt::CaseInsensitive) == 0;
                // An exclusive group refuses to uncheck its checked button, so exclusiveness is
                // lifted while one is switched off. A value that matches no label thus leaves the
                // whole group unchecked.
                if (on != b->isChecked()) {
                    c.radios_->setExclusive(on);
                    b->setChecked(on);
                    c.radios_->setExclusive(true);
                }
            }
        }
        break;
    case ControlKind::List:
        if (auto* list = qobject_cast<ListBox*>(w)) list->refresh();
        break;
    default: break;
    }
}

// Handles alert keys, Enter and alerted double clicks before the widget sees them. Returning true
// consumes the event; false lets the widget have it.
bool ControlEventFilter(Window* win, QObject* o, QEvent* e)
{
    auto* widget = qobject_cast<QWidget*>(o);
    if (!widget) return false;
    Control* c = win->controlOf(widget);
    if (!c || win->isClosed()) return false;
    switch (e->type()) {
    case QEvent::ShortcutOverride: {
        auto* k = static_cast<QKeyEvent*>(e);
        int code = RuntimeKeyCode(k->key(), k->modifiers());
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of
        // firing a shortcut. The event is posted from the KeyPress case, so the key is reported
        // once.
        for (auto& [slot, key] : c->alerts())
            if (key == code) { e->accept(); return true; }
        return false;
    }
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        int code = RuntimeKeyCode(k->key(), k->modifiers());
        // Alert keys come before the handling of Enter, so a procedure can claim Enter for itself.
        for (auto& [slot, key] : c->alerts()) {
            if (key == code) {
                QString t = k->text();
                // A printable key also passes its character, 65 for "A"; others, such as function
                // keys, pass 0.
                int ch = (!t.isEmpty() && t[0].isPrint()) ? t[0].unicode() : 0;
                win->postUser(EventAlertKey, c->number(), code, ch);
                return true;
            }
        }
        bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & Qt::ControlModifier);
        auto kind = c->definition()->kind;
        if (enter && kind == ControlKind::Button) {
            win->pressButton(*c, true);  // Enter presses the focused button, as on the desktop we come from
            return true;
        }
        // A multi-line text keeps Enter for its line breaks. Without a default button the key goes
        // on to the widget.
        if (enter && kind != ControlKind::Text) {
            if (Control* def = win->defaultButton()) {
                // The text is committed first, so that the button's action finds the new value. If
                // it is refused, the key is swallowed and the button isn't pressed.
                if (c->edits() && !win->commit(*c)) return true;
                win->pressButton(*def, true);
                return true;
            }
        }
        return false;
    }
    case QEvent::MouseButtonDblClick:
        // Double clicks share the alert table with keys, under the code KeyMouseLeft2; one that
        // isn't alerted reaches the widget as usual.
        for (auto& [slot, key] : c->alerts())
            if (key == KeyMouseLeft2) {
                win->postUser(EventAlertKey, c->number(), KeyMouseLeft2, 0);
                return true;
            }
        return false;
    default: return false;
    }
}

}  // namespace zrt
