#pragma once
// Small widgets the controls are made of, and the filter that turns keys on controls into events.
#include <QDialog>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

namespace zrt {

class Window;

// A modal dialog whose Escape and close box become close requests for its procedure.
class RuntimeDialog : public QDialog {
    Q_OBJECT
public:
    RuntimeDialog(Window* w, QWidget* parent) : QDialog(parent), win(w) {}
    void reject() override;
    bool closing = false;

private:
    Window* win;
};

// A rectangle with optional border and fill colours (0xBBGGRR).
class BoxWidget : public QWidget {
    Q_OBJECT
public:
    BoxWidget(std::optional<unsigned> border, std::optional<unsigned> fill, QWidget* parent);
    std::optional<unsigned> border, fill;

protected:
    void paintEvent(QPaintEvent*) override;
};

// A straight line across the control's rectangle, from its top-left to its bottom-right corner.
class LineWidget : public QWidget {
    Q_OBJECT
public:
    LineWidget(unsigned colour, QWidget* parent);
    unsigned colour;
    bool rising = false;  // from the bottom-left to the top-right corner

protected:
    void paintEvent(QPaintEvent*) override;
};

// A section of the frame's status bar: keeps the width it is given whatever its text, and shows
// a text too long for it cut short with an ellipsis instead of pushing into its neighbours.
class StatusSection : public QFrame {
    Q_OBJECT
public:
    explicit StatusSection(QWidget* parent);
    void setText(const QString& text);
    QString text() const { return text_; }
    QString shownText() const;  // what fits, as painted
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int margin() const;
    QString text_;
};

// The row of the status bar's sections, laid out by hand: a box layout lets sections of fixed
// width run over each other and past the bar when the frame is narrow. Here the sections of fixed
// width keep their widths while there is room; the one of width -1 takes what is left, and never
// less than a few words' width (at most a quarter of the bar); short of room, the sections of
// fixed width give up theirs from the left, so that the clock at the right stays whole longest. Sections never
// overlap and never leave the bar; their texts are cut short instead.
class StatusStrip : public QWidget {
    Q_OBJECT
public:
    explicit StatusStrip(QWidget* parent);
    void add(StatusSection* section, int width);  // width in pixels, -1 for the rest
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    static constexpr int Gap = 2;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void arrange();
    std::vector<std::pair<StatusSection*, int>> sections_;
};

// The frame of a group or option group: an etched rectangle, with its caption set into the top
// line. It only draws; the grouped controls are its siblings, placed over it.
class GroupFrame : public QWidget {
    Q_OBJECT
public:
    GroupFrame(const QString& title, bool framed, QWidget* parent);
    void setTitle(const QString& title);
    QString title() const { return title_; }
    bool framed;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString title_;
};

bool ControlEventFilter(Window* w, QObject* o, QEvent* e);
// Loads an icon or picture file: the program's compiled-in icons first, then the working folder.
QPixmap LoadPicture(const std::string& name);
QIcon LoadIcon(const std::string& name);  // the same, with every size the file holds; null when none
// Shows an icon or picture file on an image control's label: a bitmap, or a drawing kept as a
// QPicture file (a report's page file), which the label draws at whatever size it has without
// losing sharpness. Returns the picture's own size; empty when nothing loads.
QSize ShowPicture(QLabel* label, const std::string& name);

}  // namespace zrt
