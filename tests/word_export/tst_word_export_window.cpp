// The export window frmConvert: its year list, the project list and its sorting, the format choice, and how a
// run holds on to the project chosen when 转换 was pressed.

#include "ExportTestKit.h"
#include "UserInput.h"

#include <QDate>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QtTest>

#include "platform/docengine/DocumentWindow.h"

using namespace docengine;

class TestExportWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WordApplication::setHeadless(true); }
    void cleanup() { WordApplication::quitAll(); }

    void opensWithDefaults();
    void listsTheYearsProjects();
    void yearWithoutProjects();
    void sortsByColumnAndRenumbers();
    void runKeepsTheProjectAndLocksInputs();
    void documentWindowWaitsForTheRun();
    void leavingInsideTheRunDoesNothing();
};

void TestExportWindow::opensWithDefaults()
{
    TestProgramFolder folder;
    frmConvert w(folder.dialogs);
    QCOMPARE(w.windowTitle(), QStringLiteral("申请书记录—>Word文档"));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblConvert"))->text(), QStringLiteral("年度："));
    QCOMPARE(w.findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(), QStringLiteral("格式:"));
    QCOMPARE(w.findChild<QRadioButton*>(QStringLiteral("OptKind_0"))->text(), QStringLiteral("局奖"));
    QCOMPARE(w.findChild<QRadioButton*>(QStringLiteral("OptKind_1"))->text(), QStringLiteral("基层奖"));
    QVERIFY(w.findChild<QRadioButton*>(QStringLiteral("OptKind_1"))->isChecked());
    QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("cmdLoad"))->text(), QStringLiteral("载入(&L)"));
    QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("cmdExit"))->text(), QStringLiteral("关闭(&X)"));
    auto* convert = w.findChild<QPushButton*>(QStringLiteral("cmdConvert"));
    QCOMPARE(convert->text(), QStringLiteral("转换(&C)"));
    QVERIFY(!convert->isEnabled());

    auto* years = w.findChild<QComboBox*>(QStringLiteral("cboYear"));
    QVERIFY(!years->isEditable());
    const int year = QDate::currentDate().year();
    QCOMPARE(years->count(), 31);
    QCOMPARE(years->currentText(), QString::number(year));
    QCOMPARE(years->itemText(30), QString::number(year - 30));

    auto* list = w.findChild<QTreeWidget*>(QStringLiteral("lvw"));
    QCOMPARE(list->columnCount(), 3);
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("序号"));
    QCOMPARE(list->headerItem()->text(1), QStringLiteral("项目编号"));
    QCOMPARE(list->headerItem()->text(2), QStringLiteral("项目名称"));
    QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(w.windowFlags() & Qt::WindowMinMaxButtonsHint));
}

void TestExportWindow::listsTheYearsProjects()
{
    TestProgramFolder folder;
    insertProject(QStringLiteral("202311003"), {{QStringLiteral("年度"), QStringLiteral("2023")},
                                                {QStringLiteral("中文名称"), QStringLiteral("丙项目")}});
    insertProject(QStringLiteral("202311001"), {{QStringLiteral("年度"), QStringLiteral("2023")},
                                                {QStringLiteral("中文名称"), QStringLiteral("甲项目")}});
    insertProject(QStringLiteral("202311002"), {{QStringLiteral("年度"), QStringLiteral("2023")}});
    insertProject(QStringLiteral("202211001"), {{QStringLiteral("年度"), QStringLiteral("2022")},
                                                {QStringLiteral("中文名称"), QStringLiteral("旧项目")}});
    frmConvert w(folder.dialogs);
    w.cboYear->setCurrentText(QStringLiteral("2023"));
    w.cmdLoad->click();
    QCOMPARE(w.lvw->topLevelItemCount(), 3);
    const QStringList expected{"1|202311001|甲项目", "2|202311002|", "3|202311003|丙项目"};
    for (int i = 0; i < 3; ++i) {
        const QTreeWidgetItem* item = w.lvw->topLevelItem(i);
        QCOMPARE(QStringList({item->text(0), item->text(1), item->text(2)}).join(QLatin1Char('|')), expected[i]);
    }
    QVERIFY(w.cmdConvert->isEnabled());
    QVERIFY(folder.dialogs.messages().isEmpty());
}

void TestExportWindow::yearWithoutProjects()
{
    TestProgramFolder folder;
    insertProject(QStringLiteral("202311001"), {{QStringLiteral("年度"), QStringLiteral("2023")}});
    frmConvert w(folder.dialogs);
    w.cboYear->setCurrentText(QStringLiteral("2023"));
    w.cmdLoad->click();
    QVERIFY(w.cmdConvert->isEnabled());
    // A year without projects empties the list and disables 转换 again.
    w.cboYear->setCurrentText(QStringLiteral("2020"));
    w.cmdLoad->click();
    QCOMPARE(w.lvw->topLevelItemCount(), 0);
    QVERIFY(!w.cmdConvert->isEnabled());
    QCOMPARE(folder.dialogs.messages().size(), 1);
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("2020年度还没有成果申请记录 !"));
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("提示"));
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Critical);
}

