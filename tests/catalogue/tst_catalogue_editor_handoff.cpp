/*
 * Checks how frmVELK hands the selected project to an editor dialog that comes from the factory
 * set with setEditorFactory, and how its review-score button uses the factory set with
 * setReviewScoreFactory. init builds a fresh TestProgramFolder holding three projects of the
 * current year, two of them in 理论与方法研究, and cleanup drops it. Tests that need the catalogue's own
 * exec() queue their steps on zero-delay single-shot timers, so the steps run inside that modal
 * loop. A nested timer then runs after the editor has closed. Results are read from the MyGlobal
 * shared variables, the list lvw1 and the messages recorded in the folder's dialogs.
 */
#include "CatalogueFixture.h"

#include "catalogue/frmVELK.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace catalogue_test;

// The hand-off between the catalogue and the editor: the catalogue hides itself while the editor runs, and its
// own modal run goes on when the editor has closed.
class TestCatalogueEditorHandoff : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void withoutEditorNextStaysDisabled();
    void editorRunsWhileCatalogueHidden();
    void doubleClickOnEmptyListReloadsOnly();
    void reviewScoreButton();

private:
    // Rebuilt in init and reset in cleanup, so no project or recorded message carries from one
    // test into the next; its dialogs member is handed to every frmVELK built here.
    std::unique_ptr<TestProgramFolder> m_folder;
};

void TestCatalogueEditorHandoff::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    // Today's year, because the catalogue opens on the current year and a plain cmdLoad must list
    // all three projects.
    const QString year = QString::number(QDate::currentDate().year());
    const auto project = [&](const char* number, const char* kind, const char* name) {
        insertProject(QString::fromLatin1(number), {{QStringLiteral("年度"), year},
                                                    {QStringLiteral("成果类别"), QString::fromUtf8(kind)},
                                                    {QStringLiteral("类别编号"), QStringLiteral("11")},
                                                    {QStringLiteral("中文名称"), QString::fromUtf8(name)}});
    };
    // 000000001 and 000000003 share a category, so listing that category alone gives two rows with
    // 000000003 (丙) second; editorRunsWhileCatalogueHidden depends on this order.
    project("000000001", "理论与方法研究", "甲");
    project("000000002", "业务技术开发", "乙");
    project("000000003", "理论与方法研究", "丙");
}

void TestCatalogueEditorHandoff::cleanup()
{
    m_folder.reset();
}

void TestCatalogueEditorHandoff::withoutEditorNextStaysDisabled()
{
    frmVELK w(m_folder->dialogs);
    // An empty factory means no editor can be made: the list still loads and cmdEdit is enabled,
    // but cmdNext stays disabled and a double click on a row leaves the catalogue shown.
    w.setEditorFactory({});
    w.show();
    click(&w, "cmdLoad");
    QCOMPARE(listRowCount(child<QTreeView>(&w, "lvw1")), 3);
    QVERIFY(child<QAbstractButton>(&w, "cmdEdit")->isEnabled());
    QVERIFY(!child<QAbstractButton>(&w, "cmdNext")->isEnabled());

    auto* list = child<QTreeView>(&w, "lvw1");
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, listRowRect(list, 0).center());
    QVERIFY(w.isVisible());

    // cmdLoad is clicked again after setting a factory, and cmdNext is checked only after that
    // reload.
    w.setEditorFactory([](QWidget* parent) { return new QDialog(parent); });
    click(&w, "cmdLoad");
    QVERIFY(child<QAbstractButton>(&w, "cmdNext")->isEnabled());
}

