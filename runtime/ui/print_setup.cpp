/*
 * Lets the user choose a printer or a PDF file, the paper and the margins, and keeps the accepted
 * choice for the rest of the run. OpenPrinterSetup fills a draft printer from the last accepted
 * one and shows a dialog that writes into the draft only on OK; the dialog's finished handler then
 * copies the draft into the kept printer. The functions at the end read that kept printer, so they
 * answer "nothing" until a dialog has been accepted. All of it shares one static Setup without a
 * lock, so it belongs on the GUI thread.
 */
#include "runtime/ui/print_setup.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace zrt {

namespace {

constexpr const char* kPdfChoice = "PDF file";

struct Setup {
    // The dialog edits `draft`; only an accepted dialog makes it the printer later printing uses.
    std::unique_ptr<QPrinter> draft;
    // Null until a dialog is first accepted; a later cancel leaves it as it was.
    std::unique_ptr<QPrinter> chosen;
    // The dialog deletes itself on closing, so a plain pointer could be left dangling.
    QPointer<QDialog> dialog;
};

// Declared early because setup() registers it and its body calls setup() in turn.
void forget();

Setup& setup()
{
    static Setup s;
    // The initialiser of a local static runs once, so the clean-up is registered on the first use
    // and not again. Qt calls it while the application object is being destroyed, whereas `s`
    // itself lives until after main().
    static bool once = [] { qAddPostRoutine(forget); return true; }();
    (void)once;
    return s;
}

// Printers hold print-system resources that must go before the application object does.
void forget()
{
    Setup& s = setup();
    s.chosen.reset();
    s.draft.reset();
}

// The first visible main window, used as the dialog's parent; with none, the dialog opens without
// a parent.
QWidget* frameWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    return nullptr;
}

// QPrinter cannot be copied; carry over what a set-up chooses (copies and the like stay the
// printing dialog's business, but a choice made there is not thrown away).
void copySettings(const QPrinter& from, QPrinter& to)
{
    // Format and printer go first, because the page layout set further down has to suit the
    // printer then in force.
    to.setOutputFormat(from.outputFormat());
    if (from.outputFormat() == QPrinter::NativeFormat)
        to.setPrinterName(from.printerName());
    to.setOutputFileName(from.outputFileName());
    to.setPageLayout(from.pageLayout());
    to.setCopyCount(from.copyCount());
    to.setCollateCopies(from.collateCopies());
    to.setDuplex(from.duplex());
    to.setColorMode(from.colorMode());
}

// Absolute from the start, so a later change of the working directory does not move the output.
QString defaultPdfFile() { return QDir::current().absoluteFilePath(QStringLiteral("zelmoran.pdf")); }

// The page sizes a printer offers; for a PDF file, the usual ones.
QList<QPageSize> pageSizesFor(const QString& printer)
{
    // An empty name stands for the PDF choice. A printer that reports no sizes falls through to
    // the fixed list as well, so the result is never empty.
    if (!printer.isEmpty()) {
        QList<QPageSize> sizes = QPrinterInfo::printerInfo(printer).supportedPageSizes();
        if (!sizes.isEmpty()) return sizes;
    }
    QList<QPageSize> sizes;
    for (auto id : {QPageSize::Letter, QPageSize::Legal, QPageSize::Executive, QPageSize::A4, QPageSize::A5,
                    QPageSize::B5, QPageSize::Envelope10, QPageSize::EnvelopeDL})
        sizes << QPageSize(id);
    return sizes;
}

