// The export window frmOutport and the exchange file it writes: the list and its sorting, the checks before a
// run, the nine tables as an independent SQLite reader sees them, the side files, and that a failed export
// leaves no trace.

#include "ChildProcess.h"
#include "EngineDiskFull.h"
#include "ExchangeTestKit.h"
#include "FeedbackProbe.h"
#include "ListClicks.h"

#include "OutsideReader.h"

#include "core/LeftTemporaries.h"
#include "core/ProgramFolder.h"
#include "db/FaultPoint.h"
#include "db/Schema.h"
#include "exchange/OutportStore.h"
#include "exchange/frmOutport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

using namespace exchangekit;

namespace {

// Collects the text of column c from each top-level row in the order the list shows it, so that a
// test can compare the order after a load or after a header click.
QStringList column(QTreeWidget* list, int c)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out.append(list->topLevelItem(i)->text(c));
    return out;
}

// Ticks each row whose project number (column 0) is in numbers and leaves every other row as it
// is. A number that no row shows is ignored, and an empty list ticks nothing.
void tick(QTreeWidget* list, const QStringList& numbers)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (numbers.contains(list->topLevelItem(i)->text(0)))
            list->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

// Loads every year, ticks the given projects and chooses the file through the save dialog.
void prepare(frmOutport& w, TestProgramFolder& folder, const QStringList& numbers, const QString& file)
{
    w.cboYear->setCurrentIndex(0);
    w.cmdLoad->click();
    tick(w.lvw, numbers);
    // The answer is queued before Browse is clicked, because the click opens the save dialog and
    // the dialog takes the queued answer. With no answer queued, the dialog counts as cancelled.
    folder.dialogs.answerFile(file);
    w.cmdBrowse->click();
}

// Hidden files are included because the export's temporary file starts with a full stop beside the
// target. "." and ".." are left out, so an empty result means that nothing at all was left in the
// folder.
QStringList leftovers(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// Each test builds its own TestProgramFolder and window, so no state is shared between tests
// except the fault hook. The cleanup slot clears that hook.
class TestExchangeExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this after every test function and after every data row. Without it, a hook set
    // in one test would still fire in the next. The hook in cleanUpBesideTheExportLeavesItsFiles
    // also captures locals by reference, and those locals no longer exist once that test has
    // returned.
    void cleanup() { db::setFaultHook(nullptr); }

    void opensWithDefaults();
    void listsTheChosenYear();
    void columnClicksAlternateTheOrder();
    void checksStopBeforeAnythingIsWritten_data();
    void checksStopBeforeAnythingIsWritten();
    void writesTheNineTablesAndSideFiles();
    void rowsFollowTheListOrder_data();
    void rowsFollowTheListOrder();
    void exportingAgainReplacesTheNineTablesOnly();
    void failedTableLeavesTheFileAsItWas();
    void cleanUpBesideTheExportLeavesItsFiles_data();
    void cleanUpBesideTheExportLeavesItsFiles();
    void nameWithoutFullStopGetsTheExtension();
    void olderFormatFileIsNotOverwritten();
    void fullDiskIsToldInChinese_data();
    void fullDiskIsToldInChinese();
    void fullDiskNamesTheExchangeFile();
    void loadShowsItsProgress();
};

void TestExchangeExport::opensWithDefaults()
{
    TestProgramFolder folder;
    frmOutport w(folder.dialogs);
    QCOMPARE(w.windowTitle(), QStringLiteral("数据导出"));
    // The list has 32 entries: "(全部)" first, the current year as the preselected entry, and, as
    // the last entry at index 31, the year thirty years before the current one.
    QCOMPARE(w.cboYear->count(), 32);
    QCOMPARE(w.cboYear->itemText(0), QStringLiteral("(全部)"));
    QCOMPARE(w.cboYear->currentText(), QString::number(QDate::currentDate().year()));
    QCOMPARE(w.cboYear->itemText(31), QString::number(QDate::currentDate().year() - 30));
    QVERIFY(w.lChkSaveMode->isChecked());
    QVERIFY(w.ProgressBar1->isHidden());
    QVERIFY(w.txtFileName->isReadOnly());
    QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("cmdOK"))->text(), QStringLiteral("确定(&O)"));
    QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("cmdUnSelAll"))->text(), QStringLiteral("全清(&U)"));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblTips_2"))->text(),
             QStringLiteral("提示：上报材料中必须将每个项目的详细科学技术内容和附件内容文档同时拷贝上报。"));
    QCOMPARE(w.lvw->headerItem()->text(0), QStringLiteral("项目编号"));
    QCOMPARE(w.lvw->headerItem()->text(1), QStringLiteral("项目名称"));

    // The file name is only chosen through the dialog.
    QTest::mouseDClick(w.txtFileName, Qt::LeftButton);
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("提示：请通过旁边的“浏览...”命令按钮输入文件名称！"));
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("导出文件名"));
}

