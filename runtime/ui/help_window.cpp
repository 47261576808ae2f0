/*
 * Shows HTML help pages in a single separate window and searches them by words. HelpContents reads
 * the list of pages from the help folder, and both the contents tab and SearchHelp work from it,
 * so a page left out of that list is neither listed nor found, though a link can still lead to it.
 * ShowHelp builds the window when there is none and otherwise reuses it; g_window becomes null
 * once a closed window is deleted. The list is filled while the window is built, so the folder has
 * to be set before that.
 */
#include "runtime/ui/help_window.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace zrt {

namespace {

QString g_folder = QStringLiteral(":/windows/help");
// One match in the title counts as much as five in the text. A page with the word once in its
// title and twice in its text scores 7 and ranks before one with six matches in its text alone.
constexpr qsizetype kTitleWeight = 5;

QString pagePath(const QString& file) { return g_folder + QLatin1Char('/') + file; }

// The browser wants a URL, not a path: ":/windows/help" with "usinghelp.html" gives
// "qrc:/windows/help/usinghelp.html", while a folder on disk gives a file URL.
QUrl pageUrl(const QString& file)
{
    if (g_folder.startsWith(QLatin1Char(':')))
        return QUrl(QStringLiteral("qrc") + pagePath(file));
    return QUrl::fromLocalFile(pagePath(file));
}

QString readPage(const QString& file)
{
    QFile f(pagePath(file));
    // An unreadable page counts as empty, so titleOf falls back to its file name and the rest of
    // the contents still loads.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QString titleOf(const QString& html, const QString& file)
{
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    auto m = title.match(html);
    return m.hasMatch() ? m.captured(1).trimmed() : file;
}

// The words a reader sees: tags and the head left out, the few entities the pages use decoded.
QString plainText(const QString& html)
{
    static const QRegularExpression head(QStringLiteral("<head>.*?</head>"),
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = html;
    // The head goes while its tags are still there to mark it. Left in, the title would count as
    // text as well as in its own right.
    text.remove(head);
    // A space takes each tag's place, so that "one</p><p>two" does not become "onetwo".
    text.replace(tag, QStringLiteral(" "));
    // The ampersand is decoded last: "&amp;lt;" has to end as the text "&lt;", and decoding it
    // first would turn it into "<".
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&nbsp;"), QStringLiteral(" ")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text.toLower();
}

// Splits at anything but word characters and apostrophes, so "Don't print, now!" gives "don't",
// "print" and "now". Lower case matches plainText, because SearchHelp counts with regard to case.
QStringList queryWords(const QString& words)
{
    static const QRegularExpression gaps(QStringLiteral("[^\\w']+"));
    return words.toLower().split(gaps, Qt::SkipEmptyParts);
}

HelpPage toPage(const QString& file, const QString& title) { return {file.toStdString(), title.toStdString()}; }

class HelpWindow : public QWidget {
public:
    // Qt::Window keeps this a window of its own even with a parent, which otherwise would hold it
    // as a child inside itself.
    explicit HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName(QStringLiteral("zrtHelpWindow"));
        setWindowTitle(QStringLiteral("Zelmoran Help"));
        resize(720, 480);

        auto* back = new QPushButton(QStringLiteral("&Back"));
        auto* forward = new QPushButton(QStringLiteral("&Forward"));
        auto* close = new QPushButton(QStringLiteral("C&lose"));
        back->setObjectName(QStringLiteral("back"));
        forward->setObjectName(QStringLiteral("forward"));
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(back);
        buttons->addWidget(forward);
        buttons->addStretch();
        buttons->addWidget(close);

        contents_ = new QListWidget;
        contents_->setObjectName(QStringLiteral("contents"));
        for (const HelpPage& p : HelpContents()) {
            auto* item = new QListWidgetItem(QString::fromStdString(p.title), contents_);
            // The row shows the title; the file name travels with it as data, for opening the page
            // and for finding its row again.
            item->setData(Qt::UserRole, QString::fromStdString(p.file));
        }

        query_ = new QLineEdit;
        query_->setObjectName(QStringLiteral("query"));
        query_->setPlaceholderText(QStringLiteral("Words to look for"));
        auto* search = new QPushButton(QStringLiteral("&Search"));
        hits_ = new QListWidget;
        hits_->setObjectName(QStringLiteral("hits"));
        auto* searchTab = new QWidget;
        auto* searchLayout = new QVBoxLayout(searchTab);
        auto* queryRow = new QHBoxLayout;
        queryRow->addWidget(query_);
        queryRow->addWidget(search);
        searchLayout->addLayout(queryRow);
        searchLayout->addWidget(hits_);

        tabs_ = new QTabWidget;
        tabs_->setObjectName(QStringLiteral("tabs"));
        tabs_->addTab(contents_, QStringLiteral("&Contents"));
        tabs_->addTab(searchTab, QStringLiteral("S&earch"));

        page_ = new QTextBrowser;
        page_->setObjectName(QStringLiteral("page"));
        page_->setOpenExternalLinks(false);

        auto* split = new QSplitter;
        split->addWidget(tabs_);
        split->addWidget(page_);
        split->setStretchFactor(1, 3);

        auto* layout = new QVBoxLayout(this);
        layout->addLayout(buttons);
        layout->addWidget(split);

        connect(back, &QPushButton::clicked, page_, &QTextBrowser::backward);
        connect(forward, &QPushButton::clicked, page_, &QTextBrowser::forward);
        connect(page_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
        connect(page_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
        // The browser reports only changes in its history, so the buttons have to start disabled.
        back->setEnabled(false);
        forward->setEnabled(false);
        connect(close, &QPushButton::clicked, this, &QWidget::close);
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        // Escape closes help from whichever of its controls has the focus, but not from the
        // program's other windows.
        escape->setContext(Qt::WidgetWithChildrenShortcut);
        connect(escape, &QShortcut::activated, this, &QWidget::close);
        // Links and Back/Forward change the page too; the contents always mark the page shown.
        connect(page_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) { markInContents(url.fileName()); });
        // Tab 1 is the search; choosing it lets the user type at once.
        connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
            if (index == 1) query_->setFocus(Qt::TabFocusReason);
        });
        connect(contents_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { open(item->data(Qt::UserRole).toString()); });
        // Activation adds the keyboard's Enter to the mouse click handled above.
        connect(contents_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { open(item->data(Qt::UserRole).toString()); });
        connect(query_, &QLineEdit::returnPressed, this, &HelpWindow::search);
        connect(search, &QPushButton::clicked, this, &HelpWindow::search);
        connect(hits_, &QListWidget::itemClicked, this, &HelpWindow::openHit);
        connect(hits_, &QListWidget::itemActivated, this, &HelpWindow::openHit);
    }

    // Contents goes back to the first page listed, Search keeps the page being read, and HowToUse
    // opens its own page. The focus is set last, after the tab change that may move it.
    void showTopic(HelpTopic topic)
    {
        switch (topic) {
        case HelpTopic::Contents:
            tabs_->setCurrentIndex(0);
            if (contents_->count() > 0)
                openFirst();
            contents_->setFocus();
            break;
        case HelpTopic::Search:
            tabs_->setCurrentIndex(1);
            if (page_->source().isEmpty())
                openFirst();
            query_->setFocus();
            query_->selectAll();
            break;
        case HelpTopic::HowToUse:
            tabs_->setCurrentIndex(0);
            open(QStringLiteral("usinghelp.html"));
            break;
        }
    }

    QString shownFile() const { return page_->source().fileName(); }
    HelpTopic tab() const { return tabs_->currentIndex() == 1 ? HelpTopic::Search : HelpTopic::Contents; }

private:
    void openFirst() { open(contents_->item(0)->data(Qt::UserRole).toString()); }

    void open(const QString& file)
    {
        page_->setSource(pageUrl(file));
        // Marks the row directly, without relying on the browser to report a change when the page
        // is already the one shown.
        markInContents(file);
    }
    void markInContents(const QString& file)
    {
        for (int i = 0; i < contents_->count(); ++i)
            if (contents_->item(i)->data(Qt::UserRole).toString() == file) {
                contents_->setCurrentRow(i);
                return;
            }
        // A page reached by a link may not be in the contents; no row is then left selected.
        contents_->clearSelection();
    }

    void search()
    {
        hits_->clear();
        const auto pages = SearchHelp(query_->text().toStdString());
        for (const HelpPage& p : pages) {
            auto* item = new QListWidgetItem(QString::fromStdString(p.title), hits_);
            item->setData(Qt::UserRole, QString::fromStdString(p.file));
        }
        if (pages.empty())
            new QListWidgetItem(QStringLiteral("(no page holds all of these words)"), hits_);
        else
            hits_->setCurrentRow(0);
    }

    void openHit(QListWidgetItem* item)
    {
        QString file = item->data(Qt::UserRole).toString();
        if (file.isEmpty())
            return;
        open(file);
        const QStringList words = queryWords(query_->text());
        // Has to follow open, as it searches the loaded page. It selects the first query word
        // there and brings it into view.
        if (!words.isEmpty())
            page_->find(words.first());
    }

    QTabWidget* tabs_ = nullptr;
    QListWidget* contents_ = nullptr;
    QLineEdit* query_ = nullptr;
    QListWidget* hits_ = nullptr;
    QTextBrowser* page_ = nullptr;
};

QPointer<HelpWindow> g_window;

// Help belongs to the program's frame: it goes when the frame goes, and stays in front of it.
QWidget* frameWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    return nullptr;
}

}  // namespace

