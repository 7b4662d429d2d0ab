/*
 * Exercises the db wrappers around the SQLite connection. It covers scalar functions registered
 * with defineFunction and dropped with removeFunction, and the connection safeguards read and set
 * as one Safeguards value. It also covers copyPages between two database files and the hook behind
 * faultPoint. Each slot opens its own Database in a fresh QTemporaryDir, so no slot sees another's
 * functions, settings or files. Results are checked through SQL itself, with scalar and typeof, so
 * the test sees what the engine got back from the callback.
 */
#include "db/Connection.h"
#include "db/Database.h"
#include "db/FaultPoint.h"
#include "db/SqlFunction.h"

#include <QTemporaryDir>
#include <QtTest>

// SQL functions defined through the wrapper: the arguments as the engine hands them, the values given back, a
// failure thrown by the function failing its statement, and the function gone once removed. Beside them the
// connection's safeguards, the page copy of a database, and the fault point of the tests.
class TestSqlFunction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void argumentsAndResults();
    void failureFailsTheStatement();
    void removedFunctionIsGone();
    void safeguardsGivenBack();
    void pagesCopied();
    void faultPointCallsTheHook();
};

void TestSqlFunction::argumentsAndResults()
{
    QTemporaryDir dir;
    db::Database db(dir.filePath(QStringLiteral("a.db")), true);
    // The branch order matters: Null is tested first, real before blob, and blob before the text
    // case reached through hasBytes. Anything left is taken as an integer, so 41 comes back as 42
    // and 1.25 as 2.5.
    db::defineFunction(db, "describe", 1, [](const db::SqlArgs& args, db::SqlResult& result) {
        const db::SqlValue v = args[0];
        if (v.isNull())
            result.setText("null");
        else if (v.isReal())
            result.setReal(v.real() * 2);
        else if (v.isBlob())
            result.setText(v.utf8());
        else if (v.hasBytes())
            result.setValue(v);
        else
            result.setInteger(v.integer() + 1);
    });
    QCOMPARE(db.scalar(QStringLiteral("SELECT describe(NULL)")).toString(), QStringLiteral("null"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT describe(1.25)")).toDouble(), 2.5);
    QCOMPARE(db.scalar(QStringLiteral("SELECT describe(41)")).toLongLong(), 42);
    QCOMPARE(db.scalar(QStringLiteral("SELECT describe('项目')")).toString(), QStringLiteral("项目"));
    // A blob argument takes the isBlob branch and is handed back through setText of its UTF-8
    // bytes, so typeof reports text, not blob.
    QCOMPARE(db.scalar(QStringLiteral("SELECT typeof(describe(CAST('ab' AS BLOB)))")).toString(),
             QStringLiteral("text"));
    // An empty text stays text, not Null.
    QCOMPARE(db.scalar(QStringLiteral("SELECT typeof(describe(CAST('' AS BLOB)))")).toString(), QStringLiteral("text"));
}

void TestSqlFunction::failureFailsTheStatement()
{
    QTemporaryDir dir;
    db::Database db(dir.filePath(QStringLiteral("a.db")), true);
    // The callback only throws; scalar must turn that into a DbError whose message still carries
    // the function's own text.
    db::defineFunction(db, "refuse", 0,
                       [](const db::SqlArgs&, db::SqlResult&) { throw db::DbError(0, QStringLiteral("不能这样")); });
    try {
        db.scalar(QStringLiteral("SELECT refuse()"));
        // Reached only if scalar returned normally.
        QFAIL("the statement ran");
    } catch (const db::DbError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("不能这样")), qPrintable(e.message()));
    }
}

void TestSqlFunction::removedFunctionIsGone()
{
    QTemporaryDir dir;
    db::Database db(dir.filePath(QStringLiteral("a.db")), true);
    int calls = 0;
    // The lambda captures calls by reference, so each call the engine makes raises the counter the
    // test reads back.
    db::defineFunction(db, "counted", 0, [&](const db::SqlArgs&, db::SqlResult& r) { r.setInteger(++calls); });
    QCOMPARE(db.scalar(QStringLiteral("SELECT counted()")).toInt(), 1);
    // Removal uses the same name and argument count as the definition.
    db::removeFunction(db, "counted", 0);
    QVERIFY_THROWS_EXCEPTION(db::DbError, db.scalar(QStringLiteral("SELECT counted()")));
    // Still 1: the failing statement never reached the callback.
    QCOMPARE(calls, 1);
}

void TestSqlFunction::safeguardsGivenBack()
{
    QTemporaryDir dir;
    db::Database db(dir.filePath(QStringLiteral("a.db")), true);
    // Kept so the connection can be given back exactly what it had.
    const db::Safeguards before = db::safeguards(db);
    // The fields are in the order defensive, trustedSchema, maxValueBytes, as the checks below
    // read them.
    db::setSafeguards(db, {true, false, 1000});
    const db::Safeguards held = db::safeguards(db);
    QVERIFY(held.defensive);
    QVERIFY(!held.trustedSchema);
    QCOMPARE(held.maxValueBytes, 1000);
    // zeroblob(2000) builds a 2000-byte value, over the 1000-byte limit just set, so the statement
    // fails.
    QVERIFY_THROWS_EXCEPTION(db::DbError, db.scalar(QStringLiteral("SELECT zeroblob(2000)")));
    db::setSafeguards(db, before);
    const db::Safeguards after = db::safeguards(db);
    QCOMPARE(after.defensive, before.defensive);
    QCOMPARE(after.trustedSchema, before.trustedSchema);
    QCOMPARE(after.maxValueBytes, before.maxValueBytes);
    // A database just created writable in a temporary folder is reported neither read-only nor
    // moved.
    QVERIFY(!db::isReadOnly(db, QStringLiteral("main")));
    QVERIFY(!db::hasMoved(db, QStringLiteral("main")));
}

void TestSqlFunction::pagesCopied()
{
    QTemporaryDir dir;
    db::Database from(dir.filePath(QStringLiteral("from.db")), true);
    from.execute(QStringLiteral("CREATE TABLE t (x TEXT)"));
    from.execute(QStringLiteral("INSERT INTO t VALUES ('项目')"));
    db::Database to(dir.filePath(QStringLiteral("to.db")), true);
    // The target was created empty; after the copy it holds the source's table and its non-ASCII
    // text.
    db::copyPages(from, to);
    QCOMPARE(to.scalar(QStringLiteral("SELECT x FROM t")).toString(), QStringLiteral("项目"));
}

void TestSqlFunction::faultPointCallsTheHook()
{
    // With no hook set, a fault point reports false.
    QVERIFY(!db::faultPoint("anything"));
    QStringList seen;
    // The hook records each call as point/subject and fires only for the subject "yes".
    db::setFaultHook([&](const char* point, const QString& subject) {
        seen.append(QString::fromLatin1(point) + QLatin1Char('/') + subject);
        return subject == QStringLiteral("yes");
    });
    QVERIFY(db::faultHookSet());
    QVERIFY(db::faultPoint("p", QStringLiteral("yes")));
    // Called without a subject, the hook sees an empty one, hence "q/" in the record below.
    QVERIFY(!db::faultPoint("q"));
    db::setFaultHook(nullptr);
    QVERIFY(!db::faultHookSet());
    // Once the hook is cleared, the call reaches nothing, so "r" never appears in seen.
    QVERIFY(!db::faultPoint("r"));
    QCOMPARE(seen, (QStringList{QStringLiteral("p/yes"), QStringLiteral("q/")}));
}

QTEST_GUILESS_MAIN(TestSqlFunction)
#include "tst_sql_function.moc"
