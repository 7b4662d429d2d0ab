// The import window frmImport: the round trip from one installation into another, the files it refuses, the
// overwrite question and its counts, the field matching, the number edit, and that a failed project leaves
// the database as it was.

#include "EngineDiskFull.h"
#include "ExchangeTestKit.h"
#include "FeedbackProbe.h"
#include "ListClicks.h"
#include "OutsideReader.h"
#include "TestPart.h"

#include "core/SideFileJournal.h"
#include "db/FaultPoint.h"
#include "db/Schema.h"
#include "exchange/ImportStore.h"
#include "exchange/OutportStore.h"
#include "exchange/frmImport.h"
#include "exchange/frmOutport.h"
#include "values/LongText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <string_view>
#include <sys/stat.h>

using namespace exchangekit;

namespace {

// Where the tests step into the import, reached through the program's fault point (db::setFaultHook, installed by
// initTestCase). beforeTable set: every project is written on its own, as with the import's own test path.
struct ImportHooks
{
    std::function<void(const QString& table)> beforeTable;
    std::function<void()> beforeCommit;
    std::function<void(const QString& table)> copy;
    std::function<void()> beforeAttach;
    bool oneKey = false; // every project number under one key

    bool at(std::string_view point, const QString& subject) const
    {
        if (point == db::fault::ImportOneByOne)
            return bool(beforeTable);
        if (point == db::fault::ImportOneKey)
            return oneKey;
        if (point == db::fault::ImportTable && beforeTable)
            beforeTable(subject);
        else if (point == db::fault::ImportCommit && beforeCommit)
            beforeCommit();
        else if (point == db::fault::ImportCopy && copy)
            copy(subject);
        else if (point == db::fault::ImportAttach && beforeAttach)
            beforeAttach();
        return false;
    }
};
ImportHooks hooks;

// Builds an exchange file in `dir` from a fresh installation: `fill` makes its projects, then every project is
// exported through the export window with its side files.
QString exportFrom(const QString& dir, const std::function<void()>& fill, bool sideFiles = true)
{
    TestProgramFolder source;
    fill();
    const QString file = QDir(dir).filePath(QStringLiteral("上报.mdb"));
    frmOutport w(source.dialogs);
    w.lChkSaveMode->setChecked(sideFiles);
    w.cboYear->setCurrentIndex(0);
    w.cmdLoad->click();
    w.cmdSelAll->click();
    source.dialogs.answerFile(file);
    w.cmdBrowse->click();
    w.cmdOK->click();
    if (source.dialogs.last().message.text != QStringLiteral("一切顺利，数据导出成功 ！"))
        qWarning() << source.dialogs.texts();
    return file;
}

void fullProjects(const QStringList& numbers)
{
    for (const QString& no : numbers) {
        insertFullProject(no);
        writeSideFiles(no);
    }
}

void load(frmImport& w, TestProgramFolder& folder, const QString& file)
{
    folder.dialogs.answerFile(file);
    w.cmdBrowse->click();
    w.cmdLoad->click();
}

// Imports every project of `file` through the window, which is closed again before this returns (so that what
// the run stored can be read from outside). Returns the closing message.
QString importEverything(TestProgramFolder& target, const QString& file)
{
    frmImport w(target.dialogs);
    load(w, target, file);
    w.cmdSelAll->click();
    w.cmdImport->click();
    return target.dialogs.last().message.text;
}

// The list's row that shows `number`; -1 when none.
int row(frmImport& w, const QString& number)
{
    for (int r = 0; r < listRowCount(w.lvw); ++r)
        if (listText(w.lvw, r, 0) == number)
            return r;
    return -1;
}

Qt::CheckState tickOf(frmImport& w, int row)
{
    return Qt::CheckState(w.lvw->model()->index(row, 0).data(Qt::CheckStateRole).toInt());
}

void setTick(frmImport& w, int row, Qt::CheckState state)
{
    w.lvw->model()->setData(w.lvw->model()->index(row, 0), state, Qt::CheckStateRole);
}

// A double click as the user makes it: the first click selects the row, the second opens the number edit.
void doubleClickRow(QAbstractItemView* list, int row)
{
    const QPoint at = listRowRect(list, row).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

QString closingMessage(int ticked, int added, int overwritten, int untouched)
{
    const QString indent(10, QLatin1Char(' '));
    return QStringLiteral("数据导入工作完成，共选中记录%1。结果统计如下：\n\n").arg(ticked) + indent +
           QStringLiteral("新加入记录： %1\n\n").arg(added) + indent +
           QStringLiteral("覆盖旧记录： %1\n\n").arg(overwritten) + indent +
           QStringLiteral("未处理记录： %1\n\n").arg(untouched);
}

} // namespace

class TestExchangeImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        db::setFaultHook([](const char* point, const QString& subject) { return hooks.at(point, subject); });
    }
    void cleanupTestCase() { db::setFaultHook(nullptr); }
    void init()
    {
        // A run of another part of this test (VELK_TEST_PARTS_… in tests/CMakeLists.txt) is skipped.
        if (!runInTestPart())
            QSKIP("run by another part of this test");
    }
    void cleanup()
    {
        hooks = ImportHooks();
        SideFileJournal::setFaultHook(nullptr);
    }

    void opensWithDefaults();
    void loadAndImportShowTheirProgress();
    void roundTripIntoAnotherInstallation();
    void refusedFiles_data();
    void refusedFiles();
    void overwriteQuestionAndCounts();
    void cancelEndsTheRun();
    void fieldsMatchByContainedNameAndNullNeverClears();
    void childTablesReplacedOnlyWhereTheFileHasRows();
    void failedProjectIsRolledBackAndCounted();
    void failedCommitFailsItsGroupOnly();
    void failureInsideAGroupTakesItsProjectOnly();
    void projectLostWhenItsGroupIsWrittenAgainIsReported();
    void projectRowsScatteredInTheFile();
    void manyRowsOfOneProject();
    void largeFileCopiedAGroupAtATime_data();
    void largeFileCopiedAGroupAtATime();
    void numberTwiceInALargeFileAskedAboutAgain();
    void largeFileChangedBetweenGroupsReadAgain();
    void editedNumberStoresTheProjectUnderIt();
    void numbersThatCannotNameFilesAreRefused();
    void sideFilesFollowTheBox();
    void untrustedFileRunsNothing();
    void groupCopyStoresWhatProjectByProjectStores_data();
    void groupCopyStoresWhatProjectByProjectStores();
    void groupInAnotherOrderOrUnderOtherNumbers_data();
    void groupInAnotherOrderOrUnderOtherNumbers();
    void roundedNumbersStoredAsShown_data();
    void roundedNumbersStoredAsShown();
    void attachedFileLeavesInEveryPathOut();
    void copiedValuesHeldToTheFilesLimit();
    void textFieldsStoreText_data();
    void textFieldsStoreText();
    void twoFailuresInOneGroupEachReported();
    void valuesAreKeptWithinTheirFields();
    void fullDiskInARunOfGroupsLeavesTheBoxTrue_data();
    void fullDiskInARunOfGroupsLeavesTheBoxTrue();
    void fileRenamedOverItsPathIsNotRead();
    void textsWithinTheirSizeInGbkCopiedOnce();
    void fileWrittenDuringTheRunReadAsOneVersion();
};

void TestExchangeImport::opensWithDefaults()
{
    TestProgramFolder folder;
    frmImport w(folder.dialogs);
    QCOMPARE(w.windowTitle(), QStringLiteral("数据导入"));
    QVERIFY(!w.cmdImport->isEnabled());
    QVERIFY(w.ProgressBar1->isHidden());
    QVERIFY(w.ChkAddition->isChecked());
    QVERIFY(w.txtFileName->text().isEmpty());
    QCOMPARE(w.cmdUnSel->text(), QStringLiteral("全请(&U)"));
    QCOMPARE(w.lvw->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("项目名称"));
    // Ticking, clearing and the number edit do nothing on an empty list.
    w.cmdSelAll->click();
    w.cmdUnSel->click();
    QVERIFY(folder.dialogs.shown().isEmpty());
    w.cmdLoad->click();
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("请先输入数据文件名！"));
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("错误信息"));
}

void TestExchangeImport::roundTripIntoAnotherInstallation()
{
    QTemporaryDir exchange;
    const QStringList numbers{"2023001", "2023002", "2023003"};
    QList<QVariantList> exported;
    const QString file = exportFrom(exchange.path(), [&] {
        fullProjects(numbers);
        exported = snapshot(MyGlobal::DatabasePath, numbers);
    });
    QCOMPARE(exported.size(), 3 * (1 + 8 * 2));

    TestProgramFolder target;
    frmImport w(target.dialogs);
    load(w, target, file);
    QCOMPARE(w.windowTitle(), QStringLiteral("数据导入 - 记录数： 3"));
    QVERIFY(w.cmdImport->isEnabled());
    QCOMPARE(listText(w.lvw, row(w, "2023002"), 1), QStringLiteral("项目2023002"));
    w.cmdSelAll->click();
    w.cmdImport->click();
    QCOMPARE(target.dialogs.last().message.text, closingMessage(3, 3, 0, 0));
    QCOMPARE(target.dialogs.last().message.icon, Dialogs::Icon::Information);
    QCOMPARE(snapshot(target.databasePath(), numbers), exported);
    for (const QString& no : numbers)
        for (auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment})
            QCOMPARE(readFile(*SideFiles::path(target.path(), no, kind)),
                     readFile(QDir(exchange.path()).filePath(SideFiles::fileName(no, kind))));

    // The list, its ticks and the button stay, so the same projects can be imported again: each one is asked.
    QVERIFY(w.cmdImport->isEnabled());
    QCOMPARE(tickOf(w, row(w, "2023001")), Qt::Checked);
    target.dialogs.clear();
    for (int i = 0; i < 3; ++i)
        target.dialogs.answer(Dialogs::Button::Yes);
    w.cmdImport->click();
    QCOMPARE(target.dialogs.messages().size(), 4);
    QCOMPARE(target.dialogs.messages().first().message.text, QStringLiteral("项目编号='2023001'已经存在，是否覆盖？"));
    QCOMPARE(target.dialogs.messages().first().message.buttons, Dialogs::Buttons::YesNoCancel);
    QCOMPARE(target.dialogs.messages().first().message.defaultButton, Dialogs::Button::No);
    QCOMPARE(target.dialogs.last().message.text, closingMessage(3, 0, 3, 0));
    QCOMPARE(snapshot(target.databasePath(), numbers), exported);
}

void TestExchangeImport::refusedFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("older Jet file") << "jet"
                                    << "Access（Jet）格式"
                                    << "错误信息";
    QTest::newRow("not a database") << "text"
                                    << "不是数据库文件"
                                    << "错误信息";
    QTest::newRow("empty file") << "empty"
                                << "不是数据库文件"
                                << "错误信息";
    QTest::newRow("no 申报书") << "noTable"
                               << "对不起，所选择的数据库文件中未包含数据表：申报书，请检查文件是否正确！"
                               << "错误信息";
    QTest::newRow("申报书 is a view") << "view"
                                      << "对不起，所选择的数据库文件中未包含数据表：申报书，请检查文件是否正确！"
                                      << "错误信息";
    QTest::newRow("one field more") << "moreFields"
                                    << "所选数据表的表结构与当前数据库的表结构不匹配，请检查文件是否正确！"
                                    << "错误信息";
    QTest::newRow("no 中文名称") << "noName"
                                 << "所选数据表的表结构与当前数据库的表结构不匹配，请检查文件是否正确！"
                                 << "错误信息";
    QTest::newRow("empty 申报书") << "emptyTable"
                                  << "所选数据表中记录为空 ！"
                                  << "错误信息";
    QTest::newRow("damaged database") << "damaged"
                                      << "："
                                      << "导入->载入";
    QTest::newRow("a pipe") << "pipe"
                            << "不是普通文件"
                            << "错误信息";
    QTest::newRow("the system database") << "system"
                                         << " 是系统数据库文件，不能选择系统当前数据库文件 ！"
                                         << "数据导入";
}