void TestExchangeExport::listsTheChosenYear()
{
    TestProgramFolder folder;
    // 2023002 is inserted before 2023001, so the ascending list below shows that the load sorts by
    // number rather than keeping the order of insertion.
    insertProject(QStringLiteral("2023002"), {{QStringLiteral("年度"), QStringLiteral("2023")},
                                              {QStringLiteral("中文名称"), QStringLiteral("乙")}});
    // No 中文名称 is given here, so the name stays Null; the list shows it as an empty string.
    insertProject(QStringLiteral("2023001"), {{QStringLiteral("年度"), QStringLiteral("2023")}});
    insertProject(QStringLiteral("2022001"), {{QStringLiteral("年度"), QStringLiteral("2022")},
                                              {QStringLiteral("中文名称"), QStringLiteral("甲")}});
    frmOutport w(folder.dialogs);
    w.cboYear->setCurrentText(QStringLiteral("2023"));
    w.cmdLoad->click();
    // Sorted by number; a Null name shows empty; nothing ticked; the first row selected.
    QCOMPARE(column(w.lvw, 0), (QStringList{"2023001", "2023002"}));
    QCOMPARE(column(w.lvw, 1), (QStringList{"", "乙"}));
    QCOMPARE(w.lvw->topLevelItem(0)->checkState(0), Qt::Unchecked);
    QCOMPARE(w.lvw->currentItem(), w.lvw->topLevelItem(0));

    w.cmdSelAll->click();
    QCOMPARE(w.lvw->topLevelItem(1)->checkState(0), Qt::Checked);
    w.cmdUnSelAll->click();
    QCOMPARE(w.lvw->topLevelItem(1)->checkState(0), Qt::Unchecked);

    // A year without projects says so and keeps the list.
    w.cboYear->setCurrentText(QStringLiteral("2019"));
    w.cmdLoad->click();
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("数据库中记录为空！"));
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Critical);
    QCOMPARE(w.lvw->topLevelItemCount(), 2);

    w.cboYear->setCurrentIndex(0);
    w.cmdLoad->click();
    // Index 0 is "(全部)", so this load lists all three projects, sorted by number across the two
    // years.
    QCOMPARE(column(w.lvw, 0), (QStringList{"2022001", "2023001", "2023002"}));
}

void TestExchangeExport::columnClicksAlternateTheOrder()
{
    TestProgramFolder folder;
    // The names b, c, a are chosen so that the order by name differs from the order by number.
    insertProject(QStringLiteral("1"), {{QStringLiteral("中文名称"), QStringLiteral("b")}});
    insertProject(QStringLiteral("2"), {{QStringLiteral("中文名称"), QStringLiteral("c")}});
    insertProject(QStringLiteral("3"), {{QStringLiteral("中文名称"), QStringLiteral("a")}});
    frmOutport w(folder.dialogs);
    w.show();
    w.cboYear->setCurrentIndex(0);
    w.cmdLoad->click();
    QCOMPARE(column(w.lvw, 0), (QStringList{"1", "2", "3"}));
    // The list already runs up by number, so the first click on that column reverses it: 1,2,3
    // becomes 3,2,1.
    clickListHeader(w.lvw, 0);
    QCOMPARE(column(w.lvw, 0), (QStringList{"3", "2", "1"}));
    clickListHeader(w.lvw, 0);
    QCOMPARE(column(w.lvw, 0), (QStringList{"1", "2", "3"}));
    // The other column, in the order opposite to the one shown just before.
    clickListHeader(w.lvw, 1);
    // Just before this click the names showed b,c,a, in number order 1,2,3, which ran up. So the
    // click sorts the names downward: c,b,a.
    QCOMPARE(column(w.lvw, 1), (QStringList{"c", "b", "a"}));
    clickListHeader(w.lvw, 1);
    QCOMPARE(column(w.lvw, 1), (QStringList{"a", "b", "c"}));
}

