#pragma once
// Small widgets the controls are made of, and the filter that turns keys on controls into events.
#include <QDialog>
#include <QFrame>
#include <QIcon>
#include <QWidget>

#include <optional>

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

}  // namespace zrt
