#include "values/Gbk.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QtTest>

// The GBK decoding gives the codec's own text for any bytes: the characters it looks up pair by pair, and
// everything else (bytes that are no character, a lead byte at the end, 0x80 and 0xFF) as the codec reads it.
class TestGbkDecode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void asTheCodecReadsIt_data();
    void asTheCodecReadsIt();
    void everyPairAsTheCodecReadsIt();
    void randomBytesAsTheCodecReadsThem();

private:
    static QString codec(const QByteArray& bytes)
    {
        QStringDecoder decoder("GBK");
        return decoder.decode(bytes);
    }
};

void TestGbkDecode::initTestCase()
{
    if (!QStringDecoder("GBK").isValid())
        QSKIP("this Qt has no GBK codec to compare with");
}

void TestGbkDecode::asTheCodecReadsIt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QStringEncoder gbk("GBK");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("ascii") << QByteArray("SBH 981234\r\n");
    QTest::newRow("chinese") << QByteArray(
        gbk.encode(QStringLiteral("这是一段旧系统的长文本，用来占据备注文件中的空间。")));
    QTest::newRow("mixed") << QByteArray(gbk.encode(QStringLiteral("1998年5月3日 项目A（一）①")));
    QTest::newRow("lone lead byte at the end") << QByteArray("\xD6\xD0\xB9");
    QTest::newRow("lead byte before a line feed") << QByteArray("\xD6\n\xD0\xB9\xFA");
    QTest::newRow("trail byte 0x7F") << QByteArray("\xD6\x7F\xD6\xD0");
    QTest::newRow("byte 0x80") << QByteArray("a\x80"
                                             "b\xD6\xD0");
    QTest::newRow("byte 0xFF") << QByteArray("\xD6\xD0\xFF");
    QTest::newRow("unassigned pair") << QByteArray("\xA2\xA0\xD6\xD0");
    QTest::newRow("user-defined area") << QByteArray("\xAA\xA1\xF8\xFE");
    QTest::newRow("nul and control bytes") << QByteArray("\x00\x1A\xD6\xD0\x1F", 5);
}

void TestGbkDecode::asTheCodecReadsIt()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(values::fromGbk(bytes), codec(bytes));
}

void TestGbkDecode::everyPairAsTheCodecReadsIt()
{
    QByteArray all;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const char pair[2] = {char(lead), char(trail)};
            const QByteArray bytes(pair, 2);
            QCOMPARE(values::fromGbk(bytes), codec(bytes));
            if (codec(bytes).size() == 1 && codec(bytes) != QString(QChar(0xFFFD)))
                all += bytes;
        }
    }
    // Every character in one text, with ASCII between them.
    all.replace(QByteArray("\xB0\xA1"), QByteArray("\xB0\xA1xy"));
    QCOMPARE(values::fromGbk(all), codec(all));
}

void TestGbkDecode::randomBytesAsTheCodecReadsThem()
{
    QRandomGenerator random(20261215);
    for (int i = 0; i < 20000; ++i) {
        QByteArray bytes(random.bounded(1, 24), Qt::Uninitialized);
        for (char& b : bytes) {
            // Mostly lead and trail bytes, so that most texts are decoded pair by pair.
            const quint32 r = random.bounded(10);
            b = char(r < 7 ? random.bounded(0x81, 0xFF) : random.bounded(0, 0x100));
        }
        QCOMPARE(values::fromGbk(bytes), codec(bytes));
    }
}

QTEST_GUILESS_MAIN(TestGbkDecode)
#include "tst_gbk_decode.moc"
