/*
 * Checks the encoding used for the administrator password. It compares PBKDF2-HMAC-SHA256 output
 * against fixed vectors, then tests the salted text form written by encode and how matches treats
 * hashed, legacy plain and damaged stored values. The text form the tests rely on is
 * pbkdf2-sha256$iterations$salt$key, and isHashed decides which kind of comparison applies. One
 * test opens the program database to read the declared size of the password column.
 */
#include "TestProgramFolder.h"

#include "app/PasswordHash.h"
#include "core/TextRules.h"
#include "db/Database.h"
#include "values/Gbk.h"

#include <QtTest>

// The stored form of the administrator password. Key derivation vectors come from RFC 7914 section 11 and
// from Python's hashlib.pbkdf2_hmac, an implementation independent of ours.
class TestPasswordHash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the expected derived key as hex, and its length sets how many bytes are
    // requested.
    void pbkdf2MatchesReferenceVectors_data();
    void pbkdf2MatchesReferenceVectors();
    void encodedPasswordMatchesOnlyItself();
    void saltIsFreshEachTime();
    void encodedFormFitsThePasswordField();
    void legacyPlainValueIsComparedExactly_data();
    void legacyPlainValueIsComparedExactly();
    void damagedHashedValueMatchesNothing_data();
    void damagedHashedValueMatchesNothing();
};

void TestPasswordHash::pbkdf2MatchesReferenceVectors_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<QByteArray>("expectedHex");

    // The 128 hex characters ask for 64 bytes, which is two SHA-256 output blocks, so derivation
    // past the first block is exercised.
    QTest::newRow("rfc7914 c=1 two blocks")
        << QByteArray("passwd") << QByteArray("salt") << 1
        << QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef3"
                      "17c71b845b1e30bd509112041d3a19783");
    QTest::newRow("rfc7914 c=80000")
        << QByteArray("Password") << QByteArray("NaCl") << 80000
        << QByteArray("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56a1d425a1225833549adb841b51c9b31"
                      "76a272bdebba1d078478f62b397f33c8d");
    // A key longer than the hash block is hashed first.
    QTest::newRow("long key") << QByteArray(100, 'k') << QByteArray("salt") << 2
                              << QByteArray("2c1357648009149f57e4d5544c3435bbca87a6b231300fa3abb2a89b50f56ec3");
    // Non-ASCII text goes in as its UTF-8 bytes, so the vector holds only when callers encode the
    // password the same way.
    QTest::newRow("utf-8 password") << QStringLiteral("口令abc").toUtf8() << QByteArray("0123456789abcdef") << 1000
                                    << QByteArray("92287b467cc7882fed89e0436414f76d01762e808f64bbad99896f161f0a2c73");
}

void TestPasswordHash::pbkdf2MatchesReferenceVectors()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QFETCH(QByteArray, expectedHex);
    // Half the hex length is the key size in bytes: 64 hex characters request 32 bytes.
    const QByteArray key = PasswordHash::pbkdf2Sha256(password, salt, iterations, int(expectedHex.size() / 2));
    QCOMPARE(key.toHex(), expectedHex);
}

void TestPasswordHash::encodedPasswordMatchesOnlyItself()
{
    // The rows below differ from this password by case, by one character fewer or more, or are
    // empty, and none may match.
    const QString stored = PasswordHash::encode(QStringLiteral("Admin2006"), 1000);
    QVERIFY(PasswordHash::isHashed(stored));
    QVERIFY(!stored.contains(QStringLiteral("Admin2006")));
    QVERIFY(PasswordHash::matches(QStringLiteral("Admin2006"), stored));
    QVERIFY(!PasswordHash::matches(QStringLiteral("admin2006"), stored));
    QVERIFY(!PasswordHash::matches(QStringLiteral("Admin200"), stored));
    QVERIFY(!PasswordHash::matches(QStringLiteral("Admin20066"), stored));
    QVERIFY(!PasswordHash::matches(QString(), stored));
    // The stored text itself is no password.
    QVERIFY(!PasswordHash::matches(stored, stored));
}

