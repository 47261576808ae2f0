// Page files and printing. Pages are replayed one at a time from their files onto the printer, so
// printing a long report holds one page in memory, like making it did.
#include "runtime/report/page_files.h"

#include "runtime/report/report.h"
#include "runtime/ui/print_setup.h"
#include "runtime/ui/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace zrt {

namespace {

std::string printTargetOverride;

// The queue entries that carry page file names are 80 characters long; a temporary folder with
// a longer path than leaves room for would have its names cut, so such a folder is not used.
constexpr std::size_t kLongestName = 80;
constexpr const char* kPageName = "page-00000.qpic";

constexpr const char* kFolderPrefix = "zelmoran-report-";
constexpr const char* kOwnerFile = "owner";

std::string folderTemplate(const std::string& base) { return base + "/" + kFolderPrefix + "XXXXXX"; }

// Folders left behind by a copy of the program that ended without cleaning up (a crash, a halt):
// this user's own, whose owner process is gone. Each folder names its process in `owner`.
void removeAbandonedFolders(const std::string& base)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(kFolderPrefix, 0) != 0) continue;
        struct stat st{};
        if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
        std::ifstream owner(entry.path() / kOwnerFile);
        long pid = 0;
        if (!(owner >> pid) || pid <= 0) continue;
        if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::filesystem::remove_all(entry.path(), ec);
    }
}

// Plays a page onto a painter whose device has `deviceDpi` pixels per inch. QPicture scales
// by the device's resolution over the one it was recorded at; the page was drawn at 96 per inch.
void playPage(QPainter& p, const QPicture& page, double deviceDpi)
{
    (void)deviceDpi;
    double recorded = QPicture().logicalDpiX();
    p.save();
    p.scale(recorded / kNaturalDpi, recorded / kNaturalDpi);
    p.drawPicture(0, 0, page);
    p.restore();
}

bool loadPage(const std::string& file, QPicture& page)
{
    QFile in(QString::fromStdString(file));
    if (!in.open(QIODevice::ReadOnly)) return false;
    QByteArray data = qUncompress(in.readAll());
    if (!data.startsWith("QPIC")) return false;
    page.setData(data.constData(), static_cast<uint>(data.size()));
    return !page.isNull();
}

// Replays every page onto a device that is already set up (printer or PDF writer).
template <class Device>
bool printOnto(Device& device, const std::vector<std::string>& pages)
{
    QPainter p;
    if (!p.begin(&device)) return false;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    bool first = true;
    for (const std::string& file : pages) {
        QPicture page;
        if (!loadPage(file, page)) {
            p.end();
            return false;
        }
        if (!first && !device.newPage()) {
            p.end();
            return false;
        }
        first = false;
        playPage(p, page, device.logicalDpiX());
    }
    return p.end();
}

bool printToPrinter(QPrinter& printer, const std::vector<std::string>& pages, const std::string& label)
{
    // The report places its bands from the paper's corner, not from inside the printer's margins.
    bool fullPage = printer.fullPage();
    printer.setFullPage(true);
    printer.setDocName(QString::fromStdString(label));
    bool ok = printOnto(printer, pages);
    printer.setFullPage(fullPage);
    return ok;
}

// Takes the file name for itself before anyone else can, so an earlier report is never overwritten
// and two stations choosing at once get different files.
bool reserve(const std::string& file)
{
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::string procedureName(const std::string& label)
{
    std::string name = label.substr(0, label.find('$'));
    std::string safe;
    for (char c : name) safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') ? c : '_';
    return safe.empty() ? std::string("REPORT") : safe;
}

bool printToNewPdf(const std::vector<std::string>& pages, const std::string& label)
{
    std::string file;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        file = NextPdfName(label);
        if (reserve(file)) break;
        file.clear();
    }
    std::string shown = file.empty() ? std::string() : QFileInfo(QString::fromStdString(file)).absoluteFilePath().toStdString();
    if (file.empty() || !PageFilesToPdf(pages, file)) {
        if (!file.empty()) std::remove(file.c_str());
        MessageBox("No printer is available, and the report could not be saved as a PDF file in the data folder.",
                   "Print", IconStop);
        return false;
    }
    MessageBox("No printer is available, so the report was saved as a PDF file:|" + shown, "Print", IconExclamation);
    return true;
}

}  // namespace

