#include "ExchangeTestKit.h"
#include "OutsideReader.h"

#include "exchange/ExchangeFile.h"
#include "exchange/frmOutport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// The exchange export of 16,000 full projects (a 申报书 row and three rows in each of the eight child tables: the
// largest set of the exchange benchmark) through the window, from the click on 确定 to the closing message, the file
// read back by the sqlite3 tool. Labelled slow: the set takes a while to fill.
class TestExportAtScale : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sixteenThousandProjects();
};

namespace {

constexpr int Base = 1000;
constexpr int Projects = 16 * Base;

// The first thousand projects, then copies of them under numbers of their own, project after project.
void fill()
{
    db::Database db(MyGlobal::DatabasePath);
    db::Transaction t(db);
    for (int i = 1; i <= Base; ++i)
        exchangekit::insertFullProject(db, QStringLiteral("2026%1").arg(i, 5, 10, QLatin1Char('0')),
                                       QStringLiteral("2026"), 3);
    for (const QString& table : ExchangeFile::tables()) {
        QStringList fields = db.fieldNames(table);
        fields.removeAll(QStringLiteral("ID"));
        QStringList names, values;
        for (const QString& f : fields) {
            names.append(db::quoteName(f));
            values.append(f == QStringLiteral("项目编号")
                              ? QStringLiteral("'2026' || printf('%05d', CAST(substr(\"项目编号\", 5) AS INTEGER) + ?)")
                              : db::quoteName(f));
        }
        for (int offset = Base; offset < Projects; offset += Base)
            db.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE \"项目编号\" <= '202601000' "
                                      "ORDER BY rowid")
                           .arg(db::quoteName(table), names.join(QLatin1Char(',')), values.join(QLatin1Char(','))),
                       {offset});
    }
    t.commit();
}

} // namespace

void TestExportAtScale::sixteenThousandProjects()
{
    TestProgramFolder folder;
    fill();
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("x16000.mdb"));

    frmOutport w(folder.dialogs);
    w.show();
    w.lChkSaveMode->setChecked(false);
    w.cboYear->setCurrentIndex(0);
    w.cmdLoad->click();
    w.cmdSelAll->click();
    folder.dialogs.answerFile(file);
    w.cmdBrowse->click();
    folder.dialogs.clear();
    w.cmdOK->click();

    QCOMPARE(folder.dialogs.messages().size(), 1);
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("一切顺利，数据导出成功 ！"));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("x16000.mdb")});
    for (const QString& table : ExchangeFile::tables()) {
        const int want = table == QStringLiteral("申报书") ? Projects : 3 * Projects;
        QCOMPARE(outside::read(file, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)), QString::number(want));
    }
    QCOMPARE(outside::read(file, QStringLiteral("SELECT max(\"项目编号\") FROM \"申报书\"")),
             QStringLiteral("202616000"));
    QCOMPARE(outside::read(file, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

QTEST_MAIN(TestExportAtScale)
#include "tst_export_at_scale.moc"