void TestExchangeExport::checksStopBeforeAnythingIsWritten_data()
{
    // situation chooses which single check the setup breaks; text and title are the one message
    // that the OK click must show.
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("nothing ticked") << "untick"
                                    << "请选择需要导出的数据记录，在记录前面打勾！"
                                    << "提示";
    QTest::newRow("no file name") << "noname"
                                  << "请输入导出数据文件名 ！"
                                  << "提示";
    // Here the target is the program's own database file, named with a different letter case.
    QTest::newRow("system database, other case") << "system"
                                                 << "导出数据文件名与系统数据库文件名重复了，请重新命名！"
                                                 << "不能覆盖系统数据库文件";
    QTest::newRow("system database through a link") << "link"
                                                    << "导出数据文件名与系统数据库文件名重复了，请重新命名！"
                                                    << "不能覆盖系统数据库文件";
    QTest::newRow("missing attachment file") << "attachment"
                                             << "未发现 '项目：2023002' 的附件内容文档，请检查是否填写了这部分内容！"
                                             << "数据导出";
    QTest::newRow("missing detail file")
        << "detail"
        << "未发现 '项目：2023002' 的详细科学技术内容文档，请检查是否填写了这部分内容！"
        << "数据导出";
}

// Both projects are complete and have their side files, so each data row breaks exactly one check.
// The system database is read before and after, and the two copies must match byte for byte.
void TestExchangeExport::checksStopBeforeAnythingIsWritten()
{
    QFETCH(QString, situation);
    QFETCH(QString, text);
    QFETCH(QString, title);
    TestProgramFolder folder;
    QTemporaryDir out;
    insertFullProject(QStringLiteral("2023001"));
    insertFullProject(QStringLiteral("2023002"));
    writeSideFiles(QStringLiteral("2023001"));
    writeSideFiles(QStringLiteral("2023002"));
    const QByteArray databaseBefore = readFile(folder.databasePath());

    frmOutport w(folder.dialogs);
    QString file = out.filePath(QStringLiteral("上报.mdb"));
    if (situation == QLatin1String("system")) {
        // The name in capitals: the same file to a user of the older program.
        file = folder.databasePath().replace(QStringLiteral("dbMORB.Mdb"), QStringLiteral("DBMORB.MDB"));
    } else if (situation == QLatin1String("link")) {
        file = out.filePath(QStringLiteral("link.mdb"));
        // This is a symbolic link to the database under a new name. The link file itself stays in
        // out, which is why the leftover check below allows that one case.
        QVERIFY(QFile::link(folder.databasePath(), file));
    } else if (situation == QLatin1String("attachment")) {
        // Only one side file of the second project is removed, so the check for the first project
        // passes and the stop names 2023002.
        QFile::remove(*SideFiles::path(folder.path(), QStringLiteral("2023002"), SideFiles::Kind::Attachment));
    } else if (situation == QLatin1String("detail")) {
        QFile::remove(*SideFiles::path(folder.path(), QStringLiteral("2023002"), SideFiles::Kind::DetailContent));
    }
    // The untick case ticks nothing, and the noname case passes an empty name to the save dialog.
    // Every other case ticks both projects and uses the chosen file.
    prepare(w, folder, situation == QLatin1String("untick") ? QStringList{} : QStringList{"2023001", "2023002"},
            situation == QLatin1String("noname") ? QString() : file);
    // Earlier messages are cleared, so that exactly one message from the OK click shows that the
    // run stopped at the first failing check.
    folder.dialogs.clear();
    w.cmdOK->click();

    QCOMPARE(folder.dialogs.messages().size(), 1);
    QCOMPARE(folder.dialogs.last().message.text, text);
    QCOMPARE(folder.dialogs.last().message.title, title);
    QVERIFY(leftovers(out.path()).isEmpty() || situation == QLatin1String("link"));
    QVERIFY(!QFileInfo::exists(out.filePath(QStringLiteral("上报.mdb"))));
    QCOMPARE(readFile(folder.databasePath()), databaseBefore);
    // After a missing side file, the current project is left at the project whose file was
    // missing.
    if (situation == QLatin1String("attachment") || situation == QLatin1String("detail"))
        QCOMPARE(MyGlobal::CurrentItemId, QStringLiteral("2023002"));
}