// Holds the printer by reference, so that printer must outlive the dialog's use of it. Edits stay
// in the controls until accept(); a cancelled dialog leaves the printer untouched.
class SetupDialog : public QDialog {
public:
    SetupDialog(QPrinter& printer, QWidget* parent) : QDialog(parent), printer_(printer)
    {
        setObjectName(QStringLiteral("printSetup"));
        setWindowTitle(QStringLiteral("Print Setup"));

        auto* printerBox = new QGroupBox(QStringLiteral("Printer"), this);
        auto* printerForm = new QFormLayout(printerBox);
        printers_ = new QComboBox(printerBox);
        printers_->setObjectName(QStringLiteral("printer"));
        const QString standard = QPrinterInfo::defaultPrinterName();
        for (const QString& name : QPrinterInfo::availablePrinterNames())
            printers_->addItem(name == standard ? name + QStringLiteral(" (default printer)") : name, name);
        // The PDF entry carries an empty name as its data, which is how printerName() tells it
        // from a real printer. Added last, it also keeps the list from being empty on a machine
        // without printers.
        printers_->addItem(QString::fromLatin1(kPdfChoice), QString());
        auto* nameLabel = new QLabel(QStringLiteral("&Name:"), printerBox);
        nameLabel->setBuddy(printers_);
        printerForm->addRow(nameLabel, printers_);
        where_ = new QLabel(printerBox);
        where_->setObjectName(QStringLiteral("where"));
        printerForm->addRow(QStringLiteral("Where:"), where_);
        file_ = new QLineEdit(printerBox);
        file_->setObjectName(QStringLiteral("file"));
        auto* fileLabel = new QLabel(QStringLiteral("&File:"), printerBox);
        fileLabel->setBuddy(file_);
        printerForm->addRow(fileLabel, file_);

        auto* paperBox = new QGroupBox(QStringLiteral("Paper"), this);
        auto* paperForm = new QFormLayout(paperBox);
        sizes_ = new QComboBox(paperBox);
        sizes_->setObjectName(QStringLiteral("paperSize"));
        auto* sizeLabel = new QLabel(QStringLiteral("Si&ze:"), paperBox);
        sizeLabel->setBuddy(sizes_);
        paperForm->addRow(sizeLabel, sizes_);
        auto* orientation = new QHBoxLayout;
        // Both buttons share one parent, so Qt makes them exclusive: checking one clears the
        // other.
        portrait_ = new QRadioButton(QStringLiteral("P&ortrait"), paperBox);
        portrait_->setObjectName(QStringLiteral("portrait"));
        landscape_ = new QRadioButton(QStringLiteral("&Landscape"), paperBox);
        landscape_->setObjectName(QStringLiteral("landscape"));
        orientation->addWidget(portrait_);
        orientation->addWidget(landscape_);
        orientation->addStretch();
        paperForm->addRow(QStringLiteral("Orientation:"), orientation);

        // Margins in the unit the user's locale measures paper in.
        unit_ = QLocale().measurementSystem() == QLocale::MetricSystem ? QPageLayout::Millimeter : QPageLayout::Inch;
        auto* marginBox = new QGroupBox(unit_ == QPageLayout::Millimeter ? QStringLiteral("Margins (millimetres)")
                                                                         : QStringLiteral("Margins (inches)"), this);
        auto* marginForm = new QFormLayout(marginBox);
        auto* marginRow1 = new QHBoxLayout;
        auto* marginRow2 = new QHBoxLayout;
        // This order fixes the indexes in margins_: 0 left, 1 right, 2 top, 3 bottom. QMarginsF
        // wants left, top, right, bottom, so takeIntoPrinter() reads them as 0, 2, 1, 3.
        const char* names[] = {"left", "right", "top", "bottom"};
        // The shortcut letters set in this dialog are N, F, Z, O, L, E, R, T and B, each used
        // once; a new label needs a free one.
        const char* labels[] = {"L&eft:", "&Right:", "&Top:", "&Bottom:"};
        for (int i = 0; i < 4; ++i) {
            auto* spin = new QDoubleSpinBox(marginBox);
            spin->setObjectName(QString::fromLatin1(names[i]) + QStringLiteral("Margin"));
            spin->setDecimals(unit_ == QPageLayout::Millimeter ? 1 : 2);
            spin->setSingleStep(unit_ == QPageLayout::Millimeter ? 1.0 : 0.05);
            // The box clamps and rounds what it is given: a 4.5 inch margin shows as 4, and 12.34
            // mm as 12.3. The shown value is what OK writes back.
            spin->setRange(0, unit_ == QPageLayout::Millimeter ? 100 : 4);
            margins_[i] = spin;
            auto* label = new QLabel(QString::fromLatin1(labels[i]), marginBox);
            label->setBuddy(spin);
            QHBoxLayout* row = i < 2 ? marginRow1 : marginRow2;
            row->addWidget(label);
            row->addWidget(spin);
        }
        marginForm->addRow(marginRow1);
        marginForm->addRow(marginRow2);

        auto* buttons = new QDialogButtonBox(this);
        QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
        buttons->addButton(QDialogButtonBox::Cancel);
        ok->setDefault(true);
        // accept() is virtual, so this connection reaches the override below and not just the base
        // class.
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(printerBox);
        layout->addWidget(paperBox);
        layout->addWidget(marginBox);
        layout->addWidget(buttons);

        // Start from what the printer holds (the previous choice, or the default printer).
        int at = printers_->count() - 1;
        // `at` starts on the last entry, PDF: with two printers the list has 3 entries and `at` is
        // 2. It stays there when the printer held is no longer installed, since findData() then
        // gives -1. The search goes by data, as the visible text may carry the default-printer
        // suffix.
        if (printer_.outputFormat() == QPrinter::NativeFormat) {
            int found = printers_->findData(printer_.printerName());
            if (found >= 0) at = found;
        }
        file_->setText(printer_.outputFileName().isEmpty() ? defaultPdfFile() : printer_.outputFileName());
        // The index is set before the signal is connected and printerChanged() is called by hand,
        // so the fields are filled exactly once, even when the index was already right and no
        // signal would come.
        printers_->setCurrentIndex(at);
        printerChanged();
        connect(printers_, &QComboBox::currentIndexChanged, this, [this] { printerChanged(); });
    }