void TestExchangeImport::refusedFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QTemporaryDir dir;
    TestProgramFolder folder;
    insertFullProject(QStringLiteral("2023001"));
    QString file = dir.filePath(QStringLiteral("数据.mdb"));
    if (kind == QLatin1String("jet")) {
        writeFile(file, QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4096, '\0'));
    } else if (kind == QLatin1String("text")) {
        writeFile(file, "项目编号,中文名称\n1,甲\n");
    } else if (kind == QLatin1String("empty")) {
        writeFile(file, QByteArray());
    } else if (kind == QLatin1String("noTable")) {
        file = handMadeFile(dir.path(), QStringLiteral("CREATE TABLE \"完成人员\" (\"项目编号\" TEXT);"));
    } else if (kind == QLatin1String("view")) {
        file = handMadeFile(dir.path(), QStringLiteral("CREATE TABLE t (\"项目编号\" TEXT, \"中文名称\" TEXT);"
                                                       "CREATE VIEW \"申报书\" AS SELECT * FROM t;"));
    } else if (kind == QLatin1String("moreFields") || kind == QLatin1String("noName") ||
               kind == QLatin1String("emptyTable") || kind == QLatin1String("damaged")) {
        db::Database system(folder.databasePath());
        QStringList fields = system.fieldNames(QStringLiteral("申报书"));
        if (kind == QLatin1String("moreFields"))
            fields.append(QStringLiteral("多余"));
        if (kind == QLatin1String("noName"))
            fields.removeAll(QStringLiteral("中文名称"));
        QStringList quoted;
        for (const QString& f : fields)
            quoted.append(db::quoteName(f));
        QString script = QStringLiteral("CREATE TABLE \"申报书\" (%1);").arg(quoted.join(QLatin1Char(',')));
        if (kind != QLatin1String("emptyTable"))
            script += QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\") VALUES ('2023009');");
        file = handMadeFile(dir.path(), script);
        if (kind == QLatin1String("damaged")) {
            // The header is sound, the page of the schema is not.
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(100));
            f.write(QByteArray(12, '\xff'));
        }
    } else if (kind == QLatin1String("system")) {
        file = folder.databasePath().replace(QStringLiteral("dbMORB.Mdb"), QStringLiteral("DBMORB.mdb"));
    } else if (kind == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    }
    // A pipe is never opened, here neither: reading it would wait for a writer.
    const bool pipe = kind == QLatin1String("pipe");
    const QByteArray fileBefore = pipe ? QByteArray() : readFile(file);
    const QByteArray databaseBefore = readFile(folder.databasePath());

    frmImport w(folder.dialogs);
    load(w, folder, file);
    QCOMPARE(folder.dialogs.messages().size(), 1);
    QVERIFY2(folder.dialogs.last().message.text.contains(text), qPrintable(folder.dialogs.last().message.text));
    QCOMPARE(folder.dialogs.last().message.title, title);
    QVERIFY(!w.cmdImport->isEnabled());
    QCOMPARE(listRowCount(w.lvw), 0);
    QCOMPARE(w.windowTitle(), QStringLiteral("数据导入"));
    if (!pipe)
        QCOMPARE(readFile(file), fileBefore);
    QCOMPARE(readFile(folder.databasePath()), databaseBefore);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
             kind == QLatin1String("system") ? 0 : 1);
}

void TestExchangeImport::overwriteQuestionAndCounts()
{
    QTemporaryDir exchange;
    const QString file = exportFrom(exchange.path(), [] { fullProjects({"2023001", "2023002", "2023003"}); });
    TestProgramFolder target;
    // 2023002 and 2023003 exist; the first is answered Yes, the second No.
    insertProject(QStringLiteral("2023002"), {{QStringLiteral("中文名称"), QStringLiteral("旧二")}});
    insertProject(QStringLiteral("2023003"), {{QStringLiteral("中文名称"), QStringLiteral("旧三")}});
    execSql(QStringLiteral("INSERT INTO \"完成单位\" (\"项目编号\", \"完成单位\") VALUES ('2023003', '原单位')"));
    writeFile(*SideFiles::path(target.path(), "2023003", SideFiles::Kind::Attachment), "原来的附件");
    frmImport w(target.dialogs);
    load(w, target, file);
    w.cmdSelAll->click();
    target.dialogs.answer(Dialogs::Button::Yes);
    target.dialogs.answer(Dialogs::Button::No);
    w.cmdImport->click();
    QCOMPARE(target.dialogs.last().message.text, closingMessage(3, 1, 1, 1));
    QCOMPARE(querySql(QStringLiteral("SELECT \"中文名称\" FROM \"申报书\" WHERE \"项目编号\"='2023002'")).toString(),
             QStringLiteral("项目2023002"));
    QCOMPARE(querySql(QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"项目编号\"='2023002'")).toInt(), 1);
    // The No project: its row, its child rows and its side files are untouched.
    QCOMPARE(querySql(QStringLiteral("SELECT \"中文名称\" FROM \"申报书\" WHERE \"项目编号\"='2023003'")).toString(),
             QStringLiteral("旧三"));
    QCOMPARE(
        querySql(QStringLiteral("SELECT group_concat(\"完成单位\") FROM \"完成单位\" WHERE \"项目编号\"='2023003'"))
            .toString(),
        QStringLiteral("原单位"));
    QCOMPARE(readFile(*SideFiles::path(target.path(), "2023003", SideFiles::Kind::Attachment)),
             QByteArray("原来的附件"));
    QVERIFY(!QFileInfo::exists(*SideFiles::path(target.path(), "2023003", SideFiles::Kind::DetailContent)));
    QVERIFY(w.ProgressBar1->isHidden());
}

void TestExchangeImport::cancelEndsTheRun()
{
    QTemporaryDir exchange;
    const QString file = exportFrom(exchange.path(), [] { fullProjects({"2023001", "2023002", "2023003"}); });
    TestProgramFolder target;
    insertProject(QStringLiteral("2023002"));
    frmImport w(target.dialogs);
    load(w, target, file);
    w.cmdSelAll->click();
    target.dialogs.answer(Dialogs::Button::Cancel);
    w.cmdImport->click();
    QCOMPARE(target.dialogs.last().message.text, closingMessage(3, 1, 0, 2));
    QCOMPARE(querySql(QStringLiteral("SELECT count(*) FROM \"申报书\"")).toInt(), 2);
    QCOMPARE(querySql(QStringLiteral("SELECT count(*) FROM \"完成人员\" WHERE \"项目编号\"<>'2023001'")).toInt(), 0);
}

void TestExchangeImport::fieldsMatchByContainedNameAndNullNeverClears()
{
    QTemporaryDir dir;
    TestProgramFolder target;
    insertProject(QStringLiteral("2023001"), {{QStringLiteral("中文名称"), QStringLiteral("旧名")},
                                              {QStringLiteral("推荐意见"), QStringLiteral("旧意见")},
                                              {QStringLiteral("评审意见"), QStringLiteral("旧评审")}});
    // An older structure: few fields, one of them under a longer name that contains the system's
    // (主要完成人 within 项目主要完成人), and 评审意见 before 专家评审意见.
    const QString file = handMadeFile(dir.path(), QString::fromUtf8(R"(
        CREATE TABLE "申报书" ("项目编号" TEXT, "中文名称" TEXT, "推荐意见" TEXT, "项目主要完成人" TEXT,
                               "评审意见" TEXT, "专家评审意见" TEXT);
        INSERT INTO "申报书" VALUES ('2023001', '新名', NULL, ' 张三 李四', '组评审', '专家的');
        INSERT INTO "申报书" VALUES ('2023002', '另一个', '意见', NULL, NULL, NULL);
        CREATE TABLE "完成单位" ("ID" INTEGER, "项目编号号" TEXT, "完成单位" TEXT, "名次" INTEGER);
        INSERT INTO "完成单位" VALUES (77, '2023002', '甲单位', 1);
    )"));
    frmImport w(target.dialogs);
    load(w, target, file);
    QCOMPARE(listRowCount(w.lvw), 2);
    w.cmdSelAll->click();
    target.dialogs.answer(Dialogs::Button::Yes);
    w.cmdImport->click();
    QCOMPARE(target.dialogs.last().message.text, closingMessage(2, 1, 1, 0));
    db::Database db(target.databasePath());
    db::Statement q(db,
                    QStringLiteral("SELECT \"中文名称\", \"推荐意见\", \"主要完成人\", \"评审意见\", \"专家评审意见\" "
                                   "FROM \"申报书\" WHERE \"项目编号\"='2023001'"));
    QVERIFY(q.next());
    QCOMPARE(q.text(0), QStringLiteral("新名"));
    QCOMPARE(q.text(1), QStringLiteral("旧意见"));
    QCOMPARE(q.text(2), QStringLiteral(" 张三 李四"));
    QCOMPARE(q.text(3), QStringLiteral("组评审"));
    QCOMPARE(q.text(4), QStringLiteral("专家的"));
    // The child table's key field is found by its contained name; the ID is a new automatic number.
    db::Statement u(db, QStringLiteral("SELECT \"ID\", \"项目编号\", \"完成单位\", \"名次\" FROM \"完成单位\""));
    QVERIFY(u.next());
    QVERIFY(u.integer(0) != 77);
    QCOMPARE(u.text(1), QStringLiteral("2023002"));
    QCOMPARE(u.text(2), QStringLiteral("甲单位"));
    QCOMPARE(u.integer(3), 1);
}

void TestExchangeImport::childTablesReplacedOnlyWhereTheFileHasRows()
{
    QTemporaryDir exchange;
    const QString file = exportFrom(exchange.path(), [] {
        fullProjects({"2023001"});
        execSql(QStringLiteral("DELETE FROM \"曾获奖励情况\""));
    });
    TestProgramFolder target;
    insertProject(QStringLiteral("2023001"));
    for (int i = 0; i < 3; ++i) {
        execSql(QStringLiteral("INSERT INTO \"曾获奖励情况\" (\"项目编号\", \"奖励名称\") VALUES ('2023001', ?)"), {i});
        execSql(QStringLiteral("INSERT INTO \"申请获得专利情况\" (\"项目编号\", \"国别\") VALUES ('2023001', ?)"), {i});
    }
    frmImport w(target.dialogs);
    load(w, target, file);
    w.cmdSelAll->click();
    target.dialogs.answer(Dialogs::Button::Yes);
    w.cmdImport->click();
    QCOMPARE(target.dialogs.last().message.text, closingMessage(1, 0, 1, 0));
    QCOMPARE(querySql(QStringLiteral("SELECT count(*) FROM \"曾获奖励情况\"")).toInt(), 3);
    QCOMPARE(querySql(QStringLiteral("SELECT count(*) FROM \"申请获得专利情况\"")).toInt(), 2);
    QCOMPARE(querySql(QStringLiteral("SELECT min(\"ID\") FROM \"申请获得专利情况\"")).toInt(), 4);
}

void TestExchangeImport::failedProjectIsRolledBackAndCounted()
{
    QTemporaryDir exchange;
    const QStringList numbers{"2023001", "2023002", "2023003"};
    const QString file = exportFrom(exchange.path(), [&] { fullProjects(numbers); });
    TestProgramFolder target;
    insertFullProject(QStringLiteral("2023002"), QStringLiteral("2020"), 1);
    writeFile(*SideFiles::path(target.path(), "2023002", SideFiles::Kind::DetailContent), "原来的内容");
    const auto before = snapshot(target.databasePath(), {"2023002"});

    int calls = 0;
    hooks.beforeTable = [&](const QString& table) {
        // The second project fails at its sixth table, after five tables were written.
        if (table == QStringLiteral("审查表2") && ++calls == 2)
            throw db::DbError(19, QStringLiteral("constraint failed"));
    };
    frmImport w(target.dialogs);
    load(w, target, file);
    w.cmdSelAll->click();
    target.dialogs.answer(Dialogs::Button::Yes);
    w.cmdImport->click();

    const auto messages = target.dialogs.messages();
    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages.at(1).message.title, QStringLiteral("错误信息"));
    QVERIFY(messages.at(1).message.text.contains(QStringLiteral("项目'2023002'导入失败")));
    QVERIFY(messages.at(1).message.text.contains(QStringLiteral("审查表2：constraint failed")));
    const QString closing = messages.at(2).message.text;
    QVERIFY(!closing.contains(QStringLiteral("完成")));
    QVERIFY(closing.contains(QStringLiteral("新加入记录： 2")));
    QVERIFY(closing.contains(QStringLiteral("未处理记录： 0")));
    QVERIFY(closing.contains(QStringLiteral("导入失败记录： 1")));
    QCOMPARE(messages.at(2).message.icon, Dialogs::Icon::Warning);
    QCOMPARE(snapshot(target.databasePath(), {"2023002"}), before);
    QCOMPARE(readFile(*SideFiles::path(target.path(), "2023002", SideFiles::Kind::DetailContent)),
             QByteArray("原来的内容"));
    QVERIFY(!QFileInfo::exists(*SideFiles::path(target.path(), "2023002", SideFiles::Kind::Attachment)));
    QCOMPARE(querySql(QStringLiteral("SELECT count(*) FROM \"推广应用证明\"")).toInt(), 2 + 2 + 1);
}