void TestExchangeExport::writesTheNineTablesAndSideFiles()
{
    TestProgramFolder folder;
    QTemporaryDir out;
    for (const char* no : {"2023001", "2023002", "2023003"}) {
        insertFullProject(QString::fromLatin1(no));
        writeSideFiles(QString::fromLatin1(no));
    }
    // The third project has no evaluation rows.
    execSql(QStringLiteral("DELETE FROM \"项目评价情况\" WHERE \"项目编号\"='2023003'"));
    const QString file = out.filePath(QStringLiteral("上报.mdb"));
    frmOutport w(folder.dialogs);
    prepare(w, folder, {"2023001", "2023003"}, file);
    w.cmdOK->click();
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("一切顺利，数据导出成功 ！"));
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("数据导出"));
    QVERIFY(w.ProgressBar1->isHidden());
    // The current project ends at the last ticked project in list order.
    QCOMPARE(MyGlobal::CurrentItemId, QStringLiteral("2023003"));

    // The table description comes from a reader independent of the program's own database code.
    const QVariantMap tables = describeExchangeFile(file);
    QCOMPARE(tables.keys().size(), 9);
    db::Database system(folder.databasePath());
    for (const QString& name : ExchangeFile::tables()) {
        QVERIFY2(tables.contains(name), qPrintable(name));
        const QVariantMap t = tables.value(name).toMap();
        // The exchange file carries no indexes in any of the nine tables.
        QCOMPARE(t.value(QStringLiteral("indexes")).toInt(), 0);
        const QVariantList fields = t.value(QStringLiteral("fields")).toList();
        const QStringList systemFields = system.fieldNames(name);
        QCOMPARE(fields.size(), systemFields.size());
        for (int i = 0; i < fields.size(); ++i) {
            const QVariantList f = fields.at(i).toList();
            // Field names arrive in the same order as the system database declares them.
            QCOMPARE(f.at(0).toString(), systemFields.at(i));
            // Same declared type and size; the automatic key arrives as a plain integer field.
            const QString declared = system.declaredType(name, systemFields.at(i));
            QCOMPARE(f.at(1).toString(),
                     declared.startsWith(QLatin1String("INTEGER")) ? QStringLiteral("INTEGER") : declared);
            QCOMPARE(f.at(2).toInt(), 0);
        }
        // Two ticked projects give 2 rows in the project table. The evaluation table also has 2
        // rows, all from 2023001, and every other table has 4 rows across the two projects.
        const int expected = name == db::Schema::ProjectTable ? 2 : name == QStringLiteral("项目评价情况") ? 2 : 4;
        QCOMPARE(t.value(QStringLiteral("rows")).toInt(), expected);
    }

    // Null stays Null, empty text stays empty text, and the child rows keep their ID.
    const QVariant checked = pythonJson(QString::fromUtf8(R"(
import json, sqlite3, sys
con = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
p = con.execute('select "英文名称", "密级", "推荐意见", "项目编号" from "申报书" order by rowid').fetchall()
ids = [r[0] for r in con.execute('select "ID" from "完成人员" order by rowid')]
last = con.execute('select "主要贡献", "截止时间" from "完成人员" order by rowid').fetchone()
print(json.dumps({'project': list(p[0]), 'order': [r[3] for r in p], 'ids': ids, 'child': list(last)}))
)"),
                                        {file});
    const QVariantMap m = checked.toMap();
    // A JSON null arrives as a QVariant that holds nullptr, so this compares Null exactly rather
    // than empty text.
    QCOMPARE(m.value("project").toList().at(0), QVariant::fromValue(nullptr));
    QCOMPARE(m.value("project").toList().at(1).toString(), QString(""));
    // QString("") and a null QVariant could both convert to an empty string; this check proves the
    // value is empty text and not Null.
    QVERIFY(!m.value("project").toList().at(1).isNull());
    QCOMPARE(m.value("order").toList(), (QVariantList{"2023001", "2023003"}));
    // The expected IDs come from the system database in rowid order. The child rows must carry the
    // same ID values, not numbers newly given out by the exchange file.
    const QStringList ids = system.texts(QStringLiteral("SELECT \"ID\" FROM \"完成人员\" WHERE \"项目编号\" IN "
                                                        "('2023001','2023003') ORDER BY rowid"));
    QStringList fileIds;
    for (const QVariant& v : m.value("ids").toList())
        fileIds.append(QString::number(v.toLongLong()));
    QCOMPARE(fileIds, ids);
    QVERIFY(m.value("child").toList().at(0).isNull());
    QCOMPARE(m.value("child").toList().at(1).toString(), QString(""));

    // Both side files of every ticked project lie beside the file, byte for byte; none of the unticked one.
    for (const char* no : {"2023001", "2023003"})
        for (auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment})
            QCOMPARE(readFile(out.filePath(SideFiles::fileName(QString::fromLatin1(no), kind))),
                     readFile(*SideFiles::path(folder.path(), QString::fromLatin1(no), kind)));
    QVERIFY(!QFileInfo::exists(out.filePath(SideFiles::fileName("2023002", SideFiles::Kind::Attachment))));
    // There are five files: the exchange file plus two side files for each of the two ticked
    // projects. No temporary or journal is left.
    QCOMPARE(leftovers(out.path()).size(), 5);
}

