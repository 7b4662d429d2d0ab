/*
 * Each test binds one value into a one-column table of a new database in a temporary folder and
 * reads it back. Texts are read as raw bytes through CAST to BLOB and checked against Qt's
 * encoder, both when bound directly and when bound as pre-encoded bytes. A bound QDate is expected
 * as ISO text.
 */
#include "db/Database.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

// Texts bound as parameters reach the database as the UTF-8 of the text: the bytes stored are those of Qt's own
// UTF-8 encoder, for every kind of character and at every boundary of the encoding, whether the text is bound as
// a QString or encoded beforehand as a db::Utf8Text.
class TestDatabaseText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedAsUtf8_data();
    void storedAsUtf8();
    void datesStoredAsIsoText_data();
    void datesStoredAsIsoText();
};

void TestDatabaseText::storedAsUtf8_data()
{
    QTest::addColumn<QString>("text");
    // Builds a text from raw UTF-16 units, so NUL and lone surrogates can be placed where a string
    // literal could not hold them.
    const auto chars = [](std::initializer_list<char16_t> units) {
        return QStringView(units.begin(), qsizetype(units.size())).toString();
    };
    QTest::newRow("empty") << QString(QLatin1String(""));
    QTest::newRow("ascii") << QStringLiteral("Project 12, \"a\"\r\n");
    QTest::newRow("nul inside") << chars({u'a', 0, u'b'});
    QTest::newRow("chinese") << QStringLiteral("这是一段旧系统的长文本，用来占据备注文件中的空间。");
    QTest::newRow("mixed") << QStringLiteral("1998年5月3日 — été ①");
    // The edges of UTF-8 byte lengths: 0x7F/0x80 switch from one byte to two, 0x7FF/0x800 from two
    // to three; 0xD7FF and 0xE000 sit on either side of the surrogate range.
    QTest::newRow("boundaries") << chars({0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFFFD, 0xFFFF});
    QTest::newRow("surrogate pair") << QStringLiteral("前😀后");
    QTest::newRow("pair then chinese") << chars({0xD83D, 0xDE00, 0x4E2D});
    QTest::newRow("lone high surrogate") << chars({u'a', 0xD800, u'b'});
    QTest::newRow("lone low surrogate") << chars({u'a', 0xDC00, 0x4E2D});
    QTest::newRow("high surrogate at the end") << chars({0x4E2D, 0xDBFF});
    QTest::newRow("long") << QStringLiteral("长文本ab").repeated(20000);
}

void TestDatabaseText::storedAsUtf8()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    db::Database db(dir.filePath(QStringLiteral("t.db")), true);
    db.executeScript(QStringLiteral("CREATE TABLE t (v TEXT)"));
    db.execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {text});
    db::Statement q(db, QStringLiteral("SELECT CAST(v AS BLOB), typeof(v) FROM t"));
    QVERIFY(q.next());
    // One UTF-16 unit takes at most 3 bytes and a surrogate pair (2 units) takes 4, so size*3
    // always suffices; "前😀后" is 4 units, a 12-byte buffer, 10 bytes encoded.
    QByteArray expected(text.size() * 3, Qt::Uninitialized);
    QStringEncoder utf8(QStringEncoder::Utf8);
    expected.truncate(utf8.appendToBuffer(expected.data(), text) - expected.data());
    QCOMPARE(q.value(0).toByteArray(), expected);
    // typeof shows the value went in as TEXT, not as a BLOB.
    QCOMPARE(q.text(1), QStringLiteral("text"));

    // Encoded into a buffer shared with the texts around it, as a bulk writer does: only its own bytes are stored.
    QByteArray buffer(text.size() * 3 + 1 + 2, '#');
    const db::Utf8Text encoded = db::Utf8Text::encode(text, buffer.data() + 1);
    QCOMPARE(QByteArray(encoded.data, encoded.size), expected);
    db::Statement insert(db, QStringLiteral("INSERT INTO t (v) VALUES (?)"));
    insert.bind(1, QVariant::fromValue(encoded));
    insert.exec();
    insert.reset();
    db::Statement again(db, QStringLiteral("SELECT CAST(v AS BLOB), typeof(v) FROM t WHERE rowid = 2"));
    QVERIFY(again.next());
    QCOMPARE(again.value(0).toByteArray(), expected);
    QCOMPARE(again.text(1), QStringLiteral("text"));
    // A lone surrogate cannot be written as valid UTF-8, so reading such a text back cannot return
    // the original units; those rows are checked by their bytes only.
    if (!text.contains(QChar(0xD800)) && !text.contains(QChar(0xDC00)) && !text.contains(QChar(0xDBFF))) {
        QCOMPARE(db.scalar(QStringLiteral("SELECT v FROM t")).toString(), text);
        QCOMPARE(db.scalar(QStringLiteral("SELECT v FROM t WHERE rowid = 2")).toString(), text);
    }
}

void TestDatabaseText::datesStoredAsIsoText_data()
{
    QTest::addColumn<QDate>("date");
    QTest::newRow("ordinary") << QDate(1998, 5, 3);
    QTest::newRow("first day") << QDate(1, 1, 1);
    QTest::newRow("last four-digit day") << QDate(9999, 12, 31);
    QTest::newRow("five-digit year") << QDate(10000, 1, 1);
    QTest::newRow("before the era") << QDate(-44, 3, 15);
    QTest::newRow("invalid") << QDate();
}

void TestDatabaseText::datesStoredAsIsoText()
{
    QFETCH(QDate, date);
    QTemporaryDir dir;
    db::Database db(dir.filePath(QStringLiteral("t.db")), true);
    db.executeScript(QStringLiteral("CREATE TABLE t (v DATETIME)"));
    db.execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {QVariant(date)});
    // The expected text is Qt's own ISODate rendering, so the five-digit, negative and invalid
    // dates are held to whatever Qt gives for them.
    QCOMPARE(db.scalar(QStringLiteral("SELECT v FROM t")).toString(), date.toString(Qt::ISODate));
}

QTEST_GUILESS_MAIN(TestDatabaseText)
#include "tst_database_text.moc"