    void accept() override
    {
        // Must come before QDialog::accept(), which emits finished; the handler there copies the
        // draft, and would otherwise copy it without these edits.
        takeIntoPrinter();
        QDialog::accept();
    }

private:
    QString printerName() const { return printers_->currentData().toString(); }

    // Refills what depends on the printer. Paper and margins come from the draft's layout, which
    // is unchanged until OK, so values edited before switching printers are replaced.
    void printerChanged()
    {
        const QString name = printerName();
        const bool pdf = name.isEmpty();
        file_->setEnabled(pdf);
        if (pdf) {
            where_->setText(QStringLiteral("A PDF file on this computer"));
        } else {
            QPrinterInfo info = QPrinterInfo::printerInfo(name);
            // Joins whatever the system knows: "Room 2" and "Model X" give "Room 2 — Model X", one
            // alone stands by itself, and with neither the printer's name is shown.
            QString where = info.location();
            if (!info.makeAndModel().isEmpty())
                where = where.isEmpty() ? info.makeAndModel() : where + QStringLiteral(" — ") + info.makeAndModel();
            where_->setText(where.isEmpty() ? name : where);
        }
        showPaper(printer_.pageLayout());
    }

    void showPaper(const QPageLayout& layout)
    {
        sizes_->clear();
        int current = -1;
        for (const QPageSize& size : pageSizesFor(printerName())) {
            // The count before adding is the index the new item will get.
            if (size.isEquivalentTo(layout.pageSize())) current = sizes_->count();
            sizes_->addItem(size.name(), QVariant::fromValue(size));
        }
        // Paper the printer does not list is added at the end, so the current choice is not
        // silently changed: A3 under the eight PDF sizes becomes index 8.
        if (current < 0) {
            current = sizes_->count();
            sizes_->addItem(layout.pageSize().name(), QVariant::fromValue(layout.pageSize()));
        }
        sizes_->setCurrentIndex(current);
        (layout.orientation() == QPageLayout::Landscape ? landscape_ : portrait_)->setChecked(true);
        const QMarginsF m = layout.margins(unit_);
        margins_[0]->setValue(m.left());
        margins_[1]->setValue(m.right());
        margins_[2]->setValue(m.top());
        margins_[3]->setValue(m.bottom());
    }