// Projects arrive in the order of the list, each project's rows in table order, whether the list runs up (taken
// from the index on 项目编号) or in any other order.
void TestExchangeExport::rowsFollowTheListOrder_data()
{
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("ascending") << QStringList{"2023001", "2023002", "2023003"};
    QTest::newRow("descending") << QStringList{"2023003", "2023002", "2023001"};
    QTest::newRow("mixed") << QStringList{"2023002", "2023003", "2023001"};
    QTest::newRow("one") << QStringList{"2023002"};
}

void TestExchangeExport::rowsFollowTheListOrder()
{
    QFETCH(QStringList, numbers);
    TestProgramFolder folder;
    QTemporaryDir out;
    // Rows of the projects interleaved in the child table, so that table order and number order differ.
    for (const char* no : {"2023003", "2023001", "2023002"})
        insertFullProject(QString::fromLatin1(no), QStringLiteral("2023"), 1);
    for (const char* no : {"2023002", "2023003", "2023001"})
        execSql(QStringLiteral("INSERT INTO \"完成人员\" (\"项目编号\", \"姓名\") VALUES ('%1', '后加%1')")
                    .arg(QString::fromLatin1(no)));
    const QString file = out.filePath(QStringLiteral("次序.mdb"));
    db::Database system(folder.databasePath());
    // The store is called directly, without the window. The empty last argument leaves out side
    // files, and an empty result means that no failure happened.
    QVERIFY(!OutportStore::writeExchangeFile(system, file, numbers, {}));

    QStringList expected;
    // The expected IDs are, for each number in list order, that project's child IDs in system
    // rowid order, joined one list after another.
    for (const QString& no : numbers)
        expected +=
            system.texts(QStringLiteral("SELECT \"ID\" FROM \"完成人员\" WHERE \"项目编号\" = ? ORDER BY rowid"), {no});
    const QVariantMap m = pythonJson(QString::fromUtf8(R"(
import json, sqlite3, sys
con = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
p = [r[0] for r in con.execute('select "项目编号" from "申报书" order by rowid')]
ids = [str(r[0]) for r in con.execute('select "ID" from "完成人员" order by rowid')]
print(json.dumps({'projects': p, 'ids': ids}))
)"),
                                     {file})
                              .toMap();
    QCOMPARE(m.value("projects").toStringList(), numbers);
    QCOMPARE(m.value("ids").toStringList(), expected);
}

void TestExchangeExport::exportingAgainReplacesTheNineTablesOnly()
{
    TestProgramFolder folder;
    QTemporaryDir out;
    for (const char* no : {"2023001", "2023002"})
        insertFullProject(QString::fromLatin1(no));
    const QString file = out.filePath(QStringLiteral("上报.mdb"));
    frmOutport w(folder.dialogs);
    // With the save-mode box cleared, no side files are needed, so insertFullProject alone is
    // enough here.
    w.lChkSaveMode->setChecked(false);
    prepare(w, folder, {"2023001"}, file);
    w.cmdOK->click();
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("一切顺利，数据导出成功 ！"));
    {
        db::Database extra(file);
        extra.execute(QStringLiteral("CREATE TABLE \"备注\" (\"说明\" TEXT)"));
        extra.execute(QStringLiteral("INSERT INTO \"备注\" VALUES ('留着')"));
    }
    w.cmdUnSelAll->click();
    tick(w.lvw, {"2023002"});
    w.cmdOK->click();
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("一切顺利，数据导出成功 ！"));
    // With the box cleared, no side file is looked for or copied.
    QVERIFY(!QFileInfo::exists(out.filePath(SideFiles::fileName("2023002", SideFiles::Kind::DetailContent))));

    const QVariantMap tables = describeExchangeFile(file);
    // The result is ten tables: the nine exchange tables, replaced, plus the user's 备注 table, kept
    // with its one row.
    QCOMPARE(tables.size(), 10);
    QCOMPARE(tables.value(QStringLiteral("备注")).toMap().value("rows").toInt(), 1);
    db::Database exchange(file);
    // The first export's 2023001 rows are gone from 完成单位 and 申报书, so the nine tables were replaced
    // rather than added to.
    QCOMPARE(exchange.texts(QStringLiteral("SELECT DISTINCT \"项目编号\" FROM \"完成单位\"")), QStringList{"2023002"});
    QCOMPARE(exchange.texts(QStringLiteral("SELECT \"项目编号\" FROM \"申报书\"")), QStringList{"2023002"});
}

