/*
 * Draws the rows of a queue as a table and turns keys, clicks, wheel and scroll bar into a choice
 * or into events for the control's window. The column format is parsed once, in the constructor,
 * and painting, measuring and row texts all work from it. In normal mode the vertical bar's value
 * drives top_, and the list moves its own choice. In immediate mode the visible rows are the
 * queue's first entries and scrolling is posted as a request, so the picture changes when the
 * queue or the thumb is set from outside. After the queue grows or shrinks, refresh must run,
 * since it sets the scroll ranges that the choice relies on.
 */
#include "runtime/ui/listbox.h"

#include "runtime/core/pictures.h"
#include "runtime/core/queue.h"
#include "runtime/ui/window.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cctype>

namespace zrt {

// Reads one column per pass: width digits, letters, a header between tildes, a picture between at
// signs, each part optional. "46L~Location~@s10@20R" gives width 46, left, header Location,
// picture s10, then a second column of width 20, right, with neither header nor picture.
std::vector<ListColumn> ParseColumnFormat(const std::string& f)
{
    std::vector<ListColumn> cols;
    size_t i = 0;
    while (i < f.size()) {
        ListColumn c;
        size_t start = i;
        while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i]))) ++i;
        if (i > start) c.width = std::stoi(f.substr(start, i - start));
        // Justification and any further modifier letters up to the header or picture.
        while (i < f.size() && f[i] != '~' && f[i] != '@' && !std::isdigit(static_cast<unsigned char>(f[i]))) {
            // Letters count in either case, and those other than L, R and C are skipped. A digit
            // ends the run, so "20R30L" splits into two columns.
            char ch = static_cast<char>(std::toupper(static_cast<unsigned char>(f[i])));
            if (ch == 'L') c.justify = Justify::Left;
            else if (ch == 'R') c.justify = Justify::Right;
            else if (ch == 'C') c.justify = Justify::Center;
            ++i;
        }
        if (i < f.size() && f[i] == '~') {
            size_t end = f.find('~', i + 1);
            // A header without its closing tilde runs to the end of the text; the clamp below then
            // keeps i from passing the end. The picture is read the same way.
            if (end == std::string::npos) end = f.size();
            c.header = f.substr(i + 1, end - i - 1);
            i = std::min(end + 1, f.size());
        }
        if (i < f.size() && f[i] == '@') {
            size_t end = f.find('@', i + 1);
            if (end == std::string::npos) end = f.size();
            c.picture = f.substr(i + 1, end - i - 1);
            i = std::min(end + 1, f.size());
        }
        if (i == start) break;  // nothing understood: stop rather than loop
        cols.push_back(c);
    }
    return cols;
}

ListBox::ListBox(Control* control, QWidget* parent)
    : QAbstractScrollArea(parent), control_(control)
{
    columns_ = ParseColumnFormat(control->definition()->format);
    immediate_ = control->definition()->immediate;
    setFocusPolicy(Qt::StrongFocus);
    // The || binds before the ?:, so either a vscroll definition or immediate mode keeps the bar
    // in view.
    setVerticalScrollBarPolicy(control->definition()->vscroll || immediate_ ? Qt::ScrollBarAlwaysOn
                                                                            : Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hscroll_ = control->definition()->hscroll;
    if (hscroll_) setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { viewport()->update(); });
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    QScrollBar* bar = verticalScrollBar();
    if (immediate_) {
        // In immediate mode the bar is a fixed scale of 0 to 100 that does not depend on how many
        // rows the queue holds.
        bar->setRange(0, 100);
        bar->setPageStep(10);
    }
    connect(bar, &QScrollBar::actionTriggered, this, [this](int action) { scrollAction(action); });
    // The released position is stored before the event is posted, because thumb() answers from
    // thumb_ once the slider is up.
    connect(bar, &QScrollBar::sliderReleased, this, [this] {
        if (!immediate_) return;
        thumb_ = verticalScrollBar()->sliderPosition();
        request(EventScrollDrag);
    });
    connect(bar, &QScrollBar::valueChanged, this, [this](int v) {
        // The bar's value is the number of rows scrolled off the top, from 0, while top_ counts
        // from 1: value 0 shows entry 1 first.
        if (!immediate_) { top_ = v + 1; viewport()->update(); }
    });
}

int ListBox::count() const { return queue_ ? queue_->count() : 0; }

int ListBox::rowHeight() const { return fontMetrics().height() + 2; }

// One column with a header is enough to reserve the strip for the whole list; without any, the
// rows start at the top.
int ListBox::headerHeight() const
{
    for (auto& c : columns_)
        if (!c.header.empty()) return rowHeight() + 2;
    return 0;
}

