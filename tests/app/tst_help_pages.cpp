#include "TestProgramFolder.h"

#include "app/MDIFrmVELK.h"
#include "app/frmHelpViewer.h"

#include <QDir>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QtTest>

// The help pages as the program folder's Help/ receives them, read through the help viewer: every window that a
// command of the main window opens has its page, and every link of every page leads somewhere that exists.
class TestHelpPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void everyCommandThatOpensAWindowHasItsPage();
    void everyLinkResolvesAndEveryPageIsReached();

private:
    // The viewer opened by the main window's help command, showing the contents page.
    frmHelpViewer* openHelp();
    QTextBrowser* browser() { return openHelp()->txtHelp; }
    // Shows a page of Help/ in the viewer; false when it shows nothing.
    bool show(const QString& page);
    QString helpFolder() const { return m_folder->filePath(QStringLiteral("Help")); }

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<MDIFrmVELK> m_frame;
};

namespace {

// The page that explains the window of each command; a new command that opens a window needs a row here, and
// its page must name the command as its menu items and toolbar buttons do.
const QHash<QString, QString>& pageOfCommand()
{
    static const QHash<QString, QString> pages = {
        {QStringLiteral("frmVELK"), QStringLiteral("catalogue.html")},
        {QStringLiteral("frmPrtTable"), QStringLiteral("forms.html")},
        {QStringLiteral("frmConvert"), QStringLiteral("export.html")},
        {QStringLiteral("frmWordToDbs"), QStringLiteral("import-word.html")},
        {QStringLiteral("frmQueryMain"), QStringLiteral("query.html")},
        {QStringLiteral("frmRptHzb"), QStringLiteral("summary.html")},
        {QStringLiteral("frmCheckOK"), QStringLiteral("review.html")},
        {QStringLiteral("frmOutport"), QStringLiteral("outport.html")},
        {QStringLiteral("frmImport"), QStringLiteral("import.html")},
        {QStringLiteral("frmOldDbf"), QStringLiteral("legacy.html")},
        {QStringLiteral("frmPwdChk"), QStringLiteral("admin.html")},
        {QStringLiteral("frmModifyPwd"), QStringLiteral("admin.html")},
        {QStringLiteral("frmModifyUnit"), QStringLiteral("units.html")},
        {QStringLiteral("frmSetUnit"), QStringLiteral("start.html")},
        {QStringLiteral("frmInit"), QStringLiteral("admin.html")},
        {QStringLiteral("frmAbout"), QStringLiteral("menus.html")},
    };
    return pages;
}

// Whether the user can reach the action: it is visible, and so is the menu or toolbar that holds it.
bool reachable(QAction* action, QWidget* frame)
{
    if (!action->isVisible())
        return false;
    for (QObject* holder : action->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(holder); menu && menu->menuAction()->isVisible())
            return true;
        if (auto* bar = qobject_cast<QToolBar*>(holder); bar && bar->isVisibleTo(frame))
            return true;
    }
    return false;
}

// What the user reads for an item: its text without its accelerator, written "(&X)" or as a marked letter.
QString shownText(const QAction* action)
{
    static const QRegularExpression accelerator(QStringLiteral("\\s*\\(&[^)]\\)"));
    return QString(action->text()).remove(accelerator).remove(QLatin1Char('&')).trimmed();
}

// Every link target and every anchor name of a document, in the order they stand.
void linksAndAnchors(const QTextDocument* doc, QStringList* links, QSet<QString>* anchors)
{
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isAnchor() && !f.anchorHref().isEmpty() && (links->isEmpty() || links->last() != f.anchorHref()))
                links->append(f.anchorHref());
            for (const QString& name : f.anchorNames())
                anchors->insert(name);
        }
    }
}

} // namespace

void TestHelpPages::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    const QDir pages(QStringLiteral(VELK_SOURCE_DIR "/resources/help"));
    const QStringList files = pages.entryList(QDir::Files);
    QVERIFY(files.contains(QStringLiteral("qxhelp.html")));
    for (const QString& f : files)
        QVERIFY(QFile::copy(pages.filePath(f), m_folder->filePath(QStringLiteral("Help/") + f)));
    m_frame = std::make_unique<MDIFrmVELK>(m_folder->dialogs);
}

void TestHelpPages::cleanup()
{
    m_frame.reset();
    m_folder.reset();
}

frmHelpViewer* TestHelpPages::openHelp()
{
    auto* viewer = m_frame->findChild<frmHelpViewer*>();
    if (!viewer) {
        m_frame->findChild<QAction*>(QStringLiteral("mnuVelkHelp_Content"))->trigger();
        viewer = m_frame->findChild<frmHelpViewer*>();
    }
    Q_ASSERT(viewer);
    return viewer;
}