// Projects are committed in groups. The box before 2023002 commits 2023001 on its own; 2023002 and 2023003 then
// share the closing commit, which fails: both are counted as failed, the database holds them as before the
// run, their side files were never moved, and the earlier project stays stored.
void TestExchangeImport::failedCommitFailsItsGroupOnly()
{
    QTemporaryDir exchange;
    const QStringList numbers{"2023001", "2023002", "2023003"};
    const QString file = exportFrom(exchange.path(), [&] { fullProjects(numbers); });
    TestProgramFolder target;
    insertFullProject(QStringLiteral("2023002"), QStringLiteral("2020"), 1);
    writeFile(*SideFiles::path(target.path(), "2023002", SideFiles::Kind::DetailContent), "原来的内容");
    const auto before = snapshot(target.databasePath(), {"2023002", "2023003"});

    int commits = 0;
    hooks.beforeCommit = [&] {
        if (++commits == 2)
            throw db::DbError(13, QStringLiteral("disk is full"));
    };
    frmImport w(target.dialogs);
    load(w, target, file);
    w.cmdSelAll->click();
    target.dialogs.answer(Dialogs::Button::Yes);
    w.cmdImport->click();

    QCOMPARE(commits, 2);
    const auto messages = target.dialogs.messages();
    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages.at(1).message.title, QStringLiteral("错误信息"));
    QVERIFY(messages.at(1).message.text.contains(QStringLiteral("项目'2023002'、'2023003'导入失败")));
    QVERIFY(messages.at(1).message.text.contains(QStringLiteral("disk is full")));
    const QString closing = messages.at(2).message.text;
    QVERIFY(!closing.contains(QStringLiteral("完成")));
    QVERIFY(closing.contains(QStringLiteral("新加入记录： 1")));
    QVERIFY(closing.contains(QStringLiteral("覆盖旧记录： 0")));
    QVERIFY(closing.contains(QStringLiteral("导入失败记录： 2")));
    QCOMPARE(messages.at(2).message.icon, Dialogs::Icon::Warning);
    QCOMPARE(snapshot(target.databasePath(), {"2023002", "2023003"}), before);
    QCOMPARE(querySql(QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"项目编号\"='2023001'")).toInt(), 1);
    QCOMPARE(readFile(*SideFiles::path(target.path(), "2023002", SideFiles::Kind::DetailContent)),
             QByteArray("原来的内容"));
    QVERIFY(QFileInfo::exists(*SideFiles::path(target.path(), "2023001", SideFiles::Kind::DetailContent)));
    QVERIFY(!QFileInfo::exists(*SideFiles::path(target.path(), "2023003", SideFiles::Kind::DetailContent)));
    // No temporary of a side file is left behind.
    QCOMPARE(QDir(QFileInfo(*SideFiles::path(target.path(), "2023003", SideFiles::Kind::DetailContent)).absolutePath())
                 .entryList(QDir::Files | QDir::Hidden)
                 .filter(QStringLiteral("2023003"))
                 .size(),
             0);

    // The run after it stores them.
    target.dialogs.clear();
    target.dialogs.answer(Dialogs::Button::Yes);
    target.dialogs.answer(Dialogs::Button::Yes);
    w.cmdImport->click();
    QVERIFY(target.dialogs.last().message.text.contains(QStringLiteral("覆盖旧记录： 2")));
    QVERIFY(QFileInfo::exists(*SideFiles::path(target.path(), "2023003", SideFiles::Kind::DetailContent)));
}

// Projects with no box between them share one transaction. A project that SQLite refuses part-way (here a
// trigger of the system database, at its sixth table) is taken out whole; the projects before and after it in
// the same group are stored whole.
void TestExchangeImport::failureInsideAGroupTakesItsProjectOnly()
{
    QTemporaryDir exchange;
    const QStringList numbers{"2023001", "2023002", "2023003", "2023004"};
    QList<QVariantList> exported;
    const QString file = exportFrom(exchange.path(), [&] {
        fullProjects(numbers);
        exported = snapshot(MyGlobal::DatabasePath, {"2023001", "2023002", "2023004"});
    });
    TestProgramFolder target;
    execSql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"审查表2\" WHEN NEW.\"项目编号\" = '2023003' "
                           "BEGIN SELECT RAISE(ABORT, '不接受这个项目'); END"));
    frmImport w(target.dialogs);
    load(w, target, file);
    w.cmdSelAll->click();
    w.cmdImport->click();

    const auto messages = target.dialogs.messages();
    QCOMPARE(messages.size(), 2);
    QVERIFY(messages.at(0).message.text.startsWith(QStringLiteral("项目'2023003'导入失败，数据库中的数据保持原样。")));
    QVERIFY(messages.at(0).message.text.contains(QStringLiteral("审查表2：")));
    QVERIFY(messages.at(0).message.text.contains(QStringLiteral("不接受这个项目")));
    QVERIFY(messages.at(1).message.text.contains(QStringLiteral("新加入记录： 3")));
    QVERIFY(messages.at(1).message.text.contains(QStringLiteral("导入失败记录： 1")));
    QCOMPARE(snapshot(target.databasePath(), {"2023001", "2023002", "2023004"}), exported);
    QVERIFY(snapshot(target.databasePath(), {"2023003"}).isEmpty());
    for (const QString& no : numbers)
        QCOMPARE(QFileInfo::exists(*SideFiles::path(target.path(), no, SideFiles::Kind::Attachment)),
                 no != QStringLiteral("2023003"));
}

// When a project fails inside a group, the projects before it are written again; one that fails then is
// reported as not imported, before the project that brought the group down, and is left out of the counts.
void TestExchangeImport::projectLostWhenItsGroupIsWrittenAgainIsReported()
{
    QTemporaryDir exchange;
    const QStringList numbers{"2023001", "2023002", "2023003", "2023004"};
    QList<QVariantList> exported;
    const QString file = exportFrom(exchange.path(), [&] {
        fullProjects(numbers);
        exported = snapshot(MyGlobal::DatabasePath, {"2023002", "2023004"});
    });
    TestProgramFolder target;
    int calls = 0;
    hooks.beforeTable = [&](const QString& table) {
        // The third project fails at 审查表2, and so does the first when it is written again.
        if (table == QStringLiteral("审查表2") && (++calls == 3 || calls == 4))
            throw db::DbError(19, QStringLiteral("constraint failed"));
    };
    frmImport w(target.dialogs);
    load(w, target, file);
    w.cmdSelAll->click();
    w.cmdImport->click();

    const auto messages = target.dialogs.messages();
    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages.at(0).message.text,
             QStringLiteral("项目'2023001'导入失败，数据库中的数据保持原样。\n审查表2：constraint failed"));
    QCOMPARE(messages.at(1).message.text,
             QStringLiteral("项目'2023003'导入失败，数据库中的数据保持原样。\n审查表2：constraint failed"));
    QVERIFY(messages.at(2).message.text.contains(QStringLiteral("新加入记录： 2")));
    QVERIFY(messages.at(2).message.text.contains(QStringLiteral("未处理记录： 0")));
    QVERIFY(messages.at(2).message.text.contains(QStringLiteral("导入失败记录： 2")));
    QCOMPARE(snapshot(target.databasePath(), {"2023002", "2023004"}), exported);
    QVERIFY(snapshot(target.databasePath(), {"2023001", "2023003"}).isEmpty());
    QVERIFY(!QFileInfo::exists(*SideFiles::path(target.path(), "2023001", SideFiles::Kind::DetailContent)));
    QVERIFY(QFileInfo::exists(*SideFiles::path(target.path(), "2023002", SideFiles::Kind::DetailContent)));
}

// A file need not hold a project's rows together: rows of several projects taking turns are read in the
// file's order all the same.
void TestExchangeImport::projectRowsScatteredInTheFile()
{
    QTemporaryDir exchange;
    const QStringList numbers{"2023001", "2023002", "2023003"};
    QList<QVariantList> exported;
    const QString file = exportFrom(exchange.path(), [&] {
        fullProjects(numbers);
        exported = snapshot(MyGlobal::DatabasePath, numbers);
    });
    {
        db::Database edit(file);
        for (const QString& table : ExchangeFile::tables()) {
            const QString t = db::quoteName(table);
            // Rows 1, 3, 5, ... first, then 2, 4, 6, ...: each project's rows apart, in their old order.
            edit.executeScript(QStringLiteral("CREATE TEMP TABLE c AS SELECT * FROM %1 ORDER BY rowid % 2 = 0, rowid;"
                                              "DELETE FROM %1; INSERT INTO %1 SELECT * FROM c; DROP TABLE c;")
                                   .arg(t));
        }
        QCOMPARE(edit.scalar(QStringLiteral("SELECT group_concat(\"项目编号\", ' ') FROM \"完成人员\"")).toString(),
                 QStringLiteral("2023001 2023002 2023003 2023001 2023002 2023003"));
    }
    TestProgramFolder target;
    frmImport w(target.dialogs);
    load(w, target, file);
    w.cmdSelAll->click();
    w.cmdImport->click();
    QCOMPARE(target.dialogs.last().message.text, closingMessage(3, 3, 0, 0));
    QCOMPARE(snapshot(target.databasePath(), numbers), exported);
}

// Child rows are written several to a statement: nine rows of a table arrive whole and in order.
void TestExchangeImport::manyRowsOfOneProject()
{
    QTemporaryDir exchange;
    QList<QVariantList> exported;
    const QString file = exportFrom(exchange.path(), [&] {
        insertFullProject(QStringLiteral("2023001"), QStringLiteral("2023"), 9);
        writeSideFiles(QStringLiteral("2023001"));
        exported = snapshot(MyGlobal::DatabasePath, {"2023001"});
    });
    QCOMPARE(exported.size(), 1 + 8 * 9);
    TestProgramFolder target;
    frmImport w(target.dialogs);
    load(w, target, file);
    w.cmdSelAll->click();
    w.cmdImport->click();
    QCOMPARE(target.dialogs.last().message.text, closingMessage(1, 1, 0, 0));
    QCOMPARE(snapshot(target.databasePath(), {"2023001"}), exported);
}

