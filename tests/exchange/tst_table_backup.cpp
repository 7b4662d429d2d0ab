// The table backup window frmBakDbf: the tables it lists, the one-table rule of dBASE, and the three kinds of
// backup file read back with independent readers (dbfread, openpyxl, Python's sqlite3).

#include "ChildProcess.h"
#include "EngineDiskFull.h"
#include "ExchangeTestKit.h"
#include "FeedbackProbe.h"
#include "StoredDateForms.h"

#include "core/LeftTemporaries.h"
#include "db/FaultPoint.h"
#include "exchange/frmBakDbf.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <cstdio>

using namespace exchangekit;

namespace {

// Scans the top-level rows in order and returns the first whose column 0 equals the name exactly,
// or nullptr when no row matches. A null result is how the tests assert that a table is not
// listed.
QTreeWidgetItem* tableRow(frmBakDbf& w, const QString& name)
{
    for (int i = 0; i < w.lvw->topLevelItemCount(); ++i)
        if (w.lvw->topLevelItem(i)->text(0) == name)
            return w.lvw->topLevelItem(i);
    return nullptr;
}

// Each name must be a listed table: tableRow gives nullptr for any other name, and this
// dereferences it. Going through setCheckState is what turns the OK button on, as
// listsTheTablesAndEnablesOk shows once two rows are ticked.
void tick(frmBakDbf& w, const QStringList& names)
{
    for (const QString& n : names)
        tableRow(w, n)->setCheckState(0, Qt::Checked);
}

// Hidden files are included so that a dot-named file left beside a backup, such as the program's
// ".备份.xlsx." workbook, is counted. Folders, "." and ".." are not listed. A test that expects an
// empty list therefore proves the backup left no file of any kind.
QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// Every slot builds its own TestProgramFolder and frmBakDbf and passes folder.dialogs to the
// window. The messages the window shows are then read back through folder.dialogs.last(), and
// clicks on cmdOk drive each backup.
class TestTableBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsTheTablesAndEnablesOk();
    void dbaseTakesOneTable();
    void dbaseTableWithItsMemoFile();
    void dbaseDatesInEveryReadForm();
    void dbaseNamesTheProjectOfAValueTooWide();
    void dbasePairStaysWholeOnAFullDisk_data();
    void dbasePairStaysWholeOnAFullDisk();
    void workbookOneSheetPerTableAndCutCellsReported();
    void workbookSavedOverMeanwhileStaysTheUsers_data();
    void workbookSavedOverMeanwhileStaysTheUsers();
    void databaseFileKeepsItsOtherTables();
    void databaseFileOnAFullDiskIsToldInChinese();
    void fullDiskNamesTheBackupFile();
    void backupShowsTheWaitCursor();
    void systemDatabaseIsNeverATarget();
    void dialogOffersThePreviousNameAndTheKind();
};

void TestTableBackup::listsTheTablesAndEnablesOk()
{
    TestProgramFolder folder;
    // Three extra tables are created: a system-style name, a "~TMP" temporary and a real table
    // whose name starts with "Msx". The checks below expect the first two to be hidden along with
    // sqlite_sequence, and the third to be listed.
    for (const char* t : {"MSysObjects", "~TMP0001", "Msx备注"})
        execSql(QStringLiteral("CREATE TABLE %1 (a TEXT)").arg(db::quoteName(QString::fromUtf8(t))));
    insertFullProject(QStringLiteral("2023001"), QStringLiteral("2023"), 3);
    frmBakDbf w(folder.dialogs);
    QCOMPARE(w.windowTitle(), QStringLiteral("数据备份"));
    QCOMPARE(w.Frame1->title(), QStringLiteral("备份数据类型"));
    QCOMPARE(w.OptMode[2]->text(), QStringLiteral("Microsoft Jet 数据库"));
    QVERIFY(w.OptMode[0]->isChecked());
    QCOMPARE(w.lvw->headerItem()->text(1), QStringLiteral("数据表记录数"));
    QVERIFY(!tableRow(w, "MSysObjects"));
    QVERIFY(!tableRow(w, "~TMP0001"));
    QVERIFY(!tableRow(w, "sqlite_sequence"));
    QVERIFY(tableRow(w, "Msx备注"));
    // 申报书 is expected first among the listed tables.
    QCOMPARE(w.lvw->topLevelItem(0)->text(0), QStringLiteral("申报书"));
    // The record-count column shows each table's row count. With the 3 passed to
    // insertFullProject, 完成人员 shows 3 while the single project gives 申报书 a count of 1.
    QCOMPARE(tableRow(w, "完成人员")->text(1), QStringLiteral("3"));
    QCOMPARE(tableRow(w, "申报书")->text(1), QStringLiteral("1"));

    // OK is enabled exactly while at least one row is checked. Unchecking one of two ticked rows
    // leaves it on, and unchecking the last turns it off again.
    QVERIFY(!w.cmdOk->isEnabled());
    tick(w, {"完成人员", "完成单位"});
    QVERIFY(w.cmdOk->isEnabled());
    tableRow(w, "完成人员")->setCheckState(0, Qt::Unchecked);
    QVERIFY(w.cmdOk->isEnabled());
    tableRow(w, "完成单位")->setCheckState(0, Qt::Unchecked);
    QVERIFY(!w.cmdOk->isEnabled());
}