bool TestHelpPages::show(const QString& page)
{
    browser()->setSource(QUrl::fromLocalFile(QDir(helpFolder()).filePath(page)));
    return !browser()->toPlainText().trimmed().isEmpty();
}

void TestHelpPages::everyCommandThatOpensAWindowHasItsPage()
{
    const QStringList pagesInIndex = [this] {
        QStringList links;
        QSet<QString> anchors;
        linksAndAnchors(browser()->document(), &links, &anchors);
        return links;
    }();
    QVERIFY(m_folder->dialogs.shown().isEmpty());

    int checked = 0;
    for (const QString& command : MDIFrmVELK::commands()) {
        QList<QAction*> items;
        for (QAction* a : m_frame->actionsOf(command))
            if (reachable(a, m_frame.get()))
                items.append(a);
        if (!m_frame->hasWindow(command) || items.isEmpty())
            continue;
        const QString page = pageOfCommand().value(command);
        QVERIFY2(!page.isEmpty(), qPrintable(command + QStringLiteral(": no help page")));
        QVERIFY2(pagesInIndex.contains(page), qPrintable(page + QStringLiteral(" is not in the contents")));
        QVERIFY2(show(page), qPrintable(page));
        const QString text = browser()->toPlainText();
        for (QAction* a : std::as_const(items))
            QVERIFY2(text.contains(shownText(a)), qPrintable(page + QStringLiteral(" does not name ") + shownText(a)));
        ++checked;
    }
    // The commands of the visible menus: data, conversion, query, exchange, options and about.
    QCOMPARE(checked, 16);
}

void TestHelpPages::everyLinkResolvesAndEveryPageIsReached()
{
    const QDir help(helpFolder());
    const QStringList pages = help.entryList({QStringLiteral("*.html")}, QDir::Files);

    // Follow the links from the contents page as the viewer does; every target must show a page of Help/ and
    // every anchor that a link names must stand in its page.
    QSet<QString> reached = {QStringLiteral("qxhelp.html")};
    QStringList queue = {QStringLiteral("qxhelp.html")};
    while (!queue.isEmpty()) {
        const QString page = queue.takeFirst();
        QVERIFY2(show(page), qPrintable(page));
        QVERIFY2(!browser()->documentTitle().isEmpty(), qPrintable(page + QStringLiteral(" has no title")));
        const QUrl base = browser()->source();
        QStringList links;
        QSet<QString> anchors;
        linksAndAnchors(browser()->document(), &links, &anchors);
        if (page != QStringLiteral("qxhelp.html"))
            QVERIFY2(links.contains(QStringLiteral("qxhelp.html")), qPrintable(page + QStringLiteral(": no way back")));
        for (const QString& link : std::as_const(links)) {
            const QString where = page + QStringLiteral(" -> ") + link;
            const QUrl target = base.resolved(QUrl(link));
            QVERIFY2(target.isLocalFile(), qPrintable(where));
            const QFileInfo file(target.toLocalFile());
            QVERIFY2(file.isFile() && file.absolutePath() == QFileInfo(help.path()).absoluteFilePath(),
                     qPrintable(where));
            if (target.hasFragment()) {
                QTextDocument doc;
                QFile f(file.filePath());
                QVERIFY(f.open(QIODevice::ReadOnly));
                doc.setHtml(QString::fromUtf8(f.readAll()));
                QStringList unused;
                QSet<QString> targetAnchors;
                linksAndAnchors(&doc, &unused, &targetAnchors);
                QVERIFY2(targetAnchors.contains(target.fragment()), qPrintable(where));
            }
            if (!reached.contains(file.fileName())) {
                reached.insert(file.fileName());
                queue.append(file.fileName());
            }
        }
    }
    QStringList reachedPages(reached.cbegin(), reached.cend());
    reachedPages.sort();
    QStringList allPages = pages;
    allPages.sort();
    QCOMPARE(reachedPages, allPages);

    // A link clicked in the viewer shows its page, and 后退 returns.
    QVERIFY(show(QStringLiteral("qxhelp.html")));
    Q_EMIT browser()->anchorClicked(QUrl(QStringLiteral("catalogue.html")));
    QCOMPARE(browser()->documentTitle(), QStringLiteral("数据编辑：项目目录"));
    browser()->backward();
    QCOMPARE(browser()->documentTitle(), QStringLiteral("帮助内容"));
    QVERIFY(m_folder->dialogs.shown().isEmpty());
}

QTEST_MAIN(TestHelpPages)
#include "tst_help_pages.moc"