namespace {

// An exchange file of 2,403 projects, more than one group holds: three exported projects and 800 copies of each
// under numbers of their own (2023 and five digits). `reorder`, when given, is run on each child table, whose
// rows are then in table c.
constexpr int LargeFileProjects = 2403;

// The fields of a table of the exchange file that an import stores (all but its ID), quoted for SQL text.
QString storedFields(db::Database& file, const QString& table)
{
    QStringList quoted;
    for (const QString& f : file.fieldNames(table))
        if (f != QLatin1String("ID"))
            quoted.append(db::quoteName(f));
    return quoted.join(QStringLiteral(", "));
}

QString largeFile(const QString& dir, const QString& reorder)
{
    const QStringList originals{"2023001", "2023002", "2023003"};
    const QString file = exportFrom(
        dir, [&] { fullProjects(originals); }, false);
    constexpr int Copies = 800; // 2,403 projects, each copy a project of its own number: 2023 and five digits
    {
        db::Database edit(file);
        db::Transaction tx(edit);
        for (const QString& table : ExchangeFile::tables()) {
            const QString t = db::quoteName(table);
            QStringList fields;
            for (const QString& f : edit.fieldNames(table))
                fields.append(f == QStringLiteral("项目编号")
                                  ? QStringLiteral("'2023' || printf('%05d', 3 * o.n + CAST(substr(c.\"项目编号\", 5) "
                                                   "AS INTEGER))")
                                  : QStringLiteral("c.") + db::quoteName(f));
            edit.executeScript(
                QStringLiteral("CREATE TEMP TABLE c AS SELECT * FROM %1 ORDER BY rowid;"
                               "INSERT INTO %1 WITH RECURSIVE o(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM o WHERE "
                               "n < %2) SELECT %3 FROM o CROSS JOIN c ORDER BY o.n, c.rowid;")
                    .arg(t)
                    .arg(Copies)
                    .arg(fields.join(QStringLiteral(", "))));
            if (!reorder.isEmpty() && table != db::Schema::ProjectTable) {
                edit.executeScript(QStringLiteral("DROP TABLE c; CREATE TEMP TABLE c AS SELECT * FROM %1;"
                                                  "DELETE FROM %1; INSERT INTO %1 %2;")
                                       .arg(t, reorder));
            }
            edit.execute(QStringLiteral("DROP TABLE c"));
        }
        tx.commit();
    }
    return file;
}

} // namespace

void TestExchangeImport::largeFileCopiedAGroupAtATime_data()
{
    QTest::addColumn<QString>("reorder"); // run on each child table of the file, whose rows are in table c
    QTest::addColumn<bool>("sharedKey");  // every number held under one key
    QTest::newRow("project by project") << QString() << false;
    QTest::newRow("child rows backwards") << QStringLiteral("SELECT * FROM c ORDER BY rowid DESC") << false;
    QTest::newRow("the first project's rows last")
        << QStringLiteral("SELECT * FROM c ORDER BY \"项目编号\" = '2023001', rowid") << false;
    QTest::newRow("every number under one key, child rows backwards")
        << QStringLiteral("SELECT * FROM c ORDER BY rowid DESC") << true;
}

// A file of more projects than one group holds is copied in several groups, each reading the range of rows that
// holds its projects: every row arrives once, under its project, in its order, also where the file's rows are not
// in the order of its projects, and where the numbers share their keys (a group's range is then the whole table,
// and every number new to the system is found new by the look-up of a key that the groups before stored).
void TestExchangeImport::largeFileCopiedAGroupAtATime()
{
    QFETCH(QString, reorder);
    QFETCH(bool, sharedKey);
    QTemporaryDir exchange;
    const QString file = largeFile(exchange.path(), reorder);
    if (sharedKey)
        hooks.oneKey = true;
    const int projects = LargeFileProjects;
    const QStringList sample{"2023001", "2023003", "202301999", "202302000", "202302001", "202302403"};
    QList<QVariantList> inFile = snapshot(file, sample);
    QCOMPARE(inFile.size(), int(sample.size()) * (1 + 8 * 2));

    TestProgramFolder target;
    frmImport w(target.dialogs);
    load(w, target, file);
    w.cmdSelAll->click();
    int commits = 0;
    hooks.beforeCommit = [&] { ++commits; };
    w.cmdImport->click();
    QCOMPARE(target.dialogs.last().message.text, closingMessage(projects, projects, 0, 0));
    QVERIFY2(commits >= 2, qPrintable(QString::number(commits)));
    QCOMPARE(snapshot(target.databasePath(), sample), inFile);
    // Every row of the file once, read by another program: the same rows, as many of them.
    db::waitForBackgroundCheckpoint();
    db::Database source(file);
    for (const QString& table : ExchangeFile::tables()) {
        const QString t = db::quoteName(table);
        QCOMPARE(outside::read(target.databasePath(),
                               QStringLiteral("ATTACH '%1' AS f; SELECT (SELECT count(*) FROM main.%2) || ' ' || "
                                              "(SELECT count(*) FROM f.%2) || ' ' || (SELECT count(*) FROM (SELECT %3 "
                                              "FROM main.%2 EXCEPT SELECT %3 FROM f.%2))")
                                   .arg(file, t, storedFields(source, table))),
                 QStringLiteral("%1 %1 0").arg(table == db::Schema::ProjectTable ? projects : 2 * projects));
    }
}

// A number the file holds twice is asked about the second time also where a group committed before stored it (its
// second row past the first group of a large file); Yes writes over the project stored, and no row is added.
void TestExchangeImport::numberTwiceInALargeFileAskedAboutAgain()
{
    QTemporaryDir exchange;
    const QString file = largeFile(exchange.path(), QString());
    db::Database(file).execute(
        QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\", \"中文名称\") VALUES ('2023001', '第二次')"));
    TestProgramFolder target;
    frmImport w(target.dialogs);
    load(w, target, file);
    w.cmdSelAll->click();
    int commits = 0;
    hooks.beforeCommit = [&] { ++commits; };
    target.dialogs.answer(Dialogs::Button::Yes);
    w.cmdImport->click();
    QCOMPARE(target.dialogs.last().message.text, closingMessage(LargeFileProjects + 1, LargeFileProjects, 1, 0));
    QVERIFY2(commits >= 3, qPrintable(QString::number(commits)));
    QCOMPARE(target.dialogs.texts().count(QStringLiteral("项目编号='2023001'已经存在，是否覆盖？")), 1);
    db::waitForBackgroundCheckpoint();
    QCOMPARE(outside::read(target.databasePath(),
                           QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"项目编号\" = '2023001'; "
                                          "SELECT count(*) FROM \"申报书\";")),
             QStringLiteral("1\n%1").arg(LargeFileProjects));
}

void TestExchangeImport::editedNumberStoresTheProjectUnderIt()
{
    QTemporaryDir exchange;
    const QString file = exportFrom(exchange.path(), [] { fullProjects({"2023001", "2023002"}); });
    TestProgramFolder target;
    insertProject(QStringLiteral("2023005"));
    frmImport w(target.dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    load(w, target, file);
    const int item = row(w, "2023001");
    setListCurrentRow(w.lvw, item);
    const auto edit = [&](const QString& answer) {
        target.dialogs.clear();
        target.dialogs.answerInput(answer);
        doubleClickRow(w.lvw, item);
    };
    edit(QStringLiteral("../../x"));
    QCOMPARE(target.dialogs.shown().size(), 2);
    QCOMPARE(target.dialogs.shown().first().message.text, QStringLiteral("输入或修改记录编号："));
    QCOMPARE(target.dialogs.shown().first().message.title, QStringLiteral("修改编号"));
    QCOMPARE(target.dialogs.shown().first().defaultText, QStringLiteral("2023001"));
    QVERIFY(target.dialogs.last().message.text.contains(QStringLiteral("不能使用")));
    QCOMPARE(listText(w.lvw, item, 0), QStringLiteral("2023001"));
    edit(QStringLiteral("2023005")); // in the database
    QCOMPARE(target.dialogs.last().message.text, QStringLiteral("项目编号“2023005”已经存在，请输入另一个编号！"));
    edit(QStringLiteral("2023002")); // another row of the list
    QCOMPARE(target.dialogs.last().message.text, QStringLiteral("项目编号“2023002”已经存在，请输入另一个编号！"));
    QCOMPARE(listText(w.lvw, item, 0), QStringLiteral("2023001"));
    edit(QString()); // an empty answer changes nothing
    QCOMPARE(listText(w.lvw, item, 0), QStringLiteral("2023001"));
    edit(QStringLiteral("2099001"));
    QCOMPARE(target.dialogs.shown().size(), 1);
    QCOMPARE(listText(w.lvw, item, 0), QStringLiteral("2099001"));

    setTick(w, item, Qt::Checked);
    target.dialogs.clear();
    w.cmdImport->click();
    QCOMPARE(target.dialogs.last().message.text, closingMessage(1, 1, 0, 0));
    for (const QString& table : ExchangeFile::tables()) {
        QCOMPARE(
            querySql(QStringLiteral("SELECT count(*) FROM %1 WHERE \"项目编号\"='2023001'").arg(db::quoteName(table)))
                .toInt(),
            0);
        QVERIFY(
            querySql(QStringLiteral("SELECT count(*) FROM %1 WHERE \"项目编号\"='2099001'").arg(db::quoteName(table)))
                .toInt() > 0);
    }
    for (auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment}) {
        QCOMPARE(readFile(*SideFiles::path(target.path(), "2099001", kind)),
                 readFile(QDir(exchange.path()).filePath(SideFiles::fileName("2023001", kind))));
        QVERIFY(!QFileInfo::exists(*SideFiles::path(target.path(), "2023001", kind)));
    }
}