void TestExportWindow::sortsByColumnAndRenumbers()
{
    TestProgramFolder folder;
    insertProject(QStringLiteral("202311001"), {{QStringLiteral("年度"), QStringLiteral("2023")},
                                                {QStringLiteral("中文名称"), QStringLiteral("b")}});
    insertProject(QStringLiteral("202311002"), {{QStringLiteral("年度"), QStringLiteral("2023")},
                                                {QStringLiteral("中文名称"), QStringLiteral("c")}});
    insertProject(QStringLiteral("202311003"), {{QStringLiteral("年度"), QStringLiteral("2023")},
                                                {QStringLiteral("中文名称"), QStringLiteral("a")}});
    frmConvert w(folder.dialogs);
    w.cboYear->setCurrentText(QStringLiteral("2023"));
    w.cmdLoad->click();
    const auto column = [&](int c) {
        QStringList out;
        for (int i = 0; i < w.lvw->topLevelItemCount(); ++i)
            out.append(w.lvw->topLevelItem(i)->text(c));
        return out;
    };
    QHeaderView* header = w.lvw->header();
    const auto click = [&](int section) { header->sectionClicked(section); };

    // One direction for all columns, reversed on each click; 序号 renumbered from the top each time.
    click(1);
    QCOMPARE(column(1), (QStringList{"202311003", "202311002", "202311001"}));
    QCOMPARE(column(0), (QStringList{"1", "2", "3"}));
    click(1);
    QCOMPARE(column(1), (QStringList{"202311001", "202311002", "202311003"}));
    QCOMPARE(column(0), (QStringList{"1", "2", "3"}));
    click(2);
    QCOMPARE(column(2), (QStringList{"c", "b", "a"}));
    QCOMPARE(column(0), (QStringList{"1", "2", "3"}));
    // A click on 序号 changes nothing.
    click(0);
    QCOMPARE(column(2), (QStringList{"c", "b", "a"}));
}