void TestTableBackup::dbaseTakesOneTable()
{
    TestProgramFolder folder;
    QTemporaryDir out;
    frmBakDbf w(folder.dialogs);
    // Two tables are ticked with dBASE mode still selected.
    tick(w, {"完成人员", "完成单位"});
    // With no file name, the missing-name error comes before the one-table rule. The name is
    // therefore checked first.
    w.cmdOk->click();
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("请输入备份文件名 ！"));
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("错误"));
    w.txtFileName->setText(out.filePath(QStringLiteral("a.dbf")));
    w.cmdOk->click();
    // A dBASE file holds a single table, so two ticked tables are refused. The output folder stays
    // empty.
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("将选定的表备份为dBASE文件时，只能选择一个表!"));
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("操作提示"));
    QVERIFY(entries(out.path()).isEmpty());
}

void TestTableBackup::dbaseTableWithItsMemoFile()
{
    TestProgramFolder folder;
    QTemporaryDir out;
    insertFullProject(QStringLiteral("2023001"), QStringLiteral("2023"), 2);
    // The 600 CJK characters take 1200 bytes in GBK, more than one 512-byte block, so the memo
    // text spans several blocks of the .dbt file.
    execSql(QStringLiteral("UPDATE \"完成人员\" SET \"主要贡献\"=? WHERE \"ID\"=2"), {QString(600, QChar(0x4E2D))});
    frmBakDbf w(folder.dialogs);
    tick(w, {"完成人员"});
    const QString file = out.filePath(QStringLiteral("人员.dbf"));
    w.txtFileName->setText(file);
    w.cmdOk->click();
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("数据表备份完成 ！"));
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("数据备份"));
    // The memo file takes the table's base name with .dbt, and no other file is left beside the
    // pair.
    QCOMPARE(entries(out.path()), (QStringList{"人员.dbf", "人员.dbt"}));

    // dbfread decodes GBK with strict errors, so any byte sequence that is not valid GBK fails the
    // script instead of being replaced. The script returns the field names, the record count, the
    // last field (the memo) and the fourth field.
    const QVariantMap read =
        pythonJson(QString::fromUtf8("import json, sys, dbfread\n"
                                     "t = dbfread.DBF(sys.argv[1], encoding='gbk', char_decode_errors='strict')\n"
                                     "rows = [dict(r) for r in t]\n"
                                     "print(json.dumps({'fields': t.field_names, 'n': len(rows),\n"
                                     "    'memo': [r[t.field_names[-1]] for r in rows],\n"
                                     "    'name': [r[t.field_names[3]] for r in rows]}))\n"),
                   {file})
            .toMap();
    QCOMPARE(read.value("n").toInt(), 2);
    // There is one dBASE field for each column of the table in the database.
    QCOMPARE(read.value("fields").toList().size(),
             db::Database(folder.databasePath()).fieldNames(QStringLiteral("完成人员")).size());
    // 项目编号 is 8 bytes in GBK, within the 10-byte name limit, so it arrives uncut.
    QCOMPARE(read.value("fields").toList().at(1).toString(), QStringLiteral("项目编号"));
    QCOMPARE(read.value("memo").toList().at(1).toString(), QString(600, QChar(0x4E2D)));
    // Record 1 has no memo text, and a reader may return either null or an empty string for it.
    QVERIFY(read.value("memo").toList().at(0).isNull() || read.value("memo").toList().at(0).toString().isEmpty());
    QCOMPARE(read.value("name").toList().at(0).toString(),
             querySql(QStringLiteral("SELECT \"姓名\" FROM \"完成人员\" WHERE \"ID\"=1")).toString());
}