void TestExchangeImport::numbersThatCannotNameFilesAreRefused()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("in"));
    TestProgramFolder target;
    const QString file = handMadeFile(dir.filePath(QStringLiteral("in")), QString::fromUtf8(R"(
        CREATE TABLE "申报书" ("项目编号" TEXT, "中文名称" TEXT);
        INSERT INTO "申报书" VALUES ('../../x', '越界');
        INSERT INTO "申报书" VALUES ('', '没有编号');
        CREATE TABLE "完成单位" ("项目编号" TEXT, "完成单位" TEXT);
        INSERT INTO "完成单位" VALUES ('', '甲单位');
    )"));
    writeFile(dir.filePath(QStringLiteral("x_附件内容.wrd")), "outside");
    const QByteArray before = readFile(target.databasePath());
    frmImport w(target.dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    load(w, target, file);
    w.cmdSelAll->click();
    w.cmdImport->click();
    const auto messages = target.dialogs.messages();
    QCOMPARE(messages.size(), 3);
    QVERIFY(messages.at(0).message.text.startsWith(QStringLiteral("项目编号'../../x'不能使用")));
    QVERIFY(messages.at(1).message.text.startsWith(QStringLiteral("项目编号''不能使用")));
    QVERIFY(messages.at(2).message.text.contains(QStringLiteral("导入失败记录： 2")));
    QCOMPARE(messages.at(2).message.icon, Dialogs::Icon::Critical); // nothing was stored
    QCOMPARE(readFile(target.databasePath()), before);
    QCOMPARE(QDir(target.filePath(QStringLiteral("work"))).entryList(QDir::Files | QDir::Hidden).size(), 0);

    // With a number given, the project without one is stored under it; its side files are not looked for.
    target.dialogs.clear();
    const int unnumbered = 1;
    setTick(w, 0, Qt::Unchecked);
    target.dialogs.answerInput(QStringLiteral("2023100"));
    doubleClickRow(w.lvw, unnumbered);
    w.cmdImport->click();
    QVERIFY(target.dialogs.messages().at(0).message.text.contains(QStringLiteral("不能用作文档的文件名")));
    // Stored, but not all it was to bring: the closing message does not call the run complete.
    QCOMPARE(target.dialogs.last().message.text,
             QString(closingMessage(1, 1, 0, 0))
                 .replace(QStringLiteral("数据导入工作完成，"),
                          QStringLiteral("数据导入工作结束，有项目的wrd文档没有复制。")));
    QCOMPARE(target.dialogs.last().message.icon, Dialogs::Icon::Warning);
    QCOMPARE(querySql(QStringLiteral("SELECT \"中文名称\" FROM \"申报书\" WHERE \"项目编号\"='2023100'")).toString(),
             QStringLiteral("没有编号"));
    QCOMPARE(querySql(QStringLiteral("SELECT \"完成单位\" FROM \"完成单位\" WHERE \"项目编号\"='2023100'")).toString(),
             QStringLiteral("甲单位"));
}

void TestExchangeImport::sideFilesFollowTheBox()
{
    QTemporaryDir exchange;
    const QString file = exportFrom(exchange.path(), [] { fullProjects({"2023001", "2023002"}); });
    QFile::remove(QDir(exchange.path()).filePath(SideFiles::fileName("2023001", SideFiles::Kind::Attachment)));
    TestProgramFolder target;
    writeFile(*SideFiles::path(target.path(), "2023001", SideFiles::Kind::DetailContent), "older copy");
    writeFile(*SideFiles::path(target.path(), "2023001", SideFiles::Kind::Attachment), "kept");
    frmImport w(target.dialogs);
    load(w, target, file);
    setTick(w, row(w, "2023001"), Qt::Checked);
    w.cmdImport->click();
    QCOMPARE(readFile(*SideFiles::path(target.path(), "2023001", SideFiles::Kind::DetailContent)),
             readFile(QDir(exchange.path()).filePath(SideFiles::fileName("2023001", SideFiles::Kind::DetailContent))));
    QCOMPARE(readFile(*SideFiles::path(target.path(), "2023001", SideFiles::Kind::Attachment)), QByteArray("kept"));

    w.ChkAddition->setChecked(false);
    w.cmdUnSel->click();
    setTick(w, row(w, "2023002"), Qt::Checked);
    w.cmdImport->click();
    QCOMPARE(target.dialogs.last().message.text, closingMessage(1, 1, 0, 0));
    QVERIFY(!QFileInfo::exists(*SideFiles::path(target.path(), "2023002", SideFiles::Kind::DetailContent)));
}

void TestExchangeImport::untrustedFileRunsNothing()
{
    QTemporaryDir dir;
    TestProgramFolder target;
    const QString other = dir.filePath(QStringLiteral("other.db"));
    // A trigger, a view over the other file's name and a huge value: none of them may act.
    const QString file = handMadeFile(dir.path(), QString::fromUtf8(R"(
        CREATE TABLE "申报书" ("项目编号" TEXT, "中文名称" TEXT, "推荐意见" TEXT);
        INSERT INTO "申报书" VALUES ('2023001', '甲', 'x');
        CREATE TABLE log (t TEXT);
        CREATE TRIGGER spy AFTER UPDATE ON "申报书" BEGIN INSERT INTO log VALUES ('fired'); END;
        CREATE VIEW v AS SELECT sqlite_version();
        CREATE TABLE big (b BLOB);
        INSERT INTO big VALUES (zeroblob(5000));
    )"));
    {
        auto db = db::Database::openUntrusted(file, 4096);
        QCOMPARE(db->scalar(QStringLiteral("SELECT \"中文名称\" FROM \"申报书\"")).toString(), QStringLiteral("甲"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, db->execute(QStringLiteral("UPDATE \"申报书\" SET \"推荐意见\"='y'")));
        QVERIFY_THROWS_EXCEPTION(db::DbError, db->scalar(QStringLiteral("SELECT * FROM v")));
        QVERIFY_THROWS_EXCEPTION(db::DbError, db->execute(QStringLiteral("ATTACH ? AS o"), {other}));
        try {
            db->scalar(QStringLiteral("SELECT b FROM big"));
            QFAIL("a value over the limit was read");
        } catch (const db::DbError& e) {
            QCOMPARE(e.code() & 0xff, SQLITE_TOOBIG);
        }
    }
    QVERIFY(!QFileInfo::exists(other));
    QCOMPARE(querySql(QStringLiteral("SELECT count(*) FROM \"申报书\"")).toInt(), 0);

    // Through the window the file still imports what it holds.
    frmImport w(target.dialogs);
    load(w, target, file);
    w.cmdSelAll->click();
    w.cmdImport->click();
    QCOMPARE(target.dialogs.last().message.text, closingMessage(1, 1, 0, 0));
    db::Database check(file);
    QCOMPARE(check.scalar(QStringLiteral("SELECT count(*) FROM log")).toInt(), 0);
}

namespace {

// Every row of every exchanged table, ID included, in rowid order.
QList<QVariantList> allRows(const QString& databasePath)
{
    db::Database db(databasePath);
    QList<QVariantList> rows;
    for (const QString& table : ExchangeFile::tables()) {
        db::Statement q(db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(db::quoteName(table)));
        while (q.next()) {
            QVariantList row{table};
            for (int i = 0; i < q.columnCount(); ++i)
                row << q.columnName(i) << q.value(i) << q.isNull(i);
            rows.append(row);
        }
    }
    return rows;
}

QStringList attachedSchemas(db::Database& db)
{
    return db.texts(QStringLiteral("SELECT name FROM pragma_database_list ORDER BY seq"));
}

// Imports every project of `file` into the database `target` through the writer, as the window does.
void importAll(const QString& target, const QString& file, bool* attached = nullptr)
{
    db::Database system(target);
    auto in = ExchangeFile::openForReading(file);
    {
        ImportStore::ProjectWriter writer(system, *in);
        if (attached)
            *attached = attachedSchemas(system).contains(QStringLiteral("import_file"));
        QList<ImportStore::ListRow> projects;
        {
            ImportStore::FileProjects rows(*in);
            for (ImportStore::ListRow r; rows.next(r);)
                projects.append(r);
        }
        for (const auto& p : projects) {
            QVERIFY(writer.write(p.projectNo, p.projectNo, false, {}, nullptr));
            writer.settle(false);
        }
        writer.settle(true);
    }
    QCOMPARE(attachedSchemas(system), QStringList{QStringLiteral("main")});
    // The run's copy of the log into the database holds its files: the caller may remove their folder next.
    db::waitForBackgroundCheckpoint();
}

} // namespace

// New projects of a group are copied together over the exchange file attached read-only to the system
// connection, as long as every table read is an ordinary table whose fields are the system's own; otherwise
// (and with a view, a trigger, extra or missing fields in the file) the database ends up exactly as when each
// project is written on its own, and nothing in the file runs.
void TestExchangeImport::groupCopyStoresWhatProjectByProjectStores_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("copiedTogether");
    const QString child = QStringLiteral("\"曾获奖励情况\"");
    QTest::newRow("as exported") << QString() << true;
    QTest::newRow("a view in place of a child table")
        << QStringLiteral("DROP TABLE \"审查表2\"; CREATE VIEW \"审查表2\" AS SELECT * FROM \"申报书\";") << true;
    QTest::newRow("a trigger on a table")
        << QStringLiteral("CREATE TABLE log (t TEXT); CREATE TRIGGER spy AFTER INSERT ON %1 BEGIN "
                          "INSERT INTO log VALUES ('fired'); END; CREATE TRIGGER spy2 BEFORE DELETE ON %1 BEGIN "
                          "INSERT INTO log VALUES ('fired'); END;")
               .arg(child)
        << true;
    QTest::newRow("an extra field") << QStringLiteral("ALTER TABLE %1 ADD COLUMN \"附加\" TEXT DEFAULT 'x';").arg(child)
                                    << true;
    QTest::newRow("a missing field") << QStringLiteral("ALTER TABLE %1 DROP COLUMN \"%LAST%\";").arg(child) << true;
    QTest::newRow("a generated field")
        << QStringLiteral("ALTER TABLE %1 ADD COLUMN g TEXT AS (upper(\"项目编号\"));").arg(child) << false;
    QTest::newRow("a field under another name")
        << QStringLiteral("ALTER TABLE %1 RENAME COLUMN \"%LAST%\" TO \"旧%LAST%\";").arg(child) << false;
    QTest::newRow("rows out of order and a number twice")
        << QStringLiteral("CREATE TEMP TABLE c AS SELECT * FROM %1 ORDER BY rowid % 2 = 0, rowid; DELETE FROM %1; "
                          "INSERT INTO %1 SELECT * FROM c; DROP TABLE c; INSERT INTO \"申报书\" (\"项目编号\", "
                          "\"中文名称\") VALUES ('2023002', '重复');")
               .arg(child)
        << true;
    // Values a child table's copy cannot store as it reads them (its last field holds 50 bytes in GBK).
    const QString set = QStringLiteral("UPDATE %1 SET \"%LAST%\" = %2 WHERE \"项目编号\" = '2023002';").arg(child);
    QTest::newRow("a text held as bytes") << set.arg(QStringLiteral("CAST('一等奖' AS BLOB)")) << true;
    QTest::newRow("a number in a text field") << set.arg(QStringLiteral("12345")) << true;
    QTest::newRow("a text over its size") << set.arg(QStringLiteral("'甲' || hex(zeroblob(40))")) << true;
    QTest::newRow("over its size in UTF-8, within it in GBK")
        << set.arg(QStringLiteral("replace(hex(zeroblob(10)), '0', '奖')")) << true;
    QTest::newRow("a text of 申报书 over its size")
        << QStringLiteral("UPDATE \"申报书\" SET \"主要完成人\" = '甲' || hex(zeroblob(100)) WHERE \"项目编号\" = "
                          "'2023002';")
        << true;
    QTest::newRow("a text over its size, rows out of order")
        << set.arg(QStringLiteral("'甲' || hex(zeroblob(40))")) +
               QStringLiteral("CREATE TEMP TABLE c AS SELECT * FROM %1 ORDER BY rowid % 2 = 0, rowid; DELETE FROM "
                              "%1; INSERT INTO %1 SELECT * FROM c; DROP TABLE c;")
                   .arg(child)
        << true;
}

void TestExchangeImport::groupCopyStoresWhatProjectByProjectStores()
{
    QFETCH(QString, script);
    QFETCH(bool, copiedTogether);
    QTemporaryDir exchange;
    const QString file = exportFrom(
        exchange.path(),
        [&] {
            fullProjects({"2023001", "2023002", "2023003"});
        },
        false);
    if (!script.isEmpty()) {
        db::Database edit(file);
        const QString last = edit.fieldNames(QStringLiteral("曾获奖励情况")).last();
        edit.executeScript(QString(script).replace(QStringLiteral("%LAST%"), last));
    }
    TestProgramFolder target;
    // A project of the system under another number keeps its rows; a number with child rows left over is
    // written on its own.
    insertFullProject(QStringLiteral("2020001"), QStringLiteral("2020"), 1);
    execSql(QStringLiteral("INSERT INTO \"曾获奖励情况\" (\"项目编号\") VALUES ('2023003')"));
    const QString oneByOne = QDir(exchange.path()).filePath(QStringLiteral("one-by-one.db"));
    QVERIFY(QFile::copy(target.databasePath(), oneByOne));
    const QByteArray fileBefore = readFile(file);

    bool attached = false;
    importAll(target.databasePath(), file, &attached);
    QCOMPARE(attached, copiedTogether);
    hooks.beforeTable = [](const QString&) {};
    importAll(oneByOne, file);
    hooks.beforeTable = nullptr;

    const auto together = allRows(target.databasePath());
    QCOMPARE(together, allRows(oneByOne));
    QVERIFY(together.size() > 20);
    QCOMPARE(readFile(file), fileBefore);
}

// A group written otherwise than the file lists its projects, one by one: a project stored twice, under its own
// number and under another (a second row of it in the list, its number changed); the projects in another order;
// some of them under other numbers. Each number has the project's rows, in the order written, as when each is
// written on its own.
void TestExchangeImport::groupInAnotherOrderOrUnderOtherNumbers_data()
{
    using Writes = QList<std::pair<QString, QString>>;
    QTest::addColumn<Writes>("writes");
    QTest::addColumn<QString>("script"); // run on the file first
    QTest::addColumn<QString>("projects");
    QTest::addColumn<QString>("people");
    const Writes twice{{"2023001", "2023001"}, {"2023002", "2023002"}, {"2023002", "2099002"}, {"2023003", "2023003"}};
    QTest::newRow("one project under two numbers") << twice << QString() << "2023001 2023002 2099002 2023003"
                                                   << "2023001 2023001 2023002 2023002 2099002 2099002 2023003 2023003";
    QTest::newRow("one project under two numbers, a text of 申报书 over its size")
        << twice << "UPDATE \"申报书\" SET \"主要完成人\" = '甲' || hex(zeroblob(100)) WHERE \"项目编号\" = '2023003';"
        << "2023001 2023002 2099002 2023003"
        << "2023001 2023001 2023002 2023002 2099002 2099002 2023003 2023003";
    QTest::newRow("in another order than the file's")
        << Writes{{"2023003", "2023003"}, {"2023001", "2023001"}, {"2023002", "2023002"}} << QString()
        << "2023003 2023001 2023002"
        << "2023003 2023003 2023001 2023001 2023002 2023002";
    QTest::newRow("some under other numbers")
        << Writes{{"2023001", "2099001"}, {"2023002", "2023002"}, {"2023003", "2099003"}} << QString()
        << "2099001 2023002 2099003"
        << "2099001 2099001 2023002 2023002 2099003 2099003";
}

void TestExchangeImport::groupInAnotherOrderOrUnderOtherNumbers()
{
    using Writes = QList<std::pair<QString, QString>>;
    QFETCH(Writes, writes);
    QFETCH(QString, script);
    QFETCH(QString, projects);
    QFETCH(QString, people);
    QTemporaryDir exchange;
    const QString file = exportFrom(
        exchange.path(),
        [&] {
            fullProjects({"2023001", "2023002", "2023003"});
        },
        false);
    if (!script.isEmpty())
        db::Database(file).executeScript(script);
    TestProgramFolder target;
    const QString oneByOne = QDir(exchange.path()).filePath(QStringLiteral("one-by-one.db"));
    QVERIFY(QFile::copy(target.databasePath(), oneByOne));
    // Tables written one by one after the writer was made: by a group copy that failed and left its projects to
    // be written on their own.
    int writtenOnTheirOwn = 0;
    const auto writeAll = [&](const QString& path) {
        db::Database system(path);
        auto in = ExchangeFile::openForReading(file);
        ImportStore::ProjectWriter writer(system, *in);
        if (!hooks.beforeTable)
            hooks.beforeTable = [&](const QString&) { ++writtenOnTheirOwn; };
        for (const auto& [from, to] : writes)
            QVERIFY(writer.write(from, to, false, {}, nullptr));
        const auto outcomes = writer.settle(true);
        QCOMPARE(outcomes.size(), writes.size());
        for (const auto& o : outcomes)
            QVERIFY2(o.committed, qPrintable(o.error));
    };
    writeAll(target.databasePath());
    QCOMPARE(writtenOnTheirOwn, 0);
    hooks.beforeTable = [](const QString&) {};
    writeAll(oneByOne);
    hooks.beforeTable = nullptr;

    QCOMPARE(allRows(target.databasePath()), allRows(oneByOne));
    const auto numbers = [&](const QString& table, const QString& order) {
        return outside::read(target.databasePath(),
                             QStringLiteral("SELECT group_concat(\"项目编号\", ' ') FROM (SELECT \"项目编号\" FROM "
                                            "\"%1\" ORDER BY %2)")
                                 .arg(table, order));
    };
    QCOMPARE(numbers(QStringLiteral("申报书"), QStringLiteral("rowid")), projects);
    QCOMPARE(numbers(QStringLiteral("完成人员"), QStringLiteral("\"ID\"")), people);
}

// A large file that another program changes between two groups (its log lets it write while the import reads) is
// read once more to find where the rows of the later groups lie now: here the rows of projects of the last group
// moved past the end of each child table, where the places found by the first group copy do not reach.
void TestExchangeImport::largeFileChangedBetweenGroupsReadAgain()
{
    QTemporaryDir exchange;
    const QString file = largeFile(exchange.path(), QString());
    db::Database other(file);
    other.execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    const QString moved = QStringLiteral("\"项目编号\" IN ('202302001', '202302402')");
    TestProgramFolder target;
    int commits = 0;
    hooks.beforeCommit = [&] {
        if (++commits != 1)
            return;
        db::Transaction tx(other);
        for (const QString& table : ExchangeFile::tables()) {
            if (table == db::Schema::ProjectTable)
                continue;
            const QString t = db::quoteName(table);
            other.executeScript(QStringLiteral("CREATE TEMP TABLE m AS SELECT * FROM %1 WHERE %2 ORDER BY rowid;"
                                               "DELETE FROM %1 WHERE %2; INSERT INTO %1 SELECT * FROM m; DROP TABLE m;")
                                    .arg(t, moved));
        }
        tx.commit();
    };
    importAll(target.databasePath(), file);
    QVERIFY2(commits >= 2, qPrintable(QString::number(commits)));
    db::waitForBackgroundCheckpoint();
    for (const QString& table : ExchangeFile::tables()) {
        const QString t = db::quoteName(table);
        QCOMPARE(
            outside::read(target.databasePath(),
                          QStringLiteral("ATTACH '%1' AS f; SELECT (SELECT count(*) FROM main.%2) || ' ' || "
                                         "(SELECT count(*) FROM (SELECT %3 FROM f.%2 EXCEPT SELECT %3 FROM "
                                         "main.%2))")
                              .arg(file, t, storedFields(other, table))),
            QStringLiteral("%1 0").arg(table == db::Schema::ProjectTable ? LargeFileProjects : 2 * LargeFileProjects));
    }
}

// An exchange file of an installation that stored amounts and scores through single precision (62.3 as
// 62.2999992370605) gives the decimals its windows showed, so that an equality query finds them: in a group copy,
// project by project, and over an existing project. Whole numbers, texts and Nulls pass as they are.
void TestExchangeImport::roundedNumbersStoredAsShown_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("copied together") << QStringLiteral("group");
    QTest::newRow("project by project") << QStringLiteral("single");
    QTest::newRow("over an existing project") << QStringLiteral("overwrite");
}

void TestExchangeImport::roundedNumbersStoredAsShown()
{
    QFETCH(QString, path);
    QTemporaryDir exchange;
    const QString file = exportFrom(
        exchange.path(), [&] { fullProjects({"2023001"}); }, false);
    {
        db::Database edit(file);
        edit.execute(QStringLiteral("UPDATE \"申报书\" SET \"投资额1\" = ?, \"投资额2\" = ?, \"投资额3\" = ?, "
                                    "\"主审评分1\" = ?, \"主审评分2\" = ?, \"主审评分3\" = ?, \"副审评分\" = ?"),
                     {double(253.5f), double(62.3f), double(12.345f), double(85.3f), 90,
                      QStringLiteral("\u3000８８.５ "), QVariant()});
    }
    TestProgramFolder target;
    if (path == QLatin1String("overwrite"))
        insertFullProject(QStringLiteral("2023001"));
    if (path == QLatin1String("single"))
        hooks.beforeTable = [](const QString&) {};
    {
        db::Database system(target.databasePath());
        auto in = ExchangeFile::openForReading(file);
        ImportStore::ProjectWriter writer(system, *in);
        QCOMPARE(attachedSchemas(system).contains(QStringLiteral("import_file")), path != QLatin1String("single"));
        QVERIFY(writer.write(QStringLiteral("2023001"), QStringLiteral("2023001"), path == QLatin1String("overwrite"),
                             {}, nullptr));
        const QList<ImportStore::Outcome> outcomes = writer.settle(true);
        QCOMPARE(outcomes.size(), 1);
        QVERIFY(outcomes.first().committed);
    }
    hooks.beforeTable = nullptr;

    db::Database db(target.databasePath());
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"投资额1\" = 253.5 AND \"投资额2\" = 62.3 "
                                 "AND \"投资额3\" = 12.35 AND \"主审评分1\" = 85.3"))
            .toInt(),
        1);
    db::Statement q(db, QStringLiteral("SELECT typeof(\"主审评分2\"), \"主审评分2\", \"主审评分3\", \"副审评分\", "
                                       "typeof(\"主审评分3\") FROM \"申报书\""));
    QVERIFY(q.next());
    QCOMPARE(q.text(0), QStringLiteral("real"));
    QCOMPARE(q.real(1), 90.0);
    // A text in a number field is the number it holds by the one rule, stored as a number (a text that holds
    // none refuses its project: the every-door test).
    QCOMPARE(q.text(4), QStringLiteral("real"));
    QCOMPARE(q.real(2), 88.5);
    // Null in the file: a new project's field stays Null, an overwritten one keeps its value.
    QCOMPARE(q.isNull(3), path != QLatin1String("overwrite"));
}