// Counts whole rows only. With a viewport of 205 pixels, a header of 20 and rows of 18, 185 / 18
// gives 10. A viewport lower than its header gives 0, so callers that page or divide up the range
// raise it to 1.
int ListBox::rowsThatFit() const
{
    int h = viewport()->height() - headerHeight();
    return std::max(0, h / rowHeight());
}

// While the user drags in immediate mode this follows the slider, otherwise it is the position
// last stored. In normal mode it is a percentage of the range: value 30 of 120 gives 25, and 0
// when every row fits.
int ListBox::thumb() const
{
    if (immediate_) return verticalScrollBar()->isSliderDown() ? verticalScrollBar()->sliderPosition() : thumb_;
    int max = verticalScrollBar()->maximum();
    return max > 0 ? verticalScrollBar()->value() * 100 / max : 0;
}

void ListBox::setThumb(int pos)
{
    thumb_ = std::clamp(pos, 0, 100);
    // During a drag the position is only remembered, so that the slider is not pulled away from
    // the user's mouse.
    if (immediate_ && !verticalScrollBar()->isSliderDown()) verticalScrollBar()->setValue(thumb_);
}

void ListBox::setHorizontalScroll(bool on)
{
    hscroll_ = on;
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (!on) horizontalScrollBar()->setValue(0);
    refresh();
}

// Adds up the fixed columns and, where a column has no width or there are no columns, the longest
// text. It is 0 while horizontal scrolling is off.
int ListBox::contentWidth() const
{
    if (!control_ || !hscroll_) return 0;
    const Window* win = control_->window();
    int width = 0;
    bool rest = columns_.empty();
    for (auto& c : columns_) {
        if (c.width > 0) width += win->px(c.width);
        else rest = true;
    }
    if (rest) {
        // The column that takes the rest is as wide as its longest text.
        if (measuredRows_ != count()) {
            size_t column = columns_.empty() ? 0 : columns_.size() - 1;
            int longest = 0;
            QFontMetrics fm = fontMetrics();
            for (int row = 1; row <= count(); ++row) {
                auto cells = rowTexts(row);
                if (column < cells.size()) longest = std::max(longest, fm.horizontalAdvance(QString::fromStdString(cells[column])));
            }
            longest_ = longest;
            measuredRows_ = count();
        }
        // The 6 pixels are the margins of 3 on each side that paintEvent leaves around a cell's
        // text.
        width += longest_ + 6;
    }
    return width;
}

void ListBox::updateHorizontalRange()
{
    QScrollBar* bar = horizontalScrollBar();
    if (!hscroll_) {
        bar->setRange(0, 0);
        return;
    }
    int room = viewport()->width();
    // The range is the part that does not fit: rows of 500 pixels in a viewport of 300 give 0 to
    // 200. An empty range lets the as-needed bar disappear.
    bar->setRange(0, std::max(0, contentWidth() - room));
    bar->setPageStep(std::max(1, room));
    bar->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 4));
}

// In immediate mode the visible row is the queue entry itself. In normal mode it counts from top_:
// with top_ at 5, visible row 1 is entry 5.
int ListBox::rowIndex(int visibleRow) const { return immediate_ ? visibleRow : top_ + visibleRow - 1; }

void ListBox::refresh()
{
    int n = count();
    if (choice_ > n) choice_ = n;
    if (!immediate_) {
        int fit = std::max(1, rowsThatFit());
        // With 100 rows and 10 that fit the range is 0 to 90, so the last position shows entries
        // 91 to 100. When the range shrinks below the current value, Qt lowers the value and the
        // valueChanged handler brings top_ back with it.
        verticalScrollBar()->setRange(0, std::max(0, n - fit));
        verticalScrollBar()->setPageStep(fit);
    }
    updateHorizontalRange();
    viewport()->update();
}

// Sets the choice without posting an event; choose does that for the user's actions. An empty
// queue leaves 0.
void ListBox::setChoice(int row)
{
    int n = count();
    choice_ = std::clamp(row, 0, n);
    if (!immediate_ && choice_ > 0) {
        int fit = std::max(1, rowsThatFit());
        // Scrolls just far enough to show the choice: with top_ at 1 and 10 rows that fit,
        // choosing 15 sets the value to 5 and shows entries 6 to 15. The bar clamps to its current
        // range, so refresh has to come first after rows were added.
        if (choice_ < top_) verticalScrollBar()->setValue(choice_ - 1);
        else if (choice_ >= top_ + fit) verticalScrollBar()->setValue(choice_ - fit);
    }
    viewport()->update();
}

void ListBox::choose(int row, bool user)
{
    if (!control_) return;
    int old = choice_;
    setChoice(row);
    // The comparison uses the clamped choice, so Down on the last row or a click on the chosen row
    // posts nothing. A control whose number is 0 gets no events.
    if (user && choice_ != old && control_->number())
        control_->window()->postUser(EventNewSelection, control_->number());
}