void TestExchangeExport::failedTableLeavesTheFileAsItWas()
{
    TestProgramFolder folder;
    QTemporaryDir out;
    insertFullProject(QStringLiteral("2023001"));
    const QString file = out.filePath(QStringLiteral("上报.mdb"));
    frmOutport w(folder.dialogs);
    w.lChkSaveMode->setChecked(false);
    prepare(w, folder, {"2023001"}, file);
    w.cmdOK->click();
    const QByteArray before = readFile(file);
    QVERIFY(!before.isEmpty());

    // At the export point for table 审查表2, the hook throws the engine's full-disk error. At every
    // other point it returns false and lets the run go on.
    db::setFaultHook([](const char* point, const QString& table) {
        if (db::fault::is(point, db::fault::ExportTable) && table == QStringLiteral("审查表2"))
            throw db::DbError(13, QStringLiteral("database or disk is full"));
        return false;
    });
    // Changing the system data means that a rerun which went through would change the file's
    // bytes, so bytes equal to before prove that the run was undone.
    execSql(QStringLiteral("UPDATE \"申报书\" SET \"中文名称\"='改过的名称'"));
    folder.dialogs.clear();
    w.cmdOK->click();
    QCOMPARE(folder.dialogs.messages().size(), 1);
    // The message title names the table that failed, and its text is the engine's message.
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("审查表2"));
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("database or disk is full"));
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Critical);
    QCOMPARE(readFile(file), before);
    QCOMPARE(leftovers(out.path()), QStringList{"上报.mdb"});

    // A first export that fails leaves no file at all.
    const QString fresh = out.filePath(QStringLiteral("新的.mdb"));
    folder.dialogs.answerFile(fresh);
    w.cmdBrowse->click();
    w.cmdOK->click();
    QVERIFY(!QFileInfo::exists(fresh));
    QCOMPARE(leftovers(out.path()), QStringList{"上报.mdb"});
}

void TestExchangeExport::cleanUpBesideTheExportLeavesItsFiles_data()
{
    QTest::addColumn<int>("table");      // the table before which the clean-up runs, counted from 0
    QTest::addColumn<bool>("toBeNamed"); // as a start runs it (the commits it cannot finish named), else as a run does
    QTest::addColumn<bool>("copied");    // over a copy of the program's data folder, made while the export runs
    QTest::newRow("before the first table, a run's clean-up") << 0 << false << false;
    QTest::newRow("midway, a start's clean-up") << 4 << true << false;
    QTest::newRow("before the last table, a run's clean-up") << 8 << false << false;
    QTest::newRow("midway, a start's clean-up over a copy") << 4 << true << true;
}