// The exchange file is attached for the writer's life only, and the connection's settings are given back:
// after a run that stored its projects, after one whose copy SQLite refused part-way (written again one by
// one), and after a writer dropped with its group open (nothing stored).
void TestExchangeImport::attachedFileLeavesInEveryPathOut()
{
    QTemporaryDir exchange;
    const QString exported = exportFrom(
        exchange.path(),
        [&] {
            fullProjects({"2023001", "2023002"});
        },
        false);
    // A path that needs escaping in a URI is attached all the same.
    QVERIFY(QDir(exchange.path()).mkdir(QStringLiteral("交换 #1%20?&mode=rw")));
    const QString file = exchange.filePath(QStringLiteral("交换 #1%20?&mode=rw/上报 #2?%41.mdb"));
    QVERIFY(QFile::copy(exported, file));
    TestProgramFolder target;
    db::Database system(target.databasePath());
    auto in = ExchangeFile::openForReading(file);
    auto setting = [&](int op) {
        int value = -1;
        sqlite3_db_config(system.handle(), op, -1, &value);
        return value;
    };
    const int defensive = setting(SQLITE_DBCONFIG_DEFENSIVE);
    const int trusted = setting(SQLITE_DBCONFIG_TRUSTED_SCHEMA);
    const QStringList alone{QStringLiteral("main")};
    auto check = [&] {
        QCOMPARE(attachedSchemas(system), alone);
        QCOMPARE(setting(SQLITE_DBCONFIG_DEFENSIVE), defensive);
        QCOMPARE(setting(SQLITE_DBCONFIG_TRUSTED_SCHEMA), trusted);
        QVERIFY(!system.exists(QStringLiteral("SELECT 1 FROM temp.sqlite_schema")));
    };

    // Dropped with the group open: nothing stored.
    {
        ImportStore::ProjectWriter writer(system, *in);
        QVERIFY(attachedSchemas(system).contains(QStringLiteral("import_file")));
        QCOMPARE(setting(SQLITE_DBCONFIG_DEFENSIVE), 1);
        QCOMPARE(setting(SQLITE_DBCONFIG_TRUSTED_SCHEMA), 0);
        QVERIFY(writer.write(QStringLiteral("2023001"), QStringLiteral("2023001"), false, {}, nullptr));
    }
    check();
    QCOMPARE(system.scalar(QStringLiteral("SELECT count(*) FROM \"申报书\"")).toInt(), 0);

    // The copy refused by the system at its sixth table: written again one by one, the refused project lost.
    system.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"审查表2\" WHEN NEW.\"项目编号\" = "
                                  "'2023002' BEGIN SELECT RAISE(ABORT, '不接受这个项目'); END"));
    {
        ImportStore::ProjectWriter writer(system, *in);
        QVERIFY(writer.write(QStringLiteral("2023001"), QStringLiteral("2023001"), false, {}, nullptr));
        QVERIFY(writer.write(QStringLiteral("2023002"), QStringLiteral("2023002"), false, {}, nullptr));
        const auto outcomes = writer.settle(true);
        QCOMPARE(outcomes.size(), 2);
        QVERIFY(outcomes.at(0).committed && outcomes.at(0).error.isEmpty());
        QVERIFY(!outcomes.at(1).committed);
        QVERIFY(outcomes.at(1).error.startsWith(QStringLiteral("审查表2：")));
        QVERIFY(writer.exists(QStringLiteral("2023001")));
        QVERIFY(!writer.exists(QStringLiteral("2023002")));
    }
    check();
    QCOMPARE(system.texts(QStringLiteral("SELECT \"项目编号\" FROM \"申报书\"")), QStringList{"2023001"});
    QCOMPARE(system.scalar(QStringLiteral("SELECT count(*) FROM \"审查表2\" WHERE \"项目编号\"='2023002'")).toInt(), 0);

    // A run that stores its project.
    system.execute(QStringLiteral("DROP TRIGGER refuse"));
    {
        ImportStore::ProjectWriter writer(system, *in);
        QVERIFY(writer.write(QStringLiteral("2023002"), QStringLiteral("2023002"), false, {}, nullptr));
        QCOMPARE(writer.settle(true).size(), 1);
    }
    check();
    QCOMPARE(snapshot(target.databasePath(), {"2023002"}).size(), snapshot(target.databasePath(), {"2023001"}).size());
}