std::vector<std::string> ListBox::rowTexts(int row) const
{
    std::vector<std::string> cells;
    if (!queue_ || row < 1 || row > queue_->count()) return cells;
    const Fields& fields = queue_->peek(row);
    if (columns_.empty()) {
        if (!fields.empty()) cells.push_back(fields[0].text());
        return cells;
    }
    for (size_t i = 0; i < columns_.size(); ++i) {
        // A row with fewer fields than columns gets empty cells, which keeps cell i under column
        // i.
        if (i >= fields.size()) { cells.emplace_back(); continue; }
        const auto& pic = columns_[i].picture;
        // Trailing blanks are cut after formatting, since they would push right-justified and
        // centred text away from its place.
        std::string text = pic.empty() ? fields[i].text() : Format(fields[i], pic);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        cells.push_back(text);
    }
    return cells;
}

int ListBox::rowAt(int y) const
{
    int r = (y - headerHeight());
    // Tested before dividing: integer division rounds towards zero, so a point a few pixels inside
    // the header would otherwise count as the first row.
    if (r < 0) return 0;
    int row = rowIndex(r / rowHeight() + 1);
    return row <= count() ? row : 0;
}

void ListBox::paintEvent(QPaintEvent*)
{
    // After detach the control is null, and the widget can still receive events; the input
    // handlers begin with the same test.
    if (!control_) return;
    QPainter p(viewport());
    const Window* win = control_->window();
    int rh = rowHeight();
    int hh = headerHeight();
    std::vector<int> widths;
    int used = 0;
    for (auto& c : columns_) {
        int w = c.width > 0 ? win->px(c.width) : 0;
        widths.push_back(w);
        used += w;
    }
    const int shift = hscroll_ ? horizontalScrollBar()->value() : 0;
    // At least the viewport's width, so that a last column without a width fills the list even
    // when its texts are short.
    const int span = hscroll_ ? std::max(viewport()->width(), contentWidth()) : viewport()->width();
    if (widths.empty()) widths.push_back(span);
    else if (widths.back() == 0) widths.back() = std::max(0, span - used);
    auto align = [&](size_t i) {
        // Without a column format there is one cell and no ListColumn to ask, so it is drawn to
        // the left.
        if (i >= columns_.size()) return Qt::AlignLeft | Qt::AlignVCenter;
        switch (columns_[i].justify) {
        case Justify::Right: return Qt::AlignRight | Qt::AlignVCenter;
        case Justify::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
        default: return Qt::AlignLeft | Qt::AlignVCenter;
        }
    };
    if (hh) {
        p.fillRect(0, 0, viewport()->width(), hh, palette().button());
        // Headers start at the same shift as the cells below, so both move together when scrolled
        // sideways.
        int x = -shift;
        p.setPen(palette().color(QPalette::ButtonText));
        for (size_t i = 0; i < columns_.size(); ++i) {
            p.drawText(QRect(x + 3, 0, widths[i] - 6, hh), align(i), QString::fromStdString(columns_[i].header));
            x += widths[i];
            p.setPen(palette().color(QPalette::Mid));
            p.drawLine(x - 1, 0, x - 1, hh - 1);
            p.setPen(palette().color(QPalette::ButtonText));
        }
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, hh - 1, viewport()->width(), hh - 1);
    }
    // Rounds up so that a row cut off at the bottom is painted too: 205 pixels, header 20 and rows
    // of 18 give 11 here, against 10 from rowsThatFit.
    int rows = (viewport()->height() - hh + rh - 1) / rh;
    for (int v = 1; v <= rows; ++v) {
        int row = rowIndex(v);
        if (row > count()) break;
        QRect line(0, hh + (v - 1) * rh, viewport()->width(), rh);
        bool selected = row == choice_;
        if (selected) {
            p.fillRect(line, palette().highlight());
            p.setPen(palette().color(QPalette::HighlightedText));
        } else p.setPen(palette().color(QPalette::Text));
        auto cells = rowTexts(row);
        int x = -shift;
        for (size_t i = 0; i < cells.size() && i < widths.size(); ++i) {
            p.drawText(QRect(x + 3, line.y(), widths[i] - 6, rh), align(i), OneLine(cells[i]));
            x += widths[i];
        }
        if (selected && hasFocus()) {
            p.setPen(QPen(palette().color(QPalette::HighlightedText), 1, Qt::DotLine));
            // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so it
            // is drawn that much smaller to stay inside the row.
            p.drawRect(line.adjusted(0, 0, -1, -1));
        }
    }
}

void ListBox::request(int event)
{
    if (!control_) return;
    if (control_->number()) control_->window()->postUser(event, control_->number());
}

