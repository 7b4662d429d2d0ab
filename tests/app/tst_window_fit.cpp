// Windows that fit what they hold, on an 800×600 and a 1280×800 screen, in the one interface face: the exchange
// lists show whole project numbers, the contributor window whole labels, four-row lists and three-line opinion
// boxes, the report preview keeps 打印 and 另存为 PDF in view, the legacy lists one line per row and whole running
// numbers. Every window draws in the interface face and writes its accelerators one way.
//
// VELK_SCREENSHOT_DIR names a folder to keep a picture of each window on each screen in.

#include "../exchange/LegacyTestKit.h"
#include "OffscreenScreen.h"
#include "TestProgramFolder.h"
#include "WhenModal.h"

#include "app/MDIFrmVELK.h"
#include "app/UiConventions.h"
#include "contributors/frmQXTJ_T8.h"
#include "exchange/ImportListModel.h"
#include "exchange/frmImport.h"
#include "exchange/frmOldDbf.h"
#include "exchange/frmOutport.h"
#include "query/frmRptHzb.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Shows a top-level window on the screen, at the screen's top left.
void showOn(QWidget* window, QScreen* screen)
{
    window->setScreen(screen);
    window->move(screen->availableGeometry().topLeft());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
}

void keepPicture(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("VELK_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The widget's rectangle in its window.
QRect inWindow(const QWidget* w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// Every row of the list is drawn as wide as the delegate wants it: no number is cut to "2026…".
void verifyColumnHoldsItsTexts(QAbstractItemView* list, int column)
{
    auto* tree = qobject_cast<QTreeView*>(list);
    auto* table = qobject_cast<QTableView*>(list);
    QVERIFY(tree || table);
    const int width = tree ? tree->columnWidth(column) : table->columnWidth(column);
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.font = list->font(); // the list's own, not the application's
    option.fontMetrics = list->fontMetrics();
    QVERIFY(list->model()->rowCount() > 0);
    for (int r = 0; r < list->model()->rowCount(); ++r) {
        const QModelIndex index = list->model()->index(r, column);
        const int wanted = list->itemDelegateForIndex(index)->sizeHint(option, index).width();
        QVERIFY2(width >= wanted,
                 qPrintable(QStringLiteral("%1: %2 < %3").arg(index.data().toString()).arg(width).arg(wanted)));
    }
}

// The list shows at least `rows` rows of the height its first row has.
void verifyShowsRows(QTreeView* list, int rows)
{
    const int height = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : list->fontMetrics().height();
    QVERIFY2(list->viewport()->height() >= rows * height, qPrintable(QStringLiteral("%1: viewport %2 < %3 rows of %4")
                                                                         .arg(list->objectName())
                                                                         .arg(list->viewport()->height())
                                                                         .arg(rows)
                                                                         .arg(height)));
}

void screens()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("800x600") << QStringLiteral("800x600");
    QTest::newRow("1280x800") << QStringLiteral("1280x800");
}

// The screens, each with the interface face and with a wider face standing for the windows' 宋体 (as a system
// without the interface face would draw them).
void screensAndFaces()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("face");
    for (const char* screen : {"800x600", "1280x800"}) {
        QTest::addRow("%s", screen) << QString::fromLatin1(screen) << QString();
        QTest::addRow("%s DejaVu Sans", screen) << QString::fromLatin1(screen) << QStringLiteral("DejaVu Sans");
    }
}

// Lets 宋体 stand for another face while it lives.
class SongFace
{
public:
    explicit SongFace(const QString& face)
    {
        if (face.isEmpty())
            return;
        m_before = QFont::substitutes(Song);
        QFont::removeSubstitutions(Song);
        QFont::insertSubstitution(Song, face);
    }
    ~SongFace()
    {
        if (m_before.isEmpty())
            return;
        QFont::removeSubstitutions(Song);
        QFont::insertSubstitutions(Song, m_before);
    }

private:
    const QString Song = QStringLiteral("宋体");
    QStringList m_before;
};

} // namespace

class TestWindowFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A user with an English system, as the program meets it.
        qputenv("LANG", "C");
        UiConventions::install(*qApp);
        QVERIFY(screenNamed(QStringLiteral("800x600")));
        QVERIFY(screenNamed(QStringLiteral("1280x800")));
    }

    void init() { m_folder = std::make_unique<TestProgramFolder>(); }
    void cleanup() { m_folder.reset(); }

    void exportListShowsWholeNumbers_data() { screensAndFaces(); }
    void exportListShowsWholeNumbers()
    {
        QFETCH(QString, screen);
        QFETCH(QString, face);
        const SongFace song(face);
        for (int i = 1; i <= 3; ++i)
            insertProject(QStringLiteral("20268888%1").arg(i),
                          {{QStringLiteral("年度"), QStringLiteral("2026")},
                           {QStringLiteral("中文名称"), QStringLiteral("项目%1").arg(i)}});
        frmOutport w(m_folder->dialogs);
        showOn(&w, screenNamed(screen));
        w.cboYear->setCurrentIndex(w.cboYear->findText(QStringLiteral("2026")));
        w.cmdLoad->click();
        QCOMPARE(w.lvw->topLevelItemCount(), 3);
        w.lvw->topLevelItem(0)->setCheckState(0, Qt::Checked);
        verifyColumnHoldsItsTexts(w.lvw, 0);
        keepPicture(&w, QStringLiteral("frmOutport-") + screen + face);
    }

    void importListShowsWholeNumbers_data() { screensAndFaces(); }
    void importListShowsWholeNumbers()
    {
        QFETCH(QString, screen);
        QFETCH(QString, face);
        const SongFace song(face);
        frmImport w(m_folder->dialogs);
        showOn(&w, screenNamed(screen));
        // A row as the window lists a file's project: a tick box and the nine-character number.
        auto* list = qobject_cast<ImportListModel*>(w.lvw->model());
        QVERIFY(list);
        list->setRows({{QStringLiteral("202688881"), QStringLiteral("项目")}});
        list->setTicked(0, true);
        verifyColumnHoldsItsTexts(w.lvw, 0);
        QVERIFY(inWindow(w.lvw).right() <= w.width());
        keepPicture(&w, QStringLiteral("frmImport-") + screen + face);
    }

    void contributorWindowShowsItsSheetsWhole_data() { screens(); }
    void contributorWindowShowsItsSheetsWhole()
    {
        QFETCH(QString, screen);
        MyGlobal::CurrentItemId = QStringLiteral("200510101");
        MyGlobal::CurrentItemName = QStringLiteral("气象雷达组网技术");
        insertProject(MyGlobal::CurrentItemId, {{QStringLiteral("中文名称"), MyGlobal::CurrentItemName}});
        for (int rank = 1; rank <= 6; ++rank)
            execSql(QStringLiteral("INSERT INTO \"完成人员\" (\"项目编号\", \"名次\", \"姓名\") VALUES (?, ?, ?)"),
                    {MyGlobal::CurrentItemId, rank, QStringLiteral("完成人%1").arg(rank)});
        frmQXTJ_T8 w(m_folder->dialogs);
        QScreen* s = screenNamed(screen);
        showOn(&w, s);
        // The window lies on its screen (12000 twips wide where the screen has room for that with its frame, else
        // as wide as the screen's room).
        const QRect room = s->availableGeometry();
        QVERIFY2(w.width() <= room.width() && w.frameGeometry().top() >= room.top() &&
                     w.frameGeometry().bottom() <= room.bottom(),
                 qPrintable(QStringLiteral("%1x%2").arg(w.width()).arg(w.height())));
        auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            QWidget* page = tabs->currentWidget();
            // Every label shows its whole text: as wide and as high as it asks to be.
            for (QLabel* label : page->findChildren<QLabel*>()) {
                if (!label->isVisibleTo(page) || label->text().isEmpty())
                    continue;
                const QSize wanted = label->minimumSizeHint();
                QVERIFY2(label->width() >= wanted.width() && label->height() >= wanted.height(),
                         qPrintable(QStringLiteral("tab %1 label %2: %3x%4 < %5x%6")
                                        .arg(tab)
                                        .arg(label->text())
                                        .arg(label->width())
                                        .arg(label->height())
                                        .arg(wanted.width())
                                        .arg(wanted.height())));
            }
            for (QTreeWidget* list : page->findChildren<QTreeWidget*>())
                verifyShowsRows(list, 4);
            for (QPlainTextEdit* box : page->findChildren<QPlainTextEdit*>())
                if (box->objectName().startsWith(QStringLiteral("txtComment")))
                    QVERIFY2(box->viewport()->height() >= 3 * box->fontMetrics().lineSpacing(),
                             qPrintable(box->objectName()));
            keepPicture(&w, QStringLiteral("frmQXTJ_T8-%1-").arg(tab) + screen);
        }
        // 主要贡献 is one label of four lines, shown whole beside a box of as many lines.
        const auto labels = w.findChildren<QLabel*>();
        const auto contribution = std::find_if(labels.begin(), labels.end(),
                                               [](QLabel* l) { return l->text() == QStringLiteral("主\n要\n贡\n献"); });
        QVERIFY(contribution != labels.end());
        QVERIFY((*contribution)->height() >= 4 * (*contribution)->fontMetrics().lineSpacing());
        auto* contributionBox = w.findChild<QWidget*>(QStringLiteral("rtbGX1"));
        QVERIFY(contributionBox);
        QVERIFY(contributionBox->height() >= (*contribution)->height());
        w.reject();
    }

    void previewKeepsPrintAndSaveInView_data() { screens(); }
    void previewKeepsPrintAndSaveInView()
    {
        QFETCH(QString, screen);
        MyGlobal::UserUnitName = QStringLiteral("省气象局");
        insertProject(QStringLiteral("202600001"), {{QStringLiteral("年度"), QStringLiteral("2026")},
                                                    {QStringLiteral("推荐单位"), MyGlobal::UserUnitName},
                                                    {QStringLiteral("推荐等级"), QStringLiteral("1")},
                                                    {QStringLiteral("中文名称"), QStringLiteral("项目")}});
        frmRptHzb w(m_folder->dialogs);
        showOn(&w, screenNamed(screen));
        w.cboYear->setCurrentIndex(w.cboYear->findText(QStringLiteral("2026")));
        w.cmdLoad->click();
        QVERIFY(w.cmdPrint->isEnabled());
        QStringList inView, inNarrowView;
        bool exposed = false;
        int previewWidth = 0;
        whenModal([&](QWidget* modal) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
            if (!preview) {
                modal->close();
                return;
            }
            exposed = QTest::qWaitForWindowExposed(preview);
            previewWidth = preview->frameGeometry().width();
            auto* toolbar = preview->findChild<QToolBar*>();
            const auto shown = [toolbar] {
                QStringList texts;
                for (QAction* a : toolbar->actions()) {
                    QWidget* button = toolbar->widgetForAction(a);
                    if (button && button->isVisible() && toolbar->rect().contains(button->geometry()))
                        texts.append(a->text());
                }
                return texts;
            };
            inView = shown();
            keepPicture(preview, QStringLiteral("ReportPreview-") + screen);
            // Made narrower by the user (or opened so by a wider face), the view commands go behind "»" first.
            preview->resize(360, preview->height());
            QCoreApplication::processEvents();
            for (const QString& text : shown())
                inNarrowView.append(text);
            preview->reject();
        });
        w.cmdPrint->click();
        QVERIFY(exposed);
        QVERIFY2(inView.contains(QStringLiteral("打印")), qPrintable(inView.join(u'|')));
        QVERIFY2(inView.contains(QStringLiteral("另存为 PDF")), qPrintable(inView.join(u'|')));
        QVERIFY(previewWidth <= screenNamed(screen)->availableGeometry().width());
        QVERIFY2(inNarrowView.contains(QStringLiteral("打印")), qPrintable(inNarrowView.join(u'|')));
        QVERIFY2(inNarrowView.contains(QStringLiteral("另存为 PDF")), qPrintable(inNarrowView.join(u'|')));
    }

    void legacyListsShowOneLinePerRow_data() { screens(); }
    void legacyListsShowOneLinePerRow()
    {
        QFETCH(QString, screen);
        QTemporaryDir set;
        const QString memo = QStringLiteral("第一行说明\r\n第二行说明\r\n第三行说明");
        QJsonArray projects;
        for (int i = 0; i < 12; ++i)
            projects.append(legacy::project(QStringLiteral("9900%1").arg(i, 2, 10, QLatin1Char('0')),
                                            {{"XMMC", QStringLiteral("项目%1").arg(i)}, {"XMJJ", memo}}));
        QVERIFY(legacy::writeSet(set.path(), {{"sb", "sb.dbf", projects},
                                              {"sbry", "sbry.dbf", {}},
                                              {"sbwdw", "sbwdw.dbf", {}},
                                              {"sbtdw", "sbtdw.dbf", {}},
                                              {"tjxm", "tjxm.dbf", {}}}));
        frmOldDbf w(m_folder->dialogs);
        showOn(&w, screenNamed(screen));
        legacy::load(w, set.path());
        QTreeView* list = legacy::list(w, 0);
        QCOMPARE(list->model()->rowCount(), 12);
        // The memo column shows one line; its tool tip holds the text as it stands.
        int memoColumn = -1;
        for (int c = 0; c < list->model()->columnCount(); ++c)
            if (list->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("XMJJ"))
                memoColumn = c;
        QVERIFY(memoColumn >= 0);
        const QModelIndex cell = list->model()->index(0, memoColumn);
        QVERIFY(!cell.data().toString().contains(QLatin1Char('\n')));
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(), memo);
        QVERIFY(list->sizeHintForRow(0) < 2 * list->fontMetrics().lineSpacing());
        verifyShowsRows(list, 8);
        verifyColumnHoldsItsTexts(list, 0); // 序号 with its tick box, two digits here
        keepPicture(&w, QStringLiteral("frmOldDbf-") + screen);
    }

    // Every window draws in the interface face, Chinese and digits alike, and writes accelerators "保存(&S)".
    void oneFaceAndOneAcceleratorForm()
    {
        QCOMPARE(QFontInfo(QApplication::font()).family(), UiConventions::interfaceFamily());
        MyGlobal::CurrentItemId = QStringLiteral("200510101");
        insertProject(MyGlobal::CurrentItemId);
        std::vector<std::unique_ptr<QWidget>> windows;
        windows.push_back(std::make_unique<MDIFrmVELK>(m_folder->dialogs));
        windows.push_back(std::make_unique<frmQXTJ_T8>(m_folder->dialogs));
        windows.push_back(std::make_unique<frmOutport>(m_folder->dialogs));
        windows.push_back(std::make_unique<frmImport>(m_folder->dialogs));
        windows.push_back(std::make_unique<frmOldDbf>(m_folder->dialogs));
        windows.push_back(std::make_unique<frmRptHzb>(m_folder->dialogs));
        static const QRegularExpression form(QStringLiteral("^[^&]*\\(&[A-Z]\\)(\\.\\.\\.)?$"));
        for (const auto& window : windows) {
            const QString name = window->objectName();
            QList<QWidget*> widgets = window->findChildren<QWidget*>();
            widgets.append(window.get());
            for (QWidget* w : std::as_const(widgets)) {
                const QString family = QFontInfo(w->font()).family();
                QVERIFY2(
                    family == UiConventions::interfaceFamily(),
                    qPrintable(name + u' ' + w->metaObject()->className() + u' ' + w->objectName() + u' ' + family));
                QString text;
                if (auto* b = qobject_cast<QAbstractButton*>(w))
                    text = b->text();
                else if (auto* m = qobject_cast<QMenu*>(w))
                    text = m->title();
                if (text.contains(u'&') && !text.contains(QStringLiteral("&&")))
                    QVERIFY2(form.match(text).hasMatch(), qPrintable(name + QStringLiteral(": ") + text));
            }
            for (QAction* a : window->findChildren<QAction*>())
                if (a->text().contains(u'&') && !a->text().contains(QStringLiteral("&&")))
                    QVERIFY2(form.match(a->text()).hasMatch(), qPrintable(name + QStringLiteral(": ") + a->text()));
        }
    }

private:
    std::unique_ptr<TestProgramFolder> m_folder;
};

int main(int argc, char* argv[])
{
    useOffscreenScreens({QSize(800, 600), QSize(1280, 800)});
    QApplication app(argc, argv);
    TestWindowFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_fit.moc"