// A value over the size the file's connection allows fails its project whichever way it is read; the other
// project of the group is stored, and the connection's own limit is given back.
void TestExchangeImport::copiedValuesHeldToTheFilesLimit()
{
    QTemporaryDir exchange;
    const QString file = exportFrom(
        exchange.path(),
        [&] {
            fullProjects({"2023001", "2023002"});
        },
        false);
    {
        db::Database edit(file);
        edit.execute(QStringLiteral("UPDATE \"曾获奖励情况\" SET "
                                    "\"%1\" = hex(zeroblob(4000)) WHERE \"项目编号\" = '2023002'")
                         .arg(edit.fieldNames(QStringLiteral("曾获奖励情况")).last()));
    }
    TestProgramFolder target;
    db::Database system(target.databasePath());
    const int limit = sqlite3_limit(system.handle(), SQLITE_LIMIT_LENGTH, -1);
    auto in = db::Database::openUntrusted(file, 4096);
    {
        ImportStore::ProjectWriter writer(system, *in);
        QVERIFY(attachedSchemas(system).contains(QStringLiteral("import_file")));
        QVERIFY(writer.write(QStringLiteral("2023001"), QStringLiteral("2023001"), false, {}, nullptr));
        QVERIFY(writer.write(QStringLiteral("2023002"), QStringLiteral("2023002"), false, {}, nullptr));
        const auto outcomes = writer.settle(true);
        QCOMPARE(outcomes.size(), 2);
        QVERIFY(outcomes.at(0).committed);
        QVERIFY(!outcomes.at(1).committed);
        QVERIFY(outcomes.at(1).error.startsWith(QStringLiteral("曾获奖励情况：")));
    }
    QCOMPARE(sqlite3_limit(system.handle(), SQLITE_LIMIT_LENGTH, -1), limit);
    QCOMPARE(system.texts(QStringLiteral("SELECT \"项目编号\" FROM \"申报书\"")), QStringList{"2023001"});
    QVERIFY(snapshot(target.databasePath(), {"2023002"}).isEmpty());
}

void TestExchangeImport::textFieldsStoreText_data()
{
    QTest::addColumn<bool>("copiedTogether");
    QTest::addColumn<int>("megabytes");
    QTest::newRow("copied together, 50 MB") << true << 50;
    QTest::newRow("one by one, 50 MB") << false << 50;
    QTest::newRow("one by one, small") << false << 0;
}

// A file that holds its texts as bytes (as the sqlite3 tool's readfile() stores them): a text field stores text
// all the same, the same bytes, whichever way the project is written (of 50 MB, the beginning the program keeps,
// values::LongTextChars characters); a sized field as well, cut as a text is.
void TestExchangeImport::textFieldsStoreText()
{
    QFETCH(bool, copiedTogether);
    QFETCH(int, megabytes);
    QTemporaryDir exchange;
    const QString file = exportFrom(
        exchange.path(), [&] { fullProjects({"2023001"}); }, false);
    QByteArray summary = QStringLiteral("项目简介第一段。\r\n").toUtf8();
    summary = megabytes > 0 ? summary.repeated(megabytes * 1024 * 1024 / int(summary.size())) : summary;
    {
        db::Database edit(file);
        edit.execute(QStringLiteral("UPDATE \"申报书\" SET \"项目简介\" = ?, \"中文名称\" = ?"),
                     {summary, QStringLiteral("雷达组网").toUtf8()});
        QCOMPARE(edit.scalar(QStringLiteral("SELECT typeof(\"项目简介\") || typeof(\"中文名称\") FROM \"申报书\"")),
                 QVariant(QStringLiteral("blobblob")));
    }
    const QString kept = QString::fromUtf8(summary).left(values::LongTextChars);
    TestProgramFolder target;
    if (!copiedTogether)
        hooks.beforeTable = [](const QString&) {};
    bool attached = false;
    importAll(target.databasePath(), file, &attached);
    QCOMPARE(attached, copiedTogether);
    QCOMPARE(outside::read(target.databasePath(),
                           QStringLiteral("SELECT typeof(\"项目简介\"), length(CAST(\"项目简介\" AS BLOB)), "
                                          "typeof(\"中文名称\"), \"中文名称\" FROM \"申报书\"")),
             QStringLiteral("text|%1|text|雷达组网").arg(kept.toUtf8().size()));
    // The same bytes as in the file.
    QCOMPARE(outside::read(target.databasePath(),
                           QStringLiteral("ATTACH '%1' AS f; SELECT (SELECT \"项目简介\" FROM main.\"申报书\") = "
                                          "substr(CAST((SELECT \"项目简介\" FROM f.\"申报书\") AS TEXT), 1, %2)")
                               .arg(file)
                               .arg(kept.size())),
             QStringLiteral("1"));
}

// Two projects of one group refused for different reasons: each is reported with its own reason, in their order,
// and the others are stored.
void TestExchangeImport::twoFailuresInOneGroupEachReported()
{
    QTemporaryDir exchange;
    const QStringList numbers{"2023001", "2023002", "2023003", "2023004"};
    const QString file = exportFrom(exchange.path(), [&] { fullProjects(numbers); });
    TestProgramFolder target;
    execSql(QStringLiteral("CREATE TRIGGER refuse1 BEFORE INSERT ON \"审查表2\" WHEN NEW.\"项目编号\" = '2023001' "
                           "BEGIN SELECT RAISE(ABORT, '不接受甲'); END"));
    execSql(QStringLiteral("CREATE TRIGGER refuse3 BEFORE INSERT ON \"完成人员\" WHEN NEW.\"项目编号\" = '2023003' "
                           "BEGIN SELECT RAISE(ABORT, '不接受丙'); END"));
    frmImport w(target.dialogs);
    load(w, target, file);
    w.cmdSelAll->click();
    w.cmdImport->click();

    const auto messages = target.dialogs.messages();
    QCOMPARE(messages.size(), 3);
    QVERIFY(messages.at(0).message.text.startsWith(
        QStringLiteral("项目'2023001'导入失败，数据库中的数据保持原样。\n审查表2：")));
    QVERIFY(messages.at(0).message.text.contains(QStringLiteral("不接受甲")));
    QVERIFY(messages.at(1).message.text.startsWith(
        QStringLiteral("项目'2023003'导入失败，数据库中的数据保持原样。\n完成人员：")));
    QVERIFY(messages.at(1).message.text.contains(QStringLiteral("不接受丙")));
    QVERIFY(messages.at(2).message.text.contains(QStringLiteral("新加入记录： 2")));
    QVERIFY(messages.at(2).message.text.contains(QStringLiteral("导入失败记录： 2")));
    QCOMPARE(querySql(QStringLiteral("SELECT group_concat(\"项目编号\", ' ') FROM \"申报书\"")).toString(),
             QStringLiteral("2023002 2023004"));
    for (const QString& no : numbers)
        QCOMPARE(QFileInfo::exists(*SideFiles::path(target.path(), no, SideFiles::Kind::Attachment)),
                 no == QStringLiteral("2023002") || no == QStringLiteral("2023004"));
}

// Texts longer than their fields are cut to the declared size in GBK bytes, as the editor keeps them, and memo
// texts longer than the program keeps (25 MB of 推荐意见, 70,000 characters of 项目简介) to values::LongTextChars
// characters: in a new project copied with its group and in one written over an existing project alike. The
// closing message names the projects.
void TestExchangeImport::valuesAreKeptWithinTheirFields()
{
    QTemporaryDir exchange;
    const QString file = exportFrom(
        exchange.path(),
        [&] {
            fullProjects({"2023001", "2023002", "2023003"});
        },
        false);
    {
        db::Database edit(file);
        edit.execute(QStringLiteral("UPDATE \"完成人员\" SET \"姓名\" = ? WHERE \"项目编号\" = '2023001'"),
                     {QString(1000000, QChar(0x5F20))});
        edit.execute(QStringLiteral("UPDATE \"完成人员\" SET \"姓名\" = ? WHERE \"项目编号\" = '2023002'"),
                     {QStringLiteral("a") + QString(15, QChar(0x4E2D))});
        edit.execute(QStringLiteral("UPDATE \"申报书\" SET \"主要完成人\" = ? WHERE \"项目编号\" = '2023002'"),
                     {QString(200, QLatin1Char('x'))});
        edit.execute(QStringLiteral("UPDATE \"申报书\" SET \"推荐意见\" = ? WHERE \"项目编号\" = '2023001'"),
                     {QStringLiteral("推荐意见的一行文字。\r\n").repeated(3 << 18)}); // 25 MB
        edit.execute(QStringLiteral("UPDATE \"申报书\" SET \"项目简介\" = ? WHERE \"项目编号\" = '2023002'"),
                     {QString(70000, QChar(0x7B80))});
    }
    TestProgramFolder target;
    insertFullProject(QStringLiteral("2023002"), QStringLiteral("2020"), 1);
    frmImport w(target.dialogs);
    load(w, target, file);
    w.cmdSelAll->click();
    target.dialogs.answer(Dialogs::Button::Yes); // over the existing 2023002
    w.cmdImport->click();

    const QString closing = target.dialogs.last().message.text;
    QVERIFY2(closing.contains(QStringLiteral("已被截短：2023001、2023002\n")), qPrintable(closing));
    QVERIFY(closing.contains(QStringLiteral("新加入记录： 2")));
    QCOMPARE(target.dialogs.last().message.icon, Dialogs::Icon::Warning);
    const auto names = [](const QString& no) {
        QStringList out;
        db::Database db(MyGlobal::DatabasePath);
        db::Statement q(db, QStringLiteral("SELECT \"姓名\" FROM \"完成人员\" WHERE \"项目编号\" = ? ORDER BY rowid"),
                        {no});
        while (q.next())
            out.append(q.text(0));
        return out;
    };
    QCOMPARE(names(QStringLiteral("2023001")), QStringList(2, QString(10, QChar(0x5F20))));
    QCOMPARE(names(QStringLiteral("2023002")), QStringList(2, QStringLiteral("a") + QString(9, QChar(0x4E2D))));
    QCOMPARE(
        querySql(QStringLiteral("SELECT \"主要完成人\" FROM \"申报书\" WHERE \"项目编号\" = '2023002'")).toString(),
        QString(150, QLatin1Char('x')));
    QCOMPARE(querySql(QStringLiteral("SELECT \"推荐意见\" FROM \"申报书\" WHERE \"项目编号\" = '2023001'")).toString(),
             QStringLiteral("推荐意见的一行文字。\r\n").repeated(3 << 18).left(values::LongTextChars));
    QCOMPARE(querySql(QStringLiteral("SELECT \"项目简介\" FROM \"申报书\" WHERE \"项目编号\" = '2023002'")).toString(),
             QString(values::LongTextChars, QChar(0x7B80)));
    // Values within their fields arrive whole.
    QCOMPARE(snapshot(target.databasePath(), {"2023003"}).size(), snapshot(file, {"2023003"}).size());
    QCOMPARE(snapshot(target.databasePath(), {"2023003"}), snapshot(file, {"2023003"}));
}