    void takeIntoPrinter()
    {
        const QString name = printerName();
        if (name.isEmpty()) {
            printer_.setOutputFormat(QPrinter::PdfFormat);
            QString file = file_->text().trimmed();
            // A relative name is resolved now: "out/a.pdf" in /work becomes /work/out/a.pdf. A
            // blank field takes the default, since an empty name would turn file output off.
            printer_.setOutputFileName(file.isEmpty() ? defaultPdfFile() : QDir::current().absoluteFilePath(file));
        } else {
            printer_.setOutputFormat(QPrinter::NativeFormat);
            printer_.setPrinterName(name);
            // A file name left from an earlier PDF choice would send the pages to that file
            // instead of the printer.
            printer_.setOutputFileName(QString());
        }
        // One layout at once: margins that fit the old paper may not fit the new one in steps.
        QPageLayout layout(sizes_->currentData().value<QPageSize>(),
                           landscape_->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(margins_[0]->value(), margins_[2]->value(), margins_[1]->value(), margins_[3]->value()),
                           unit_);
        // The layout is applied inside this condition; the body runs only when it was refused.
        if (!layout.isValid() || !printer_.setPageLayout(layout)) {
            // Margins too wide for the paper: keep the paper and orientation, and the printer's least margins.
            printer_.setPageSize(layout.pageSize());
            printer_.setPageOrientation(layout.orientation());
        }
    }

    QPrinter& printer_;
    QComboBox* printers_ = nullptr;
    QComboBox* sizes_ = nullptr;
    QLabel* where_ = nullptr;
    QLineEdit* file_ = nullptr;
    QRadioButton* portrait_ = nullptr;
    QRadioButton* landscape_ = nullptr;
    QDoubleSpinBox* margins_[4] = {};  // left, right, top, bottom
    // Fixed in the constructor; margins are both shown and read back in it, so the two must not
    // differ.
    QPageLayout::Unit unit_ = QPageLayout::Millimeter;
};

}  // namespace

// Returns at once; `done` is called later with true for OK and false for cancel, and may be empty.
// While a dialog is open, a further call only brings it to the front, and its `done` is not
// called.
void OpenPrinterSetup(std::function<void(bool)> done)
{
    Setup& s = setup();
    if (s.dialog) {
        s.dialog->raise();
        s.dialog->activateWindow();
        return;
    }
    // A fresh printer each time, so edits from a cancelled dialog do not carry over.
    s.draft = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (s.chosen)
        copySettings(*s.chosen, *s.draft);
    auto* dialog = new SetupDialog(*s.draft, frameWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    // `done` is captured by value because this function has returned long before the dialog
    // finishes.
    QObject::connect(dialog, &QDialog::finished, dialog, [done](int result) {
        Setup& s = setup();
        s.dialog = nullptr;  // the closed dialog is deleted later; a new setup must not find it
        bool accepted = result == QDialog::Accepted;
        if (accepted) {
            // Created once and then updated in place, so a pointer from SetUpPrinter() stays good
            // across later set-ups.
            if (!s.chosen)
                s.chosen = std::make_unique<QPrinter>(QPrinter::HighResolution);
            copySettings(*s.draft, *s.chosen);
        }
        // Called last, when the choice is stored and the dialog forgotten, so it can print or open
        // a new set-up.
        if (done)
            done(accepted);
    });
    s.dialog = dialog;
    dialog->open();
}

bool PrinterIsSetUp() { return setup().chosen != nullptr; }

// Empty both before any set-up and for a PDF file; PrinterIsSetUp() tells the two apart.
std::string SetUpPrinterName()
{
    const Setup& s = setup();
    if (!s.chosen || s.chosen->outputFormat() == QPrinter::PdfFormat)
        return {};
    return s.chosen->printerName().toStdString();
}

// Empty for a real printer too, as takeIntoPrinter() clears the file name then.
std::string SetUpOutputFile()
{
    const Setup& s = setup();
    return s.chosen ? s.chosen->outputFileName().toStdString() : std::string();
}

// Still owned here: null before the first accepted set-up, and gone once the application object is
// destroyed.
QPrinter* SetUpPrinter() { return setup().chosen.get(); }

QDialog* PrinterSetupDialog()
{
    Setup& s = setup();
    return s.dialog && s.dialog->isVisible() ? s.dialog.data() : nullptr;
}

}  // namespace zrt