void TestPasswordHash::saltIsFreshEachTime()
{
    const QString a = PasswordHash::encode(QStringLiteral("abcdef"), 10);
    const QString b = PasswordHash::encode(QStringLiteral("abcdef"), 10);
    // Two encodings of one password with the same count differ, which shows a new salt is drawn on
    // each call; both still verify.
    QVERIFY(a != b);
    QVERIFY(PasswordHash::matches(QStringLiteral("abcdef"), a));
    QVERIFY(PasswordHash::matches(QStringLiteral("abcdef"), b));
}

void TestPasswordHash::encodedFormFitsThePasswordField()
{
    TestProgramFolder folder;
    db::Database db(folder.databasePath());
    // The declared size of 口令 in 口令表 is compared with the GBK byte length, so the bound is
    // measured in the unit the column holds.
    const int size = db.declaredSize(QStringLiteral("口令表"), QStringLiteral("口令"));
    // A long password with the default work factor: the encoding's length does not depend on the password.
    const QString stored = PasswordHash::encode(QString(200, QLatin1Char('x')));
    QVERIFY2(values::gbkSize(stored) <= size,
             qPrintable(QStringLiteral("%1 > %2").arg(values::gbkSize(stored)).arg(size)));
    // The call without a count must use DefaultIterations and write it into the prefix.
    QVERIFY(stored.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(PasswordHash::DefaultIterations)));
}

void TestPasswordHash::legacyPlainValueIsComparedExactly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    QTest::newRow("same") << QStringLiteral("Secret88") << true;
    QTest::newRow("other case") << QStringLiteral("secret88") << false;
    QTest::newRow("prefix") << QStringLiteral("Secret8") << false;
    QTest::newRow("longer") << QStringLiteral("Secret888") << false;
    QTest::newRow("blank added") << QStringLiteral("Secret88 ") << false;
}

void TestPasswordHash::legacyPlainValueIsComparedExactly()
{
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    // Secret88 has no hashed prefix, so matches compares it exactly: a case change, a missing
    // character, an extra character or a trailing blank all fail.
    QVERIFY(!PasswordHash::isHashed(QStringLiteral("Secret88")));
    QCOMPARE(PasswordHash::matches(typed, QStringLiteral("Secret88")), matches);
}

void TestPasswordHash::damagedHashedValueMatchesNothing_data()
{
    QTest::addColumn<QString>("stored");
    const QString good = PasswordHash::encode(QStringLiteral("abcdef"), 10);
    // Splitting on $ gives four fields: prefix, iteration count, salt and key. Each row below
    // spoils one of them.
    const QStringList parts = good.split(QLatin1Char('$'));
    QTest::newRow("missing key") << parts.mid(0, 3).join(QLatin1Char('$'));
    QTest::newRow("zero iterations") << QStringList{parts[0], QStringLiteral("0"), parts[2], parts[3]}.join(
        QLatin1Char('$'));
    // A count of 999999999 must still yield no match.
    QTest::newRow("absurd iterations") << QStringList{parts[0], QStringLiteral("999999999"), parts[2], parts[3]}.join(
        QLatin1Char('$'));
    QTest::newRow("bad base64") << QStringList{parts[0], parts[1], QStringLiteral("@@@"), parts[3]}.join(
        QLatin1Char('$'));
    QTest::newRow("empty salt") << QStringList{parts[0], parts[1], QString(), parts[3]}.join(QLatin1Char('$'));
    QTest::newRow("prefix alone") << QStringLiteral("pbkdf2-sha256$");
}

void TestPasswordHash::damagedHashedValueMatchesNothing()
{
    QFETCH(QString, stored);
    // Every damaged value still counts as hashed, so it is never compared as plain text. The
    // stored-against-itself check would succeed only if that plain comparison were taken.
    QVERIFY(PasswordHash::isHashed(stored));
    QVERIFY(!PasswordHash::matches(QStringLiteral("abcdef"), stored));
    QVERIFY(!PasswordHash::matches(stored, stored));
}

// No widgets are built here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestPasswordHash)
#include "tst_password_hash.moc"