void SetHelpFolder(const std::string& folder) { g_folder = QString::fromStdString(folder); }

std::vector<HelpPage> HelpContents()
{
    std::vector<HelpPage> pages;
    QFile list(pagePath(QStringLiteral("contents.txt")));
    // Without a contents file the list is empty, and SearchHelp then finds nothing either.
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return pages;
    // One file name per line, kept in the order written; blank lines are skipped.
    for (const QString& line : QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'))) {
        QString file = line.trimmed();
        if (!file.isEmpty())
            pages.push_back(toPage(file, titleOf(readPage(file), file)));
    }
    return pages;
}

std::vector<HelpPage> SearchHelp(const std::string& words)
{
    const QStringList query = queryWords(QString::fromStdString(words));
    // With no words the test below would hold for every page and list them all with a score of 0.
    if (query.isEmpty())
        return {};
    struct Hit { HelpPage page; qsizetype score; };
    std::vector<Hit> hits;
    for (const HelpPage& page : HelpContents()) {
        const QString text = plainText(readPage(QString::fromStdString(page.file)));
        const QString title = QString::fromStdString(page.title).toLower();
        qsizetype score = 0;
        bool all = true;
        for (const QString& word : query) {
            // A page named after the subject ranks before pages that only mention it.
            qsizetype n = text.count(word) + kTitleWeight * title.count(word);
            // Every word must occur in the title or the text. Parts of words count too, so "print"
            // also matches "printer".
            all = all && n > 0;
            score += n;
        }
        if (all)
            hits.push_back({page, score});
    }
    // The stable sort keeps pages of equal score in contents order: scores 3, 8, 3 give the 8,
    // then the two 3s as they were listed.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.score > b.score; });
    std::vector<HelpPage> pages;
    for (const Hit& h : hits)
        pages.push_back(h.page);
    return pages;
}

void ShowHelp(HelpTopic topic)
{
    if (!g_window)
        g_window = new HelpWindow(frameWindow());
    // The tab and page are set before the window is shown; raising and activating it then brings
    // forward a window that was already open behind others.
    g_window->showTopic(topic);
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
}

void CloseHelp()
{
    if (g_window)
        g_window->close();
}

std::string ShownHelpPage() { return g_window ? g_window->shownFile().toStdString() : std::string(); }

// Contents is also the answer when no help window exists, so this alone does not tell whether help
// is open.
HelpTopic ShownHelpTab() { return g_window ? g_window->tab() : HelpTopic::Contents; }

}  // namespace zrt