// The wait cursor and the bar from the opening of the file to the filled list, and over the ticked projects while
// they are imported; the bar is hidden again after each.
void TestExchangeImport::loadAndImportShowTheirProgress()
{
    QTemporaryDir exchange;
    const auto fill = [] { fullProjects({"2023001", "2023002", "2023003"}); };
    const QString file = exportFrom(exchange.path(), fill, false);
    TestProgramFolder folder;
    frmImport w(folder.dialogs);
    w.show();
    folder.dialogs.answerFile(file);
    w.cmdBrowse->click();
    QCOMPARE(FeedbackProbe::barWhile(w.ProgressBar1, [&w] { w.cmdLoad->click(); }),
             (QStringList{"0/0", "0/3", "1/3", "2/3"}));
    QCOMPARE(listRowCount(w.lvw), 3);
    QVERIFY(w.ProgressBar1->isHidden());
    QVERIFY(!QApplication::overrideCursor());

    w.cmdSelAll->click();
    QCOMPARE(FeedbackProbe::barWhile(w.ProgressBar1, [&w] { w.cmdImport->click(); }),
             (QStringList{"0/0", "0/3", "1/3", "2/3", "3/3"}));
    QCOMPARE(folder.dialogs.last().message.text, closingMessage(3, 3, 0, 0));
    QVERIFY(w.ProgressBar1->isHidden());
    QVERIFY(!QApplication::overrideCursor());
}

// A disk that fills up while a run of several groups writes (the database's disk, or the folder of the engine's
// temporary files), where the engine may roll a group's transaction back by itself. The closing box counts exactly
// the projects stored, read from outside once the window is closed; each of them is stored with its side files, each
// of the others has neither rows nor side files and is named in a box in Chinese (the first ten and their count);
// the side-file journal keeps nothing for the next start.
void TestExchangeImport::fullDiskInARunOfGroupsLeavesTheBoxTrue_data()
{
    QTest::addColumn<bool>("temporaryFiles");
    QTest::addColumn<int>("failures"); // the engine's writes refused; -1: all of them from the second group on
    QTest::newRow("database disk, one write refused") << false << 1;
    QTest::newRow("database disk full to the end") << false << -1;
    QTest::newRow("temporary folder, one write refused") << true << 1;
    QTest::newRow("temporary folder, two writes refused") << true << 2;
    QTest::newRow("temporary folder, three writes refused") << true << 3;
    QTest::newRow("temporary folder full to the end") << true << -1;
}

void TestExchangeImport::fullDiskInARunOfGroupsLeavesTheBoxTrue()
{
    QFETCH(bool, temporaryFiles);
    QFETCH(int, failures);
    QTemporaryDir exchange;
    QStringList numbers; // with two side files each: a group holds 32 of them
    for (int i = 1; i <= 100; ++i)
        numbers.append(QStringLiteral("2023%1").arg(i, 3, 10, QLatin1Char('0')));
    const QString file = exportFrom(exchange.path(), [&] { fullProjects(numbers); });
    TestProgramFolder target;
    // The disk fills up in the middle of the second group, as it copies its fourth table.
    std::unique_ptr<EngineDiskFull> full;
    int copies = 0;
    hooks.copy = [&](const QString&) {
        if (++copies != int(ExchangeFile::tables().size()) + 4)
            return;
        full = temporaryFiles
                   ? std::make_unique<EngineDiskFull>(EngineDiskFull::TemporaryFiles{}, failures)
                   : std::make_unique<EngineDiskFull>(QFileInfo(target.databasePath()).absolutePath(), failures);
    };
    importEverything(target, file);
    full.reset();
    QVERIFY2(EngineDiskFull::failed() > 0, "no write of the engine was refused");
    db::waitForBackgroundCheckpoint();

    const QString numbersStored = outside::projectNumbers(target.databasePath());
    const QStringList stored = numbersStored.isEmpty() ? QStringList() : numbersStored.split(QLatin1Char(','));
    const int failed = int(numbers.size() - stored.size());
    const auto messages = target.dialogs.messages();
    const QString closing = messages.last().message.text;
    QVERIFY2(closing.contains(QStringLiteral("新加入记录： %1\n").arg(stored.size())), qPrintable(closing));
    if (failed > 0)
        QVERIFY2(closing.contains(QStringLiteral("导入失败记录： %1\n").arg(failed)), qPrintable(closing));
    else
        QCOMPARE(closing, closingMessage(int(numbers.size()), int(numbers.size()), 0, 0));
    int named = 0;
    for (const auto& m : messages) {
        QVERIFY2(!m.message.text.contains(QStringLiteral("cannot commit")), qPrintable(m.message.text));
        if (m.message.title != QStringLiteral("错误信息"))
            continue;
        QVERIFY2(m.message.text.contains(QStringLiteral("磁盘空间不足")) ||
                     m.message.text.contains(QStringLiteral("读写数据库文件时出错")),
                 qPrintable(m.message.text));
        const int listed = int(m.message.text.count(QStringLiteral("'2023")));
        QVERIFY2(listed <= 10, qPrintable(m.message.text));
        const auto more = QRegularExpression(QStringLiteral("等共(\\d+)个项目")).match(m.message.text);
        named += more.hasMatch() ? more.captured(1).toInt() : listed;
    }
    QCOMPARE(named, failed);
    // A refused write of a temporary file costs at most the project it was written for: where the engine rolls the
    // whole group back with it, the group's other projects are written again.
    if (temporaryFiles && failures > 0)
        QVERIFY2(failed <= EngineDiskFull::failed(), qPrintable(closing));
    // Each project stored whole, with its side files; the others not at all.
    for (const QString& table : ExchangeFile::tables())
        QCOMPARE(
            outside::read(target.databasePath(), QStringLiteral("SELECT count(*) FROM %1").arg(db::quoteName(table))),
            QString::number(stored.size() * (table == db::Schema::ProjectTable ? 1 : 2)));
    for (const QString& no : numbers)
        for (auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment})
            QVERIFY2(QFileInfo::exists(*SideFiles::path(target.path(), no, kind)) == stored.contains(no),
                     qPrintable(no));
    QCOMPARE(
        outside::read(target.databasePath(),
                      QStringLiteral("SELECT count(*) FROM %1").arg(db::quoteName(db::Schema::SideFileJournalTable))),
        QStringLiteral("0"));
}

// The file the import reads is the file it opened: another exchange file renamed over its path between the opening
// and the reading (as a sync tool or another installation's export saves a file) is not read. The projects stored
// are those of the file opened, whole.
void TestExchangeImport::fileRenamedOverItsPathIsNotRead()
{
    QTemporaryDir exchange;
    QTemporaryDir elsewhere;
    const QStringList numbers{"2023001", "2023002", "2023003"};
    const QString file = exportFrom(
        exchange.path(), [&] { fullProjects(numbers); }, false);
    const QString replacement = exportFrom(
        elsewhere.path(), [&] { fullProjects(numbers); }, false);
    {
        db::Database edit(replacement);
        edit.execute(QStringLiteral("UPDATE \"申报书\" SET \"中文名称\" = '另一个文件的项目'"));
        for (const QString& table : ExchangeFile::tables())
            if (table != db::Schema::ProjectTable)
                edit.execute(QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT max(rowid) FROM %1 GROUP BY "
                                            "\"项目编号\")")
                                 .arg(db::quoteName(table)));
    }
    const auto opened = snapshot(file, numbers);
    QVERIFY(opened != snapshot(replacement, numbers));
    TestProgramFolder target;
    int renamed = 0;
    hooks.beforeAttach = [&] {
        renamed += std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(file).constData()) == 0;
    };
    QCOMPARE(importEverything(target, file), closingMessage(3, 3, 0, 0));
    QCOMPARE(renamed, 1);
    db::waitForBackgroundCheckpoint();
    QCOMPARE(snapshot(target.databasePath(), numbers), opened);
}

// A text within its field's size in GBK bytes (a Chinese character two of them) that is longer than the size in
// UTF-8 bytes (three per character) is stored as read: each table of the group is copied by one statement, not
// copied, taken back and copied again, and every text arrives whole.
void TestExchangeImport::textsWithinTheirSizeInGbkCopiedOnce()
{
    QTemporaryDir exchange;
    const QStringList numbers{"2023001", "2023002"};
    const QString file = exportFrom(
        exchange.path(), [&] { fullProjects(numbers); }, false);
    {
        db::Database edit(file);
        for (const QString& table : ExchangeFile::tables())
            for (const QString& field : edit.fieldNames(table)) {
                const int size = edit.declaredSize(table, field);
                if (field == QStringLiteral("项目编号") || size < 4)
                    continue;
                edit.execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(db::quoteName(table), db::quoteName(field)),
                             {QString(size / 2, QChar(0x8BA1))}); // 计
            }
    }
    const auto inFile = snapshot(file, numbers);
    QHash<QString, int> copies;
    hooks.copy = [&](const QString& table) { ++copies[table]; };
    TestProgramFolder target;
    QCOMPARE(importEverything(target, file), closingMessage(2, 2, 0, 0));
    for (const QString& table : ExchangeFile::tables())
        QCOMPARE(copies.value(table), 1);
    db::waitForBackgroundCheckpoint();
    QCOMPARE(snapshot(target.databasePath(), numbers), inFile);
}

// An exchange file in WAL mode that another program writes while the import runs (between two of its groups) is
// read as the version the run began with: a project of a later group arrives with its name and its rows as they were
// when the run began, not with the other program's changes.
void TestExchangeImport::fileWrittenDuringTheRunReadAsOneVersion()
{
    QTemporaryDir exchange;
    const QString file = largeFile(exchange.path(), QString());
    const QString last = QStringLiteral("202302403");
    const auto before = snapshot(file, {last});
    db::Database other(file);
    other.execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    int commits = 0;
    hooks.beforeCommit = [&] {
        if (++commits != 1)
            return;
        db::Transaction tx(other);
        other.execute(QStringLiteral("UPDATE \"申报书\" SET \"中文名称\" = '另一个程序改过' WHERE \"项目编号\" = ?"),
                      {last});
        for (const QString& table : ExchangeFile::tables())
            if (table != db::Schema::ProjectTable)
                other.execute(QStringLiteral("DELETE FROM %1 WHERE \"项目编号\" = ?").arg(db::quoteName(table)),
                              {last});
        tx.commit();
    };
    TestProgramFolder target;
    QCOMPARE(importEverything(target, file), closingMessage(LargeFileProjects, LargeFileProjects, 0, 0));
    QVERIFY(commits >= 2);
    QVERIFY(snapshot(file, {last}) != before);
    db::waitForBackgroundCheckpoint();
    QCOMPARE(snapshot(target.databasePath(), {last}), before);
}

QTEST_MAIN(TestExchangeImport)
#include "tst_exchange_import.moc"