// An amount that no door stores any longer but an older database may hold, too wide for the dBASE numeric field:
// the backup fails naming the project and the field, and leaves no file.
void TestTableBackup::dbaseNamesTheProjectOfAValueTooWide()
{
    TestProgramFolder folder;
    QTemporaryDir out;
    // 12.5 fits the dBASE numeric field but 1e20 does not, so only the second project holds a
    // value too wide.
    insertProject(QStringLiteral("2023001"), {{QStringLiteral("投资额1"), 12.5}});
    insertProject(QStringLiteral("2023002"), {{QStringLiteral("投资额1"), 1e20}});
    frmBakDbf w(folder.dialogs);
    tick(w, {"申报书"});
    w.txtFileName->setText(out.filePath(QStringLiteral("a.dbf")));
    w.cmdOk->click();
    const QString text = folder.dialogs.last().message.text;
    QVERIFY2(text.contains(QStringLiteral("项目“2023002”：")) && text.contains(QStringLiteral("“投资额1”")),
             qPrintable(text));
    // One bad value abandons the whole backup, not just its record: nothing is written for 2023001
    // either.
    QVERIFY(entries(out.path()).isEmpty());
}

// A date stored in any form the program reads arrives in the dBASE date field as its day; a time of day, which the
// field cannot hold, and a text that is no date are named in the closing message.
void TestTableBackup::dbaseDatesInEveryReadForm()
{
    using namespace stored_date_forms;
    TestProgramFolder folder;
    QTemporaryDir out;
    // Each stored form gets its own project, numbered by numberOf(i), so the value read back can
    // be matched to its form by project number.
    for (int i = 0; i < forms().size(); ++i)
        insertProject(numberOf(i), {{QStringLiteral("年度"), QStringLiteral("2005")},
                                    {QStringLiteral("起始时间"), forms()[i].stored}});
    frmBakDbf w(folder.dialogs);
    tick(w, {"申报书"});
    const QString file = out.filePath(QStringLiteral("申报书.dbf"));
    w.txtFileName->setText(file);
    w.cmdOk->click();
    const QVariantMap read =
        pythonJson(dbfreadScript(), {file, QStringLiteral("项目编号"), QStringLiteral("起始时间")}).toMap();
    QVERIFY(!read.isEmpty());
    // Every form whose date did not arrive as its day.
    QStringList wrong;
    for (int i = 0; i < forms().size(); ++i) {
        const QVariant day = read.value(numberOf(i));
        // A form with an empty expected day must arrive blank (null). Every other form must arrive
        // as exactly that day.
        if (forms()[i].day.isEmpty() ? !day.isNull() : day.toString() != forms()[i].day)
            wrong.append(forms()[i].stored + QStringLiteral(" → ") + day.toString());
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(" | "))));
    const QString message = folder.dialogs.last().message.text;
    QVERIFY2(message.startsWith(QStringLiteral("数据表备份完成 ！")), qPrintable(message));
    // The closing message counts the values that are not dates and those that carry a time of day,
    // using the totals from the form table.
    QVERIFY2(message.contains(QStringLiteral("有%1个日期字段的值不是日期，在文件中为空：").arg(notDates())),
             qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("有%1个日期带有时刻").arg(timesOfDay())), qPrintable(message));
    // The backup completes but carries a warning icon because some values were blanked or lost
    // their time.
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Warning);
}

void TestTableBackup::dbasePairStaysWholeOnAFullDisk_data()
{
    // The column selects which file of the pair is the first to exceed the size limit.
    QTest::addColumn<bool>("tableFails");
    QTest::newRow("memo file does not fit") << false;
    QTest::newRow("table does not fit") << true;
}

