#pragma once
// Small window definitions built in code, and a generic event loop, for the UI runtime's tests.
#include "runtime/core/queue.h"
#include "runtime/robot/robot.h"
#include "runtime/ui/definition.h"
#include "runtime/ui/ui.h"

#include <functional>
#include <string>
#include <vector>

namespace uitest {

using namespace zrt;

inline ControlDef Ctl(ControlKind kind, std::string name, int x, int y, std::optional<int> w = {}, std::optional<int> h = {})
{
    ControlDef c;
    c.kind = kind;
    c.name = std::move(name);
    c.at = {x, y, w, h};
    return c;
}
inline ControlDef PushButton(std::string name, std::string text, int x, int y, int w = 40, int h = 14)
{
    auto c = Ctl(ControlKind::Button, std::move(name), x, y, w, h);
    c.text = std::move(text);
    return c;
}
inline ControlDef Entry(std::string name, std::string picture, int x, int y, int w = 60, int h = 12)
{
    auto c = Ctl(ControlKind::Entry, std::move(name), x, y, w, h);
    c.picture = std::move(picture);
    return c;
}
inline ControlDef Show(std::string name, std::string picture, int x, int y, int w = 60, int h = 10)
{
    auto c = Ctl(ControlKind::Display, std::move(name), x, y, w, h);
    c.picture = std::move(picture);
    return c;
}
inline ControlDef Labelled(ControlKind kind, std::string name, std::string text, int x, int y, std::optional<int> w = {}, std::optional<int> h = {})
{
    auto c = Ctl(kind, std::move(name), x, y, w, h);
    c.text = std::move(text);
    return c;
}

inline StructureDef Win(std::string label, std::vector<ControlDef> controls, StructureKind kind = StructureKind::Window,
                        int width = 200, int height = 100)
{
    StructureDef s;
    s.module = "uitest";
    s.label = std::move(label);
    s.kind = kind;
    s.title = s.label;
    s.font.face = "Arial";
    s.font.size = 8;
    s.at = {10, 10, width, height};
    s.controls = std::move(controls);
    NumberStructure(s);
    return s;
}

// The application frame of the UI tests at (0, 0); callers add menus or a status bar, then number it.
inline StructureDef TestFrame(int width, int height)
{
    StructureDef s;
    s.module = "uitest";
    s.label = "MAIN$FRAME";
    s.kind = StructureKind::Frame;
    s.title = "Frame";
    s.font.face = "Arial";
    s.font.size = 8;
    s.at = {0, 0, width, height};
    return s;
}

// One procedure's event loop; the handler returns the LoopBreak for the event.
inline void Loop(const std::function<int()>& handle)
{
    while (EventLoopHead()) EventLoopTail(handle());
}

// A procedure showing a normal (not immediate) list of "Line 1" to "Line 30" in window VIEW$WINDOW,
// 40 units high so only some rows fit, with the highlight on the first; counts the list's
// new-selection events in `selections`.
inline void ThirtyLineList(int& selections)
{
    struct Line {
        zrt::FixedString<20> name;
    };
    zrt::Queue<Line> lines([](Line& r) { return zrt::Fields{zrt::Var(r.name)}; });
    for (int i = 1; i <= 30; ++i) {
        lines.buffer.name = "Line " + std::to_string(i);
        zrt::QueueAdd(lines);
    }
    auto list = Ctl(zrt::ControlKind::List, "?LIST", 4, 4, 150, 40);
    list.vscroll = true;
    zrt::Frame frame;
    frame.run([&] {
        zrt::OpenWindow(Win("VIEW$WINDOW", {list}), {{"?LIST", zrt::Var(lines)}});
        zrt::ActivateWindow();
        zrt::SelectControl(1, 1);
        Loop([&] {
            if (zrt::CurrentEvent() == zrt::EventNewSelection) ++selections;
            return 0;
        });
    });
}

}  // namespace uitest
