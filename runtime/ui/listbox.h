#pragma once
// The list box: shows a queue through its column format. In immediate mode it never scrolls by
// itself; every scroll request becomes an event for the procedure and its thumb shows whatever
// position the procedure set (0..100).
#include "runtime/ui/definition.h"

#include <QAbstractScrollArea>

#include <string>
#include <vector>

namespace zrt {

class QueueBase;
struct Control;

struct ListColumn {
    int width = 0;  // dialog units; 0: the rest
    Justify justify = Justify::Left;
    std::string header;
    std::string picture;
};
// "46L~Location~@s10@20L~Area~@p(<<<)pb@" -> three columns. Empty text: no columns.
std::vector<ListColumn> ParseColumnFormat(const std::string& format);

class ListBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    ListBox(Control* control, QWidget* parent);
    void setQueue(QueueBase* q) { queue_ = q; measuredRows_ = -1; refresh(); }
    QueueBase* queue() const { return queue_; }
    int count() const;
    int choice() const { return choice_; }
    void setChoice(int row);           // 0 none; clamps to the rows shown
    int rowsThatFit() const;
    int thumb() const;
    void setThumb(int pos);            // immediate mode: 0..100
    bool immediate() const { return immediate_; }
    void refresh();
    std::vector<std::string> rowTexts(int row) const;  // formatted cells of a row (1-based)
    // A cell as drawn on its one line: line breaks and tabs in the text (a stamped note) become
    // blanks, since a row has room for one line only and the rest would be drawn clipped over it.
    static QString OneLine(const std::string& cell);
    int rowAt(int y) const;            // 1-based row under a viewport y, 0 when none
    void detach() { control_ = nullptr; queue_ = nullptr; hide(); }  // its window has gone
    // The horizontal scroll bar, where the definition asks for one: shown while the rows are
    // wider than the list (the columns, or without columns the longest row).
    void setHorizontalScroll(bool on);
    bool horizontalScroll() const { return hscroll_; }
    int contentWidth() const;          // pixels the rows need

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void scrollAction(int action);
    void request(int event);
    void choose(int row, bool user);
    int rowHeight() const;
    int headerHeight() const;
    int rowIndex(int visibleRow) const;  // queue entry of a visible row
    void updateHorizontalRange();
    Control* control_;
    QueueBase* queue_ = nullptr;
    std::vector<ListColumn> columns_;
    bool immediate_ = false;
    int choice_ = 0;
    int top_ = 1;      // first queue entry shown (only moves in normal mode)
    int thumb_ = 0;
    bool hscroll_ = false;
    // The longest row's width, measured again only when the number of rows changes: the list is
    // refreshed on every event, and a text file's rows are many.
    mutable int measuredRows_ = -1;
    mutable int longest_ = 0;
};

}  // namespace zrt