void TestTableBackup::dbasePairStaysWholeOnAFullDisk()
{
    QFETCH(bool, tableFails);
    TestProgramFolder folder;
    QTemporaryDir out;
    // There are 20 people, with the memo cleared for all but ID 1. This makes the memo file
    // smaller than the table, which the check after the sizing backup relies on.
    insertFullProject(QStringLiteral("2023001"), QStringLiteral("2023"), 20);
    execSql(QStringLiteral("UPDATE \"完成人员\" SET \"主要贡献\"=NULL WHERE \"ID\">1"));
    frmBakDbf w(folder.dialogs);
    tick(w, {"完成人员"});

    // The sizes of the new pair, from a backup elsewhere.
    w.txtFileName->setText(out.filePath(QStringLiteral("size.dbf")));
    w.cmdOk->click();
    const qint64 table = QFileInfo(out.filePath(QStringLiteral("size.dbf"))).size();
    const qint64 memo = QFileInfo(out.filePath(QStringLiteral("size.dbt"))).size();
    QVERIFY(memo > 0 && memo < table);

    // An older pair, its table pointing into its memo file.
    const QString dbf = out.filePath(QStringLiteral("ry.dbf"));
    const QString dbt = out.filePath(QStringLiteral("ry.dbt"));
    // The old pair has known contents so the checks can prove it was left byte for byte.
    writeFile(dbf, QByteArray("old table ") + QByteArray(100, 't'));
    writeFile(dbt, "old dbt");
    // The message list is cleared so the count below sees only the failing backup's message.
    folder.dialogs.clear();
    w.txtFileName->setText(dbf);
    {
        // Since memo < table, a limit of memo-1 is too small for both files, while table-1 lets
        // the memo file fit and fails only the table. The limit ends with the block, before the
        // files are read back.
        const ScopedSizeLimit disk(rlim_t((tableFails ? table : memo) - 1));
        w.cmdOk->click();
    }
    QCOMPARE(folder.dialogs.messages().size(), 1);
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Critical);
    QVERIFY2(folder.dialogs.last().message.text.startsWith(QStringLiteral("无法保存文件")),
             qPrintable(folder.dialogs.last().message.text));
    QCOMPARE(readFile(dbf), QByteArray("old table ") + QByteArray(100, 't'));
    QCOMPARE(readFile(dbt), QByteArray("old dbt"));
    // Beside the untouched old pair and the sizing pair there is no temporary or half-written
    // file.
    QCOMPARE(entries(out.path()), (QStringList{"ry.dbf", "ry.dbt", "size.dbf", "size.dbt"}));
}

void TestTableBackup::workbookOneSheetPerTableAndCutCellsReported()
{
    TestProgramFolder folder;
    QTemporaryDir out;
    insertFullProject(QStringLiteral("2023001"), QStringLiteral("2023"), 2);
    // The 40000 characters are longer than a workbook cell can hold. The cell is read back below
    // with length 32767, and the message counts one cut item.
    execSql(QStringLiteral("UPDATE \"申报书\" SET \"详细内容\"=?"), {QString(40000, QLatin1Char('x'))});
    const QString file = out.filePath(QStringLiteral("备份.xlsx"));
    // The file under the name is not a workbook, yet it is replaced without a refusal.
    writeFile(file, "an older workbook");
    frmBakDbf w(folder.dialogs);
    w.OptMode[1]->setChecked(true);
    tick(w, {"申报书", "完成单位"});
    w.txtFileName->setText(file);
    w.cmdOk->click();
    QVERIFY(folder.dialogs.last().message.text.startsWith(QStringLiteral("数据表备份完成 ！")));
    QVERIFY(folder.dialogs.last().message.text.contains(QStringLiteral("有 1 个数据项")));
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Warning);

    const QVariantMap read =
        pythonJson(QString::fromUtf8("import json, sys, openpyxl\n"
                                     "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                     "p = wb['申报书']\n"
                                     "head = [c.value for c in p[1]]\n"
                                     "row = [c.value for c in p[2]]\n"
                                     "print(json.dumps({'sheets': wb.sheetnames, 'head': head,\n"
                                     "    'no': row[0], 'detail': len(row[head.index('详细内容')]),\n"
                                     "    'units': wb['完成单位'].max_row}))\n"),
                   {file})
            .toMap();
    // There is one sheet per ticked table, named after it, and no other sheets.
    QCOMPARE(read.value("sheets").toStringList(), (QStringList{"申报书", "完成单位"}));
    // The header row has one cell for each field of the table.
    QCOMPARE(read.value("head").toList().size(),
             db::Database(folder.databasePath()).fieldNames(QStringLiteral("申报书")).size());
    QCOMPARE(read.value("no").toString(), QStringLiteral("2023001"));
    QCOMPARE(read.value("detail").toInt(), 32767);
    // max_row counts the header row as well as the records.
    QCOMPARE(read.value("units").toInt(), 3);
}

