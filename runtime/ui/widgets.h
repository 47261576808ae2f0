#pragma once
// Small widgets the controls are made of, and the filter that turns keys on controls into events.
#include <QDialog>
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

bool ControlEventFilter(Window* w, QObject* o, QEvent* e);
// Loads an icon or picture file: the program's compiled-in icons first, then the working folder.
QPixmap LoadPicture(const std::string& name);

}  // namespace zrt
