#include "TestProgramFolder.h"

#include "app/Startup.h"
#include "core/MyGlobal.h"
#include "core/UnitSettings.h"
#include "db/Database.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingDatabaseEndsWithItsPath();
    void secondCopyIsRefused();
    void upgradesAndReadsTheUnit();
};

void TestStartup::missingDatabaseEndsWithItsPath()
{
    TestProgramFolder folder(false);
    Startup startup(folder.dialogs, folder.path());
    QVERIFY(!startup.run());
    QCOMPARE(folder.dialogs.messages().size(), 1);
    const auto& box = folder.dialogs.last().message;
    QCOMPARE(box.title, QStringLiteral("错误"));
    QCOMPARE(box.icon, Dialogs::Icon::Warning);
    QCOMPARE(box.text, QStringLiteral("系统所需数据库文件") + QDir::toNativeSeparators(folder.databasePath())
                           + QStringLiteral("不存在, 不能继续 !"));
    // Nothing was created in its place.
    QVERIFY(!QFile::exists(folder.databasePath()));
}

void TestStartup::secondCopyIsRefused()
{
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    Startup first(folder.dialogs, folder.path());
    QVERIFY(first.run());
    Startup second(folder.dialogs, folder.path());
    QVERIFY(!second.run());
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("本程序已经在运行中, 不能重复运行 !"));
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("提示"));
}

void TestStartup::upgradesAndReadsTheUnit()
{
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    {
        db::Database db(folder.databasePath());
        db.execute(QStringLiteral("ALTER TABLE \"评委库\" DROP COLUMN \"单位\""));
    }
    MyGlobal::reset();
    Startup startup(folder.dialogs, folder.path());
    QVERIFY(startup.run());
    QVERIFY(folder.dialogs.messages().isEmpty());
    QCOMPARE(MyGlobal::DatabasePath, folder.databasePath());
    QCOMPARE(MyGlobal::MsgInputTooLong, QStringLiteral("输入的字符太长，请试着输入较少的字符 ！"));
    QCOMPARE(MyGlobal::UserUnitName, QStringLiteral("北京市局"));
    db::Database db(folder.databasePath());
    QCOMPARE(db.declaredSize(QStringLiteral("评委库"), QStringLiteral("单位")), 50);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