// The clean-up of what killed runs left, run by another process over the same program folder (a copy of the program
// started from it, a tool) while an export writes: the export's temporary and the engine's journal beside it belong
// to a run that is alive, and stay. The export runs through, and its file reads whole from outside.
void TestExchangeExport::cleanUpBesideTheExportLeavesItsFiles()
{
    QFETCH(int, table);
    QFETCH(bool, toBeNamed);
    QFETCH(bool, copied);
    TestProgramFolder folder;
    QTemporaryDir out;
    QTemporaryDir copy;
    insertFullProject(QStringLiteral("2023001"));
    insertFullProject(QStringLiteral("2023002"));
    const QString file = out.filePath(QStringLiteral("上报.mdb"));
    frmOutport w(folder.dialogs);
    w.lChkSaveMode->setChecked(false);
    prepare(w, folder, {"2023001", "2023002"}, file);

    // When copied is set, the clean-up runs over the copy's folder, which holds only the copied
    // records.
    const QString programFolder = copied ? copy.path() : folder.path();
    int tables = 0;
    int status = -1;
    QStringList during, after;
    // The hook fires at every export point; it counts the table points and acts only at the one
    // chosen. For example, table 4 acts at the fifth table point, once tables has already counted
    // 0 to 3.
    db::setFaultHook([&](const char* point, const QString&) {
        if (!db::fault::is(point, db::fault::ExportTable) || tables++ != table)
            return false;
        // This snapshot shows what stands beside the target in the middle of the run, before the
        // other process cleans up.
        during = leftovers(out.path());
        if (copied) {
            // The record (with the owner files beside it) as a copy of the folder holds it.
            const QDir data(ProgramFolder::dataFolder(folder.path()));
            const QDir into(ProgramFolder::dataFolder(copy.path()));
            QDir().mkpath(into.path());
            // Only the records of unfinished exports (the files starting ".未完成的导出文件") are copied,
            // so the copy holds them just as the live folder does.
            for (const QString& name :
                 data.entryList({QStringLiteral(".未完成的导出文件*")}, QDir::Files | QDir::Hidden))
                QFile::copy(data.filePath(name), into.filePath(name));
        }
        // The clean-up runs in a separate process, as a second copy of the program would. The
        // child exits with 0 only if nothing was left unremoved. _exit skips the parent's exit
        // handlers, which the child must not run.
        const pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(LeftTemporaries::removeLeft(programFolder, toBeNamed).notRemoved.isEmpty() ? 0 : 2);
        ::waitpid(pid, &status, 0);
        after = leftovers(out.path());
        return false;
    });
    w.cmdOK->click();
    // status keeps its value of -1 unless a child was waited on, and WIFEXITED rejects that value,
    // so this also proves that the hook fired.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    // The run's temporary (and, once the run wrote into it, the journal beside it) stood and stays.
    QVERIFY2(!during.isEmpty() && during.first().startsWith(QStringLiteral(".上报.mdb.")),
             qPrintable(during.join(' ')));
    QCOMPARE(after, during);
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("一切顺利，数据导出成功 ！"));
    QCOMPARE(leftovers(out.path()), QStringList{"上报.mdb"});
    // The outside reader's integrity check returns the single row "ok" for a file that is whole.
    QCOMPARE(outside::read(file, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    // The ordered subquery makes the joined list deterministic: both numbers, in ascending order.
    QCOMPARE(outside::read(file, QStringLiteral("SELECT group_concat(n) FROM "
                                                "(SELECT \"项目编号\" AS n FROM \"申报书\" ORDER BY n)")),
             QStringLiteral("2023001,2023002"));
    QCOMPARE(outside::read(file, QStringLiteral("SELECT count(DISTINCT \"项目编号\") FROM \"完成单位\"")),
             QStringLiteral("2"));
}

void TestExchangeExport::nameWithoutFullStopGetsTheExtension()
{
    TestProgramFolder folder;
    QTemporaryDir out;
    insertProject(QStringLiteral("2023001"));
    frmOutport w(folder.dialogs);
    w.lChkSaveMode->setChecked(false);
    w.cboYear->setCurrentIndex(0);
    w.cmdLoad->click();
    w.cmdSelAll->click();
    // The save dialog gives its default extension.
    folder.dialogs.answerFile(out.filePath(QStringLiteral("上报")));
    w.cmdBrowse->click();
    // The dialog returns native separators, which are turned back to forward slashes before the
    // comparison.
    QCOMPARE(QDir::fromNativeSeparators(w.txtFileName->text()), out.filePath(QStringLiteral("上报.mdb")));
    // The export folder is the directory of the chosen file, with a trailing slash.
    QCOMPARE(w.exportFolder(), out.path() + QLatin1Char('/'));
    // Cancelling the dialog keeps the name.
    w.cmdBrowse->click();
    QCOMPARE(QDir::fromNativeSeparators(w.txtFileName->text()), out.filePath(QStringLiteral("上报.mdb")));
    w.cmdOK->click();
    QVERIFY(QFileInfo::exists(out.filePath(QStringLiteral("上报.mdb"))));
}

void TestExchangeExport::olderFormatFileIsNotOverwritten()
{
    TestProgramFolder folder;
    QTemporaryDir out;
    insertProject(QStringLiteral("2023001"));
    const QString file = out.filePath(QStringLiteral("旧.mdb"));
    // The file starts with a header typical of the older Access format, padded with filler to 20 +
    // 2048 = 2068 bytes.
    const QByteArray jet = QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2048, '\x7f');
    writeFile(file, jet);
    frmOutport w(folder.dialogs);
    w.lChkSaveMode->setChecked(false);
    prepare(w, folder, {"2023001"}, file);
    w.cmdOK->click();
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("数据导出错误提示"));
    QVERIFY(folder.dialogs.last().message.text.contains(QStringLiteral("Access（Jet）格式")));
    // The old file is untouched byte for byte, and no temporary is left beside it.
    QCOMPARE(readFile(file), jet);
    QCOMPARE(leftovers(out.path()), QStringList{"旧.mdb"});
}

void TestExchangeExport::fullDiskIsToldInChinese_data()
{
    QTest::addColumn<bool>("earlierExport");
    QTest::newRow("a new file") << false;
    QTest::newRow("over an earlier export") << true;
}