void TestTableBackup::workbookSavedOverMeanwhileStaysTheUsers_data()
{
    QTest::addColumn<bool>("older"); // a workbook stood under the name when the backup began
    // When moved is false, the user's bytes are written into whatever file is at the name; if
    // older is also false, that creates the file.
    QTest::addColumn<bool>("moved"); // the user's file was moved there (else written there in place)
    QTest::newRow("over an older workbook, another moved there") << true << true;
    QTest::newRow("over an older workbook, written in place") << true << false;
    QTest::newRow("a new name, a file saved there") << false << true;
}

// The user saves or moves a file of their own to the backup's name while the backup writes: the backup does not
// put its workbook over it. The user's file stays byte for byte, the box names it and the program's workbook, which
// is kept beside it, whole.
void TestTableBackup::workbookSavedOverMeanwhileStaysTheUsers()
{
    QFETCH(bool, older);
    QFETCH(bool, moved);
    TestProgramFolder folder;
    QTemporaryDir out;
    insertFullProject(QStringLiteral("2023001"), QStringLiteral("2023"), 2);
    const QString file = out.filePath(QStringLiteral("备份.xlsx"));
    if (older)
        writeFile(file, "an older workbook");
    const QByteArray users = "the user's own file";
    // The hook acts only at the BackupTemporary point, while the backup's workbook is being
    // written. At that point it puts the user's file under the backup's name, either by renaming a
    // new file over the name or by writing into the name directly.
    db::setFaultHook([&](const char* point, const QString&) {
        if (!db::fault::is(point, db::fault::BackupTemporary))
            return false;
        if (moved) {
            const QString elsewhere = out.filePath(QStringLiteral("别处.xlsx"));
            writeFile(elsewhere, users);
            // On POSIX, rename replaces the target at once, so the name switches to a different
            // file; the other branch keeps the same file and changes its contents.
            std::rename(QFile::encodeName(elsewhere).constData(), QFile::encodeName(file).constData());
        } else {
            writeFile(file, users);
        }
        return false;
    });
    frmBakDbf w(folder.dialogs);
    w.OptMode[1]->setChecked(true);
    tick(w, {"申报书"});
    w.txtFileName->setText(file);
    w.cmdOk->click();
    // The hook is removed straight after the click so that nothing later in the test triggers it.
    db::setFaultHook(nullptr);

    QCOMPARE(readFile(file), users);
    const QString text = folder.dialogs.last().message.text;
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Critical);
    QVERIFY2(text.contains(QStringLiteral("程序没有覆盖它")), qPrintable(text));
    const QStringList names = entries(out.path());
    // Exactly two files are left: the user's and the program's workbook kept beside it.
    QCOMPARE(names.size(), 2);
    // Whichever of the two names is not the backup's name is the program's workbook.
    const QString ours = out.filePath(names.first() == QStringLiteral("备份.xlsx") ? names.last() : names.first());
    // Its name starts with a dot, which makes it a hidden file on POSIX; this is why entries asks
    // for hidden files.
    QVERIFY2(QFileInfo(ours).fileName().startsWith(QStringLiteral(".备份.xlsx.")), qPrintable(ours));
    // The message gives both paths in native form: the user's file and where the program's
    // workbook was left.
    QVERIFY2(text.contains(QDir::toNativeSeparators(file)) && text.contains(QDir::toNativeSeparators(ours)),
             qPrintable(text));
    // (The reader takes a workbook by its extension: a copy under such a name is read.)
    QTemporaryDir copy;
    const QString readBack = copy.filePath(QStringLiteral("读回.xlsx"));
    QVERIFY(QFile::copy(ours, readBack));
    const QVariantMap read =
        pythonJson(QString::fromUtf8("import json, sys, openpyxl\n"
                                     "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                     "print(json.dumps({'sheets': wb.sheetnames, 'no': wb['申报书']['A2'].value}))\n"),
                   {readBack})
            .toMap();
    QCOMPARE(read.value("sheets").toStringList(), QStringList{"申报书"});
    QCOMPARE(read.value("no").toString(), QStringLiteral("2023001"));
    // Left to the user, the program's workbook is no temporary of a run: the clean-up of the next start keeps it.
    QVERIFY(LeftTemporaries::removeLeft(folder.path(), true).notRemoved.isEmpty());
    QVERIFY(QFileInfo::exists(ours));
}