void TestExportWindow::runKeepsTheProjectAndLocksInputs()
{
    // Two projects; the first has units and an attachment file, the second has neither. While the run shows
    // the missing-template message of review sheet 1 (between the contributors and the units), the inputs are
    // disabled, and choosing the other project in the list changes nothing of what is written.
    TestProgramFolder folder;
    exportkit::installTemplates(folder, {exportkit::MainTemplate, exportkit::Sheet2Template});
    exportkit::insertFullProject(QStringLiteral("202311001"));
    exportkit::writeSideFiles(folder, QStringLiteral("202311001"));
    insertProject(QStringLiteral("202311002"), {{QStringLiteral("年度"), QStringLiteral("2023")}});

    frmConvert w(folder.dialogs);
    w.cboYear->setCurrentText(QStringLiteral("2023"));
    w.cmdLoad->click();
    w.lvw->setCurrentItem(w.lvw->topLevelItem(0));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    bool locked = false;
    folder.dialogs.onShown = [&](const ScriptedDialogs::Shown&) {
        locked = !w.lvw->isEnabled() && !w.cboYear->isEnabled() && !w.cmdLoad->isEnabled() &&
                 !w.cmdConvert->isEnabled() && !w.cmdExit->isEnabled() && !w.OptKind[0]->isEnabled();
        w.lvw->setCurrentItem(w.lvw->topLevelItem(1));
        // Esc and the close box wait for the run: the window is not taken away under it.
        QTest::keyClick(&w, Qt::Key_Escape);
        w.close();
    };
    w.cmdConvert->click();
    folder.dialogs.onShown = nullptr;
    QCOMPARE(folder.dialogs.messages().size(), 1);
    QVERIFY(locked);
    QVERIFY(w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(w.cmdConvert->isEnabled() && w.lvw->isEnabled() && w.cmdLoad->isEnabled());

    const QStringList paragraphs = exportkit::lastRunDocument().paragraphs();
    QCOMPARE(int(paragraphs.count(QStringLiteral("八、主要完成单位情况表"))), 10);
    QVERIFY(paragraphs.contains(QStringLiteral("附件一：鉴定证书")));
    QCOMPARE(MyGlobal::CurrentItemId, QStringLiteral("202311001"));
}

// 转换 by Alt+C and 关闭 by Alt+X at once: 关闭's delayed click comes while the run asks about the missing
// template. It does nothing: the run writes the whole document, and the window leaves afterwards as usual.
void TestExportWindow::leavingInsideTheRunDoesNothing()
{
    TestProgramFolder folder;
    exportkit::installTemplates(folder, {exportkit::MainTemplate, exportkit::Sheet2Template});
    exportkit::insertFullProject(QStringLiteral("202311001"));
    frmConvert w(folder.dialogs);
    w.cboYear->setCurrentText(QStringLiteral("2023"));
    w.cmdLoad->click();
    w.lvw->setCurrentItem(w.lvw->topLevelItem(0));
    QVERIFY(showActive(&w));
    int questions = 0;
    folder.dialogs.onShown = [&](const ScriptedDialogs::Shown&) {
        if (++questions == 1)
            QTest::qWait(300); // 关闭's click comes due while the question is open
    };
    QTest::keyClick(&w, Qt::Key_C, Qt::AltModifier);
    QTest::keyClick(&w, Qt::Key_X, Qt::AltModifier);
    QTRY_VERIFY(questions > 0);
    QTRY_VERIFY(w.cmdConvert->isEnabled());
    QTest::qWait(300);
    folder.dialogs.onShown = nullptr;
    QCOMPARE(questions, 1);
    QVERIFY(w.isVisible());
    QCOMPARE(int(exportkit::lastRunDocument().paragraphs().count(QStringLiteral("八、主要完成单位情况表"))), 10);
    w.cmdExit->click();
    QVERIFY(!w.isVisible());
}

QTEST_MAIN(TestExportWindow)
#include "tst_word_export_window.moc"

// With the document window shown, the run lets events through in its heading searches. A Save As, a print or a
// close chosen then finds the command disabled (nothing half-filled is written, nothing closes under the run);
// once the run has ended, the window shows the whole document and its commands work.
void TestExportWindow::documentWindowWaitsForTheRun()
{
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    exportkit::insertFullProject(QStringLiteral("202311001"));
    exportkit::writeSideFiles(folder, QStringLiteral("202311001"));
    WordApplication::setHeadless(false);
    WordApplication::setDialogs(&folder.dialogs);
    const auto restore = qScopeGuard([] {
        WordApplication::quitAll();
        WordApplication::setDialogs(nullptr);
        WordApplication::setHeadless(true);
    });
    const auto documentWindow = [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dw = qobject_cast<DocumentWindow*>(top); dw && dw->isVisible())
                return dw;
        return static_cast<DocumentWindow*>(nullptr);
    };
    const QStringList commands{"actionSave",         "actionSaveAs", "actionExportPdf", "actionPrint",
                               "actionPrintPreview", "actionClose",  "actionPaste",     "actionInsertTable"};
    const auto enabledCommands = [&](DocumentWindow* dw) {
        QStringList on;
        for (const QString& name : commands)
            if (dw->findChild<QAction*>(name)->isEnabled())
                on.append(name);
        return on;
    };

    frmConvert w(folder.dialogs);
    w.show();
    w.cboYear->setCurrentText(QStringLiteral("2023"));
    w.cmdLoad->click();
    w.lvw->setCurrentItem(w.lvw->topLevelItem(0));
    const QString early = folder.filePath(QStringLiteral("work/early.docx"));
    bool sawRun = false;
    QStringList enabledDuringRun;
    // The first heading search lets this through, as it would a click of the user.
    QTimer::singleShot(0, this, [&] {
        DocumentWindow* dw = documentWindow();
        if (!dw)
            return;
        sawRun = true;
        enabledDuringRun = enabledCommands(dw);
        folder.dialogs.answerFile(early);
        dw->findChild<QAction*>(QStringLiteral("actionSaveAs"))->trigger();
        dw->close();
    });
    w.cmdConvert->click();
    QVERIFY(sawRun);
    QCOMPARE(enabledDuringRun, QStringList());
    QVERIFY(!QFileInfo::exists(early));
    QCOMPARE(folder.dialogs.messages().size(), 0);

    DocumentWindow* dw = documentWindow();
    QVERIFY(dw);
    QCOMPARE(enabledCommands(dw), commands);
    const Document doc = exportkit::lastRunDocument();
    QCOMPARE(dw->textEdit->toPlainText(), doc.textDocument()->toPlainText());
    QVERIFY(doc.textDocument()->documentLayout()->documentSize().height() > 0);

    folder.dialogs.clear();
    const QString saved = folder.filePath(QStringLiteral("work/saved.docx"));
    folder.dialogs.answerFile(saved);
    dw->findChild<QAction*>(QStringLiteral("actionSaveAs"))->trigger();
    QVERIFY(QFileInfo::exists(saved));
    WordApplication reader;
    QCOMPARE(reader.documents().open(saved).tableCount(), doc.tableCount());
    reader.quit();
}