// The disk fills up during the export: the box says so in Chinese (not only in the engine's English), the file
// stays as it was, and the progress bar is gone with the run.
void TestExchangeExport::fullDiskIsToldInChinese()
{
    QFETCH(bool, earlierExport);
    TestProgramFolder folder;
    QTemporaryDir out;
    QStringList numbers;
    for (int i = 1; i <= 20; ++i) {
        // The number is padded to two digits: i = 7 gives "07" and so "2023007", and i = 20 gives
        // "2023020".
        numbers.append(QStringLiteral("20230%1").arg(i, 2, 10, QLatin1Char('0')));
        insertFullProject(numbers.last(), QStringLiteral("2023"), 3);
    }
    const QString file = out.filePath(QStringLiteral("上报.mdb"));
    frmOutport w(folder.dialogs);
    w.lChkSaveMode->setChecked(false);
    prepare(w, folder, numbers, file);
    // An earlier export that went through makes before a real file, so the check below proves that
    // the failed run kept it.
    if (earlierExport) {
        w.cmdOK->click();
        QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("一切顺利，数据导出成功 ！"));
        folder.dialogs.clear();
    }
    const QByteArray before = readFile(file);
    // isVisible is false for every widget of a hidden window, so the window is shown to make the
    // progress-bar check meaningful.
    w.show();
    {
        // The limit of 16 * 1024 = 16384 bytes holds only inside this block, so it is lifted again
        // before the files are read back.
        const ScopedSizeLimit disk(16 * 1024);
        w.cmdOK->click();
    }
    QCOMPARE(folder.dialogs.messages().size(), 1);
    const QString text = folder.dialogs.last().message.text;
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Critical);
    // Either Chinese opening is accepted, depending on which error the engine reports when space
    // runs out.
    QVERIFY2(text.startsWith(QStringLiteral("磁盘空间不足")) || text.startsWith(QStringLiteral("读写数据库文件时出错")),
             qPrintable(text));
    QVERIFY(!w.ProgressBar1->isVisible());
    QCOMPARE(readFile(file), before);
    // A new file leaves nothing behind; over an earlier export, only that file stays.
    QCOMPARE(leftovers(out.path()), earlierExport ? QStringList{"上报.mdb"} : QStringList{});
}

// The disk under the exchange file fills up while it is written: the message names that file, not the
// program's database, whose changes were never at stake.
void TestExchangeExport::fullDiskNamesTheExchangeFile()
{
    TestProgramFolder folder;
    QTemporaryDir out;
    insertFullProject(QStringLiteral("2023001"), QStringLiteral("2023"), 3);
    const QString file = out.filePath(QStringLiteral("上报.mdb"));
    frmOutport w(folder.dialogs);
    w.lChkSaveMode->setChecked(false);
    prepare(w, folder, {QStringLiteral("2023001")}, file);
    w.show();
    {
        // The full disk is confined to the folder of the exchange file, so the program's database
        // is never short of space.
        const EngineDiskFull disk(out.path());
        w.cmdOK->click();
    }
    verifyDiskFullReported(folder.dialogs, file);
    // Once the report check has failed, the rest of the test is skipped rather than piling more
    // failures on top of it.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(leftovers(out.path()), QStringList());

    // The engine's own code for it stays with the failure, for diagnosis; what the user reads is Chinese whole.
    const EngineDiskFull disk(out.path());
    db::Database system(folder.databasePath());
    const auto failure = OutportStore::writeExchangeFile(system, file, {QStringLiteral("2023001")}, {});
    QVERIFY(failure.has_value());
    // SQLite keeps the primary result code in the low 8 bits of an extended code, so masking with
    // 0xff yields SQLITE_FULL.
    QCOMPARE(failure->engineCode & 0xff, SQLITE_FULL);
    // The engine's English text must not reach the message, which stays in Chinese throughout.
    QVERIFY2(!failure->message.contains(QStringLiteral("disk is full")), qPrintable(failure->message));
}

// The wait cursor and the bar while the projects are read and listed; the bar is hidden again after.
void TestExchangeExport::loadShowsItsProgress()
{
    TestProgramFolder folder;
    for (const char* no : {"2023001", "2023002", "2023003"})
        insertProject(QString::fromLatin1(no), {{QStringLiteral("年度"), QStringLiteral("2023")}});
    frmOutport w(folder.dialogs);
    w.show();
    w.cboYear->setCurrentIndex(0);
    // The recorded states run from 0/0 to 0/3 and then step once per project, up to 2/3, for the
    // three listed projects.
    QCOMPARE(FeedbackProbe::barWhile(w.ProgressBar1, [&w] { w.cmdLoad->click(); }),
             (QStringList{"0/0", "0/3", "1/3", "2/3"}));
    QCOMPARE(w.lvw->topLevelItemCount(), 3);
    QVERIFY(w.ProgressBar1->isHidden());
    // No override cursor is left, so the wait cursor was taken away again when the load finished.
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(TestExchangeExport)
#include "tst_exchange_export.moc"