void TestTableBackup::databaseFileKeepsItsOtherTables()
{
    TestProgramFolder folder;
    QTemporaryDir out;
    insertFullProject(QStringLiteral("2023001"), QStringLiteral("2023"), 2);
    const QString file = out.filePath(QStringLiteral("备份.mdb"));
    {
        // The existing database file is created with one table of one row, which the backup has to
        // keep.
        db::Database existing(file, true);
        existing.execute(QStringLiteral("CREATE TABLE \"留着\" (a TEXT)"));
        existing.execute(QStringLiteral("INSERT INTO \"留着\" VALUES ('x')"));
    }
    frmBakDbf w(folder.dialogs);
    w.OptMode[2]->setChecked(true);
    tick(w, {"完成人员", "审查表1"});
    w.txtFileName->setText(file);
    w.cmdOk->click();
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("数据表备份完成 ！"));
    QVariantMap tables = describeExchangeFile(file);
    // QVariantMap sorts its keys, so this order does not depend on the order in which the tables
    // were written.
    QCOMPARE(tables.keys(), (QStringList{"完成人员", "审查表1", "留着"}));
    QCOMPARE(tables.value("完成人员").toMap().value("rows").toInt(), 2);
    QCOMPARE(tables.value("留着").toMap().value("rows").toInt(), 1);

    // A table the file already holds is refused, and the file stays as it was.
    const QByteArray before = readFile(file);
    // Backing up the same tables again hits 完成人员, which the file already holds. The error names
    // the table, and the file and folder are left exactly as they were.
    w.cmdOk->click();
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("错误"));
    QVERIFY(folder.dialogs.last().message.text.contains(QStringLiteral("完成人员")));
    QCOMPARE(readFile(file), before);
    QCOMPARE(entries(out.path()), QStringList{"备份.mdb"});
}

void TestTableBackup::databaseFileOnAFullDiskIsToldInChinese()
{
    TestProgramFolder folder;
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("备份.mdb"));
    {
        db::Database existing(file, true);
        existing.execute(QStringLiteral("CREATE TABLE \"留着\" (a TEXT)"));
        // The 100000-character row makes the existing file far larger than the 16 KiB limit set
        // below, so adding a table to it cannot stay under the limit.
        existing.execute(QStringLiteral("INSERT INTO \"留着\" VALUES (?)"), {QString(100000, QLatin1Char('x'))});
    }
    const QByteArray before = readFile(file);
    frmBakDbf w(folder.dialogs);
    w.OptMode[2]->setChecked(true);
    tick(w, {"完成人员"});
    w.txtFileName->setText(file);
    {
        const ScopedSizeLimit disk(16 * 1024);
        w.cmdOk->click();
    }
    QCOMPARE(folder.dialogs.messages().size(), 1);
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Critical);
    const QString text = folder.dialogs.last().message.text;
    // Either of the two Chinese disk messages is accepted.
    QVERIFY2(text.startsWith(QStringLiteral("读写数据库文件时出错")) || text.startsWith(QStringLiteral("磁盘空间不足")),
             qPrintable(text));
    // The failed write leaves the file byte for byte as it was and no journal or temporary beside
    // it.
    QCOMPARE(readFile(file), before);
    QCOMPARE(entries(out.path()), QStringList{"备份.mdb"});
}

// The disk under the backup file fills up while it is written: the message names that file. It used to say the
// program's database could not save its changes, which had nothing to do with it.
void TestTableBackup::fullDiskNamesTheBackupFile()
{
    TestProgramFolder folder;
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("备份.mdb"));
    frmBakDbf w(folder.dialogs);
    w.OptMode[2]->setChecked(true);
    tick(w, {"完成人员", "完成单位"});
    w.txtFileName->setText(file);
    {
        // EngineDiskFull covers the output folder only, so just the backup file runs out of space.
        const EngineDiskFull disk(out.path());
        w.cmdOk->click();
    }
    verifyDiskFullReported(folder.dialogs, file);
    // The test returns early once the message check has failed, so the folder check below does not
    // report a second, dependent failure.
    if (QTest::currentTestFailed())
        return;
    // Not even a partial backup file is left when the disk fills.
    QCOMPARE(entries(out.path()), QStringList());
}