void TestCatalogueEditorHandoff::editorRunsWhileCatalogueHidden()
{
    frmVELK w(m_folder->dialogs);
    auto* list = child<QTreeView>(&w, "lvw1");

    // What the editor sees while it is up: whether the catalogue was hidden, and the project the
    // catalogue published in MyGlobal.
    struct Seen
    {
        bool catalogueHidden = false;
        QString id, name, category, group;
    } seen;
    int editors = 0;
    w.setEditorFactory([&](QWidget* parent) {
        ++editors;
        auto* editor = new QDialog(parent);
        // The timer fires inside the loop that runs the editor, so it records the state while the
        // editor is up and only then closes it with accept().
        QTimer::singleShot(0, editor, [&, editor] {
            seen = {!w.isVisible(), MyGlobal::CurrentItemId, MyGlobal::CurrentItemName, MyGlobal::CurrentCategory,
                    MyGlobal::CurrentReviewGroup};
            // The editor renumbers nothing but adds a project that sorts first: the same position is selected
            // afterwards, which is now another project.
            insertProject(QStringLiteral("000000000"),
                          {{QStringLiteral("年度"), QString::number(QDate::currentDate().year())},
                           {QStringLiteral("成果类别"), QStringLiteral("公益服务")},
                           {QStringLiteral("类别编号"), QStringLiteral("31")}});
            editor->accept();
        });
        return editor;
    });

    bool visibleAfter = false;
    QString selectedAfter;
    int rowsAfter = 0;
    bool catalogueRanOn = false;
    // Queued on w before exec() starts, so these clicks happen inside the catalogue's own modal
    // run.
    QTimer::singleShot(0, &w, [&] {
        // List one category, choose the second row and hand it to the editor.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* kind = child<QComboBox>(&w, "cboKind");
        kind->setCurrentIndex(kind->findText(QStringLiteral("理论与方法研究")));
        click(&w, "cmdLoad");
        // Only 理论与方法研究 is listed: 000000001 and 000000003, so row 1 is 000000003.
        QCOMPARE(listRowCount(list), 2);
        clickListRow(list, 1);
        click(&w, "cmdNext");
        // Still inside the catalogue's exec(): it must go on running after the editor.
        QTimer::singleShot(0, &w, [&] {
            catalogueRanOn = true;
            visibleAfter = w.isVisible();
            rowsAfter = listRowCount(list);
            // Column 1 holds the project number; with no current row the text stays empty, so the
            // comparison fails rather than reading row -1.
            selectedAfter = listCurrentRow(list) >= 0 ? listText(list, listCurrentRow(list), 1) : QString();
            click(&w, "cmdClose");
        });
    });
    // Returns once the nested timer has clicked cmdClose.
    w.exec();

    QCOMPARE(editors, 1);
    QVERIFY(seen.catalogueHidden);
    QCOMPARE(seen.id, QStringLiteral("000000003"));
    QCOMPARE(seen.name, QStringLiteral("丙"));
    QCOMPARE(seen.category, QStringLiteral("理论与方法研究"));
    // The group the catalogue published for the project is "0"; cboGroup starts on (全部).
    QCOMPARE(seen.group, QStringLiteral("0"));
    QVERIFY(catalogueRanOn);
    QVERIFY(visibleAfter);
    // The three projects plus the one the editor inserted.
    QCOMPARE(rowsAfter, 4); // listed again by the year alone: every category
    // Row 1 was selected before; after the reload the list is 000000000, 000000001, 000000002,
    // 000000003, so row 1 is now 000000001.
    QCOMPARE(selectedAfter, QStringLiteral("000000001"));
    // The list has the focus again, so the inputs show the selected row.
    QCOMPARE(child<QComboBox>(&w, "cboKind")->currentText(), QStringLiteral("理论与方法研究"));
    QCOMPARE(child<QLineEdit>(&w, "txtQxID")->text(), QStringLiteral("000000001"));
    // cmdClose inside exec() has hidden the catalogue.
    QVERIFY(!w.isVisible());
}

void TestCatalogueEditorHandoff::doubleClickOnEmptyListReloadsOnly()
{
    frmVELK w(m_folder->dialogs);
    int editors = 0;
    w.setEditorFactory([&](QWidget* parent) {
        ++editors;
        return new QDialog(parent);
    });
    auto* list = child<QTreeView>(&w, "lvw1");
    bool visibleAfter = false;
    int rowsAfter = -1;
    QTimer::singleShot(0, &w, [&] {
        // Nothing is listed before a load, so (20, 20) in the viewport lies on no row.
        QCOMPARE(listRowCount(list), 0);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QTimer::singleShot(0, &w, [&] {
            visibleAfter = w.isVisible();
            rowsAfter = listRowCount(list);
            // close() ends w.exec(), so the checks below run once the catalogue has gone.
            w.close();
        });
    });
    w.exec();
    QCOMPARE(editors, 0);
    QVERIFY(visibleAfter);
    // The double click loaded the year's three projects and made no editor.
    QCOMPARE(rowsAfter, 3);
}

void TestCatalogueEditorHandoff::reviewScoreButton()
{
    // The static flag is false, so the button stays hidden both before and after a load, even
    // though loading enables it.
    QVERIFY(!frmVELK::reviewScoreButtonShown());
    frmVELK w(m_folder->dialogs);
    w.show();
    auto* score = child<QAbstractButton>(&w, "cmdPScore");
    QVERIFY(!score->isVisible());
    QVERIFY(!score->isEnabled());
    click(&w, "cmdLoad");
    QVERIFY(score->isEnabled());
    QVERIFY(!score->isVisible());

    // By default the button opens the review-score window on the selected project.
    QString opened;
    // Queued before score->click() because the score window runs modally and click() returns only
    // when it closes; the timer fires inside that window's loop, where it is the active modal
    // widget.
    QTimer::singleShot(0, [&] {
        if (auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = window->objectName() + QLatin1Char(' ') + child<QLabel>(window, "lblItemID")->text();
            window->reject();
        }
    });
    score->click();
    // The window is built for the current row, which after the load is the first project,
    // 000000001.
    QCOMPARE(opened, QStringLiteral("frmPScore 项目编号：000000001"));

    // With no factory the click still publishes CurrentItemId and then shows an information
    // message instead of a window.
    w.setReviewScoreFactory({});
    score->click();
    QCOMPARE(MyGlobal::CurrentItemId, QStringLiteral("000000001"));
    QCOMPARE(m_folder->dialogs.last().message.text, QStringLiteral("对不起，你现在的版本没有安装该模块！"));
    QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("评审情况"));
    QCOMPARE(m_folder->dialogs.last().message.icon, Dialogs::Icon::Information);

    int made = 0;
    w.setReviewScoreFactory([&](QWidget* parent) {
        ++made;
        auto* d = new QDialog(parent);
        // Accepting at once lets click() return, so made can be checked straight after.
        QTimer::singleShot(0, d, &QDialog::accept);
        return d;
    });
    score->click();
    QCOMPARE(made, 1);
}

QTEST_MAIN(TestCatalogueEditorHandoff)
#include "tst_catalogue_editor_handoff.moc"