bool SavePage(const QPicture& page, const std::string& file)
{
    QByteArray packed = qCompress(reinterpret_cast<const uchar*>(page.data()), static_cast<qsizetype>(page.size()), 1);
    QFile out(QString::fromStdString(file));
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    bool ok = out.write(packed) == packed.size();
    out.close();
    return ok && out.error() == QFileDevice::NoError;
}

bool PageFolder::create()
{
    if (ready()) return true;
    std::string base = QDir::tempPath().toStdString();
    if (folderTemplate(base).size() + 1 + std::string(kPageName).size() > kLongestName) base = "/tmp";
    static std::set<std::string> swept;  // once per temporary folder and run
    if (swept.insert(base).second) removeAbandonedFolders(base);
    std::string path = folderTemplate(base);
    if (!::mkdtemp(path.data())) return false;  // mkdtemp makes it 0700
    path_ = path;
    std::ofstream(path_ + "/" + kOwnerFile) << ::getpid() << "\n";
    return true;
}

void PageFolder::remove()
{
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    path_.clear();
}

std::string PageFolder::pageFile(int page) const
{
    char name[32];
    std::snprintf(name, sizeof name, "page-%05d.qpic", page);
    return path_ + "/" + name;
}

bool PrintPageFiles(const std::vector<std::string>& pages, const std::string& label)
{
    if (pages.empty()) return true;
    SetMouseCursor(CursorBusy);
    bool ok = true;
    bool toldUser = false;
    if (!printTargetOverride.empty()) {
        ok = PageFilesToPdf(pages, printTargetOverride);
    } else if (QPrinter* chosen = SetUpPrinter();
               chosen && !(chosen->outputFormat() == QPrinter::PdfFormat && chosen->outputFileName().isEmpty())) {
        ok = printToPrinter(*chosen, pages, label);
    } else if (QPrinterInfo info = QPrinterInfo::defaultPrinter(); !info.isNull()) {
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        ok = printToPrinter(printer, pages, label);
    } else {
        SetMouseCursor(CursorNormal);
        ok = printToNewPdf(pages, label);
        toldUser = true;
    }
    SetMouseCursor(CursorNormal);
    if (!ok && !toldUser) MessageBox("The report could not be printed.", "Print", IconStop);
    return ok;
}

PageSize PageFileSize(const std::string& pageFile)
{
    QPicture page;
    if (!loadPage(pageFile, page)) return {};
    QRect r = page.boundingRect();
    return {r.width(), r.height()};
}

bool PageFileToPng(const std::string& pageFile, const std::string& pngFile, double scale)
{
    QPicture page;
    if (!loadPage(pageFile, page) || scale <= 0) return false;
    QRect r = page.boundingRect();
    QImage image(QSize(int(std::lround(r.width() * scale)), int(std::lround(r.height() * scale))), QImage::Format_RGB32);
    if (image.isNull()) return false;
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(scale, scale);
        p.scale(QPicture().logicalDpiX() / double(image.logicalDpiX()), QPicture().logicalDpiY() / double(image.logicalDpiY()));
        p.drawPicture(-r.x(), -r.y(), page);
    }
    return image.save(QString::fromStdString(pngFile), "PNG");
}

bool PageFilesToPdf(const std::vector<std::string>& pageFiles, const std::string& pdfFile)
{
    if (pageFiles.empty()) return false;
    QPdfWriter writer(QString::fromStdString(pdfFile));
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("Zelmoran"));
    return printOnto(writer, pageFiles);
}

std::string NextPdfName(const std::string& label)
{
    std::string name = procedureName(label);
    for (int n = 1;; ++n) {
        std::string file = n == 1 ? name + ".pdf" : name + "-" + std::to_string(n) + ".pdf";
        if (!std::filesystem::exists(file)) return file;
    }
}

bool PrinterAvailable()
{
    QPrinter* chosen = SetUpPrinter();
    if (chosen && !(chosen->outputFormat() == QPrinter::PdfFormat && chosen->outputFileName().isEmpty())) return true;
    return !QPrinterInfo::defaultPrinter().isNull();
}

void OverridePrintTarget(const std::string& pdfFile) { printTargetOverride = pdfFile; }

}  // namespace zrt