void TestTableBackup::systemDatabaseIsNeverATarget()
{
    TestProgramFolder folder;
    const QByteArray before = readFile(folder.databasePath());
    frmBakDbf w(folder.dialogs);
    tick(w, {"完成人员"});
    // Each of the three modes gets the same refusal.
    for (int k : {0, 1, 2}) {
        w.OptMode[k]->setChecked(true);
        // Only the part of the path below the program folder is upper-cased, so the name differs
        // from the database only in letter case. The refusal in every mode shows the comparison
        // ignores case.
        w.txtFileName->setText(folder.databasePath().toUpper().replace(folder.path().toUpper(), folder.path()));
        w.cmdOk->click();
        QCOMPARE(folder.dialogs.last().message.text,
                 QStringLiteral("备份文件名与系统数据库文件名重复了，请重新命名！"));
    }
    // dBASE writes its memo file beside the table: that must not be the database either.
    const QString dbf = folder.filePath(QStringLiteral("Data/x.dbf"));
    // x.dbf itself is a new name, but the x.dbt beside it is a link to the database. The refusal
    // below comes from the memo file's path alone.
    QVERIFY(QFile::link(folder.databasePath(), folder.filePath(QStringLiteral("Data/x.dbt"))));
    w.OptMode[0]->setChecked(true);
    w.txtFileName->setText(dbf);
    w.cmdOk->click();
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("备份文件名与系统数据库文件名重复了，请重新命名！"));
    QCOMPARE(readFile(folder.databasePath()), before);
    // Neither the database was touched nor the table file created.
    QVERIFY(!QFileInfo::exists(dbf));
}

void TestTableBackup::dialogOffersThePreviousNameAndTheKind()
{
    TestProgramFolder folder;
    QTemporaryDir out;
    frmBakDbf w(folder.dialogs);
    // The scripted dialog will answer the next save-file request with this path.
    folder.dialogs.answerFile(out.filePath(QStringLiteral("表.dbf")));
    w.cmdFileName->click();
    QCOMPARE(folder.dialogs.last().kind, ScriptedDialogs::Kind::SaveFile);
    // In dBASE mode the filter offers .dbf first.
    QVERIFY(folder.dialogs.last().filter.startsWith(QStringLiteral("dBase 文件(*.dbf)")));
    QCOMPARE(QDir::fromNativeSeparators(w.txtFileName->text()), out.filePath(QStringLiteral("表.dbf")));
    w.OptMode[1]->setChecked(true);
    w.cmdFileName->click(); // cancelled: nothing changes
    // With the mode switched to workbook, the dialog starts at the previous name without its
    // extension, and its filter now offers .xlsx.
    QCOMPARE(folder.dialogs.last().dir, out.filePath(QStringLiteral("表")));
    QVERIFY(folder.dialogs.last().filter.startsWith(QStringLiteral("Excel 文件(*.xlsx)")));
    QCOMPARE(QDir::fromNativeSeparators(w.txtFileName->text()), out.filePath(QStringLiteral("表.dbf")));
}

void TestTableBackup::backupShowsTheWaitCursor()
{
    TestProgramFolder folder;
    QTemporaryDir out;
    insertFullProject(QStringLiteral("2023001"), QStringLiteral("2023"), 2);
    frmBakDbf w(folder.dialogs);
    w.show();
    w.OptMode[1]->setChecked(true);
    tick(w, {"完成人员"});
    w.txtFileName->setText(out.filePath(QStringLiteral("备份.xlsx")));
    {
        // The probe checks the cursor during the backup, and alwaysWaiting must hold throughout
        // the click.
        FeedbackProbe probe([] { return QString(); });
        w.cmdOk->click();
        QVERIFY(probe.alwaysWaiting());
    }
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("数据表备份完成 ！"));
    // Once the backup has finished, the override cursor is restored and none is left set.
    QVERIFY(!QApplication::overrideCursor());
}

// QTEST_MAIN builds the QApplication that the window's widgets need.
QTEST_MAIN(TestTableBackup)
#include "tst_table_backup.moc"