// Normal mode leaves the move to Qt. In immediate mode each step, page or jump becomes one event;
// Qt emits actionTriggered before it takes over the new slider position as the value, so putting
// the position back here cancels the move.
void ListBox::scrollAction(int action)
{
    QScrollBar* bar = verticalScrollBar();
    if (!immediate_) return;
    int event = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: event = EventScrollUp; break;
    case QAbstractSlider::SliderSingleStepAdd: event = EventScrollDown; break;
    case QAbstractSlider::SliderPageStepSub: event = EventPageUp; break;
    case QAbstractSlider::SliderPageStepAdd: event = EventPageDown; break;
    case QAbstractSlider::SliderToMinimum: event = EventScrollTop; break;
    case QAbstractSlider::SliderToMaximum: event = EventScrollBottom; break;
    case QAbstractSlider::SliderMove: return;  // the drag is reported when the thumb is let go
    default: return;
    }
    bar->setSliderPosition(thumb_);  // the thumb stays where the procedure put it
    request(event);
}

void ListBox::keyPressEvent(QKeyEvent* e)
{
    if (!control_) return;
    bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (immediate_) {
        int event = 0;
        switch (e->key()) {
        case Qt::Key_Up: event = EventScrollUp; break;
        case Qt::Key_Down: event = EventScrollDown; break;
        case Qt::Key_PageUp: event = ctrl ? EventScrollTop : EventPageUp; break;
        case Qt::Key_PageDown: event = ctrl ? EventScrollBottom : EventPageDown; break;
        case Qt::Key_Home: event = EventScrollTop; break;
        case Qt::Key_End: event = EventScrollBottom; break;
        default: break;
        }
        if (event) { request(event); return; }
        QString t = e->text();
        // Keys with Ctrl or Alt, and those without printable text such as Left and Right, go on to
        // the scroll area instead.
        if (!t.isEmpty() && t[0].isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Typed letters go to the procedure (a browse's locator).
            if (control_->number())
                control_->window()->postUser(EventAlertKey, control_->number(),
                                             RuntimeKeyCode(e->key(), e->modifiers()), t[0].unicode());
            return;
        }
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    int n = count();
    int fit = std::max(1, rowsThatFit());
    int row = choice_;
    switch (e->key()) {
    // With nothing chosen (0), both Up and Down lead to row 1. In an empty queue the row computed
    // here is not used, as the test after the switch stops it.
    case Qt::Key_Up: row = std::max(1, row - 1); break;
    case Qt::Key_Down: row = std::min(n, row + 1); break;
    case Qt::Key_PageUp: row = std::max(1, row - fit); break;
    case Qt::Key_PageDown: row = std::min(n, row + fit); break;
    case Qt::Key_Home: row = 1; break;
    case Qt::Key_End: row = n; break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (hscroll_) horizontalScrollBar()->triggerAction(e->key() == Qt::Key_Left ? QAbstractSlider::SliderSingleStepSub
                                                                                     : QAbstractSlider::SliderSingleStepAdd);
        return;
    default: QAbstractScrollArea::keyPressEvent(e); return;
    }
    if (n > 0) choose(row, true);
}

void ListBox::mousePressEvent(QMouseEvent* e)
{
    if (!control_) return;
    setFocus(Qt::MouseFocusReason);
    // A click on the header or below the last row gives 0 and leaves the choice as it is.
    int row = rowAt(static_cast<int>(e->position().y()));
    if (row > 0) choose(row, true);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (!control_) return;
    int row = rowAt(static_cast<int>(e->position().y()));
    // The row is chosen before EventAccepted is posted, so a change of selection is reported
    // first. Usually the first press has already chosen it and this posts nothing.
    if (row > 0) choose(row, true);
    if (control_->number()) control_->window()->postUser(EventAccepted, control_->number(), KeyMouseLeft2, 0);
}

void ListBox::wheelEvent(QWheelEvent* e)
{
    if (!control_) return;
    // Qt reports 120 for one notch of a usual wheel, so 240 makes two steps. Smaller movements, as
    // from a touchpad, would divide to 0 and are raised to one step in their direction.
    int steps = e->angleDelta().y() / 120;
    if (steps == 0) steps = e->angleDelta().y() > 0 ? 1 : (e->angleDelta().y() < 0 ? -1 : 0);
    if (immediate_) {
        for (int i = 0; i < std::abs(steps); ++i) request(steps > 0 ? EventScrollUp : EventScrollDown);
        e->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(e);
}

void ListBox::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    // A new height changes how many rows fit and a new width how much is hidden, so both scroll
    // ranges are worked out again.
    refresh();
}

QString ListBox::OneLine(const std::string& cell)
{
    QString text = QString::fromStdString(cell);
    // The pair is replaced first so that it becomes one blank; the loop below would turn it into
    // two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& ch : text)
        if (ch == u'\r' || ch == u'\n' || ch == u'\t') ch = u' ';
    return text;
}

}  // namespace zrt
