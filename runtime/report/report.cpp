// Report structures: bands laid out on pages, each finished page recorded as a vector drawing and
// written to its page file at once. Invariant: at most one page (the one being filled) is held in
// memory; every finished page exists only as a file in the report's private folder, which goes
// when the report is closed or disposed, or when the process ends normally.
#include "runtime/report/report.h"

#include "runtime/core/errors.h"
#include "runtime/core/pictures.h"
#include "runtime/report/page_files.h"
#include "runtime/ui/qt_convert.h"

#include <QFont>
#include <QPainter>
#include <QPicture>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>

namespace zrt {

namespace {

// A control of a band with the variable it shows.
struct Placed {
    const ControlDef* def;
    VarRef var;
    bool bound = false;
    QFont font;
};

struct Band {
    const BandDef* def = nullptr;
    std::vector<Placed> controls;
};

struct ReportObject {
    StructureDef def;
    std::optional<Band> header, footer;
    std::vector<Band> details;
    QFont font;

    bool open = false;
    PageFolder folder;
    std::vector<std::string> pages;
    QueueBase* queue = nullptr;
    bool printOnClose = false;

    // The page being filled.
    std::unique_ptr<QPicture> picture;
    std::unique_ptr<QPainter> painter;
    int nextY = 0;  // thousandths of an inch from the paper's top edge
};

std::map<ReportHandle, std::unique_ptr<ReportObject>>& registry()
{
    // Deliberately leaked: reports still held at exit are cleaned up by the exit routine, which
    // must not find a destroyed map.
    static auto* reports = new std::map<ReportHandle, std::unique_ptr<ReportObject>>;
    return *reports;
}

ReportHandle lastHandle = 0;
std::function<void(const PrintedBand&)> bandTrace;

void removeAllAtExit()
{
    for (auto& [h, r] : registry()) {
        r->painter.reset();
        r->picture.reset();
        r->folder.remove();
    }
}

ReportObject* find(ReportHandle h)
{
    auto it = registry().find(h);
    return it == registry().end() ? nullptr : it->second.get();
}

// A report font: the definition's face and size through the windows' face substitutes, sized in
// the page's own unit (thousandths of an inch) so that text scales with the page on every device.
QFont reportFont(const FontDef& f, const QFont& base)
{
    QFont font = MakeFont(f, base);
    return font;
}

int milsOfPoints(double points) { return static_cast<int>(std::lround(points * 1000.0 / 72.0)); }

QFont deviceFont(const QFont& logical)
{
    QFont f = logical;
    double points = logical.pointSizeF() > 0 ? logical.pointSizeF() : 10.0;
    f.setPixelSize(milsOfPoints(points));
    // Glyph positions must not snap to a device's pixel grid, or text would run differently wide
    // in the preview, on paper and in a PDF.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

Band makeBand(const ReportObject& r, const BandDef& b, const Bindings& bindings)
{
    Band band;
    band.def = &b;
    for (const ControlDef& c : b.controls) {
        Placed p;
        p.def = &c;
        p.font = deviceFont(c.font ? reportFont(*c.font, r.font) : r.font);
        if (c.kind == ControlKind::Display) {
            auto it = std::find_if(bindings.begin(), bindings.end(), [&](const Binding& x) { return x.control == c.name; });
            if (it == bindings.end())
                throw DefinitionFailure(r.def.module + " " + r.def.label + " " + (c.name.empty() ? "(unnamed)" : c.name) +
                                        ": no variable bound to the control");
            p.var = it->var;
            p.bound = true;
        }
        band.controls.push_back(std::move(p));
    }
    return band;
}

QColor colourOf(unsigned bgr) { return QColor(QRgb(Rgb(bgr))); }

constexpr double kLineWidth = 10.0;  // thousandths of an inch: a hairline that still prints

// Draws a band's controls with its top-left corner at (left, top). A text without a width of its
// own ends at the band's right edge (`width` wide), so a long line is cut there, not at the paper's.
void drawBand(QPainter& p, const Band& band, int left, int top, int width)
{
    for (const Placed& c : band.controls) {
        const ControlDef& d = *c.def;
        double x = left + d.at.x.value_or(0), y = top + d.at.y.value_or(0);
        switch (d.kind) {
        case ControlKind::String:
        case ControlKind::Display: {
            std::string text = d.kind == ControlKind::Display ? Format(c.var, d.picture) : d.text;
            QString shown = PlainText(text);
            if (shown.isEmpty()) break;
            p.setFont(c.font);
            p.setPen(d.font && d.font->colour ? colourOf(*d.font->colour) : QColor(Qt::black));
            QFontMetricsF fm(c.font, p.device());
            double w = d.at.width ? *d.at.width : std::max(0, width - d.at.x.value_or(0));
            double h = d.at.height ? *d.at.height : fm.height();
            int align = Qt::AlignTop | Qt::TextSingleLine;
            align |= d.justify == Justify::Right ? Qt::AlignRight : d.justify == Justify::Center ? Qt::AlignHCenter : Qt::AlignLeft;
            // Text wider than its place is cut to the characters that fit, so it never runs over its
            // neighbour or off the paper, and what a PDF holds is what can be seen.
            if (fm.horizontalAdvance(shown) > w) {
                qsizetype low = 0, high = shown.size();
                while (low < high) {
                    qsizetype mid = (low + high + 1) / 2;
                    if (fm.horizontalAdvance(shown.left(mid)) <= w) low = mid;
                    else high = mid - 1;
                }
                shown.truncate(low);
            }
            p.drawText(QRectF(x, y, w, h), align | Qt::TextDontClip, shown);
            break;
        }
        case ControlKind::Box: {
            QRectF r(x, y, d.at.width.value_or(0), d.at.height.value_or(0));
            if (d.fill) p.fillRect(r, colourOf(*d.fill));
            if (d.border) {
                QPen pen(colourOf(*d.border), kLineWidth);
                pen.setJoinStyle(Qt::MiterJoin);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                double half = kLineWidth / 2;
                p.drawRect(r.adjusted(half, half, -half, -half));
            }
            break;
        }
        case ControlKind::Line: {
            QPen pen(colourOf(d.colour.value_or(0)), kLineWidth);
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            p.drawLine(QPointF(x, y), QPointF(x + d.at.width.value_or(0), y + d.at.height.value_or(0)));
            break;
        }
        case ControlKind::Image: {
            QImage image;
            if (!d.icon.empty() && image.load(QString::fromStdString(IconPath(d.icon)))) {
                double w = d.at.width ? *d.at.width : image.width() * 1000.0 / 96;
                double h = d.at.height ? *d.at.height : image.height() * 1000.0 / 96;
                p.drawImage(QRectF(x, y, w, h), image);
            }
            break;
        }
        default: break;
        }
    }
}

void startPage(ReportObject& r)
{
    r.picture = std::make_unique<QPicture>();
    r.painter = std::make_unique<QPainter>(r.picture.get());
    QPainter& p = *r.painter;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(kPixelsPerMil, kPixelsPerMil);
    // The paper itself: white, and what gives every page file the page's full size.
    p.fillRect(QRectF(0, 0, kPageWidthMils, kPageHeightMils), Qt::white);
    if (r.header) {
        const Rect& at = r.header->def->at;
        drawBand(p, *r.header, at.x.value_or(0), at.y.value_or(0), at.width.value_or(r.def.printArea.width.value_or(kPageWidthMils)));
    }
    r.nextY = r.def.printArea.y.value_or(0);
}

void finishPage(ReportObject& r)
{
    if (!r.painter) return;
    if (r.footer) {
        const Rect& at = r.footer->def->at;
        drawBand(*r.painter, *r.footer, at.x.value_or(r.def.printArea.x.value_or(0)), at.y.value_or(0),
                 at.width.value_or(r.def.printArea.width.value_or(kPageWidthMils)));
    }
    r.painter->end();
    r.painter.reset();
    std::unique_ptr<QPicture> page = std::move(r.picture);
    if (!r.folder.ready() && !r.folder.create()) {
        SetLastError(5);
        return;
    }
    std::string file = r.folder.pageFile(static_cast<int>(r.pages.size()) + 1);
    if (!SavePage(*page, file)) {
        SetLastError(5);
        return;
    }
    r.pages.push_back(file);
    if (r.queue) {
        const Fields& f = r.queue->bufferFields();
        if (!f.empty()) f[0].setText(file);
        QueueAdd(*r.queue);
    }
}

void discard(ReportObject& r)
{
    r.painter.reset();
    r.picture.reset();
    r.pages.clear();
    r.folder.remove();
    r.open = false;
    r.printOnClose = false;
    r.queue = nullptr;
}

}  // namespace

ReportHandle CreateReport(const std::string& module, const std::string& label, const Bindings& bindings)
{
    return CreateReport(FindDefinition(module, label), bindings);
}

ReportHandle CreateReport(const StructureDef& definition, const Bindings& bindings)
{
    static bool once = [] { std::atexit(removeAllAtExit); return true; }();
    (void)once;
    InstallFontSubstitutes();
    if (definition.kind != StructureKind::Report)
        throw DefinitionFailure(definition.module + " " + definition.label + ": not a report");
    auto r = std::make_unique<ReportObject>();
    r->def = definition;
    QFont base;
    base.setFamily(QStringLiteral("Times New Roman"));
    base.setPointSize(10);
    r->font = reportFont(r->def.font, base);
    if (r->def.header) r->header = makeBand(*r, *r->def.header, bindings);
    if (r->def.footer) r->footer = makeBand(*r, *r->def.footer, bindings);
    for (const BandDef& b : r->def.details) r->details.push_back(makeBand(*r, b, bindings));
    ReportHandle h = ++lastHandle;
    registry()[h] = std::move(r);
    return h;
}

void TraceBands(std::function<void(const PrintedBand&)> trace) { bandTrace = std::move(trace); }

void OpenReport(ReportHandle report)
{
    ReportObject* r = find(report);
    if (!r) return;
    discard(*r);
    r->open = true;
}

void SetReportProperty(ReportHandle report, int prop, int value)
{
    ReportObject* r = find(report);
    if (!r) return;
    if (prop == PropPrintOnClose) r->printOnClose = value != 0;
}

void SetReportProperty(ReportHandle report, int prop, QueueBase& queue)
{
    ReportObject* r = find(report);
    if (!r || prop != PropPreviewQueue) return;
    r->queue = &queue;
    const Fields& f = queue.bufferFields();
    for (const std::string& file : r->pages) {
        if (!f.empty()) f[0].setText(file);
        QueueAdd(queue);
    }
}

int GetReportProperty(ReportHandle report, int prop)
{
    ReportObject* r = find(report);
    if (!r) return 0;
    if (prop == PropPrintOnClose) return r->printOnClose ? 1 : 0;
    if (prop == PropPreviewQueue) return r->queue ? 1 : 0;
    return 0;
}

void PrintBand(ReportHandle report, int band)
{
    ReportObject* r = find(report);
    if (!r || !r->open || band < 1 || band > static_cast<int>(r->details.size())) {
        SetLastError(35);
        return;
    }
    ClearLastError();
    const Band& b = r->details[band - 1];
    int height = b.def->at.height.value_or(0);
    int areaTop = r->def.printArea.y.value_or(0);
    int areaBottom = areaTop + r->def.printArea.height.value_or(kPageHeightMils);
    if (r->painter && r->nextY + height > areaBottom && r->nextY > areaTop) finishPage(*r);
    if (!r->painter) startPage(*r);
    drawBand(*r->painter, b, r->def.printArea.x.value_or(0), r->nextY, r->def.printArea.width.value_or(kPageWidthMils));
    r->nextY += height;
    if (bandTrace) {
        PrintedBand printed{r->def.label, band, static_cast<int>(r->pages.size()) + 1, {}};
        for (const Placed& c : b.controls) {
            if (c.def->kind == ControlKind::Display) printed.texts.push_back(Format(c.var, c.def->picture));
            else if (c.def->kind == ControlKind::String) printed.texts.push_back(c.def->text);
        }
        bandTrace(printed);
    }
}

void EndReportPage(ReportHandle report)
{
    if (ReportObject* r = find(report)) finishPage(*r);
}

bool CloseReport(ReportHandle report)
{
    ReportObject* r = find(report);
    if (!r || !r->open) return true;
    finishPage(*r);
    bool print = r->printOnClose || !r->queue;
    bool ok = true;
    if (print && !r->pages.empty()) ok = PrintPageFiles(r->pages, r->def.label);
    discard(*r);
    return ok;
}

void DisposeReport(ReportHandle report)
{
    auto it = registry().find(report);
    if (it == registry().end()) return;
    discard(*it->second);
    registry().erase(it);
}

int ReportPageCount(ReportHandle report)
{
    ReportObject* r = find(report);
    return r ? static_cast<int>(r->pages.size()) : 0;
}

std::vector<std::string> ReportPageFiles(ReportHandle report)
{
    ReportObject* r = find(report);
    return r ? r->pages : std::vector<std::string>{};
}

std::string ReportFolder(ReportHandle report)
{
    ReportObject* r = find(report);
    return r ? r->folder.path() : std::string();
}

}  // namespace zrt
