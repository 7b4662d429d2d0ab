/*
 * Checks the fixed-size font record against bytes laid out by hand: decoding, encoding back to the
 * very same bytes, refusing input with another signature or too few bytes, and cutting a name too
 * long for its 20-byte field. The write tests work on files in a throwaway program folder. Bytes
 * after the record survive a write, and a file shorter than a record is replaced. A write that
 * runs out of room in a size-limited child process leaves the old file and no extra file. A
 * missing config folder makes write fail without a message and without creating anything.
 */
#include "ChildProcess.h"
#include "TestProgramFolder.h"

#include "reference/FontSettingsFile.h"

#include <QFile>
#include <QtTest>

namespace {

// A record laid out by hand: "VELKFONT", 宋体 in GBK padded with blanks, 12.0, underline off, bold on,
// italic off, strikethrough on.
QByteArray handMadeRecord()
{
    // Forty bytes, matching RecordSize: an 8-byte signature, a 20-byte name field from offset 8, a
    // 4-byte float in little-endian order at offset 28, then four 2-byte flags at offsets 32, 34,
    // 36 and 38, where ffff is on and 0000 is off.
    return QByteArray::fromHex("56454c4b464f4e54" // VELKFONT
                               "cbcecce5"
                               "20202020202020202020202020202020" // 宋体 + 16 blanks
                               "00004041"                         // 12.0f
                               "0000"
                               "ffff"
                               "0000"
                               "ffff"); // flags
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // Empty when the file cannot be opened, so a missing file compares as empty instead of failing
    // here.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failing QVERIFY returns only from this helper; QtTest records the failure, but the calling
    // test goes on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

class TestFontSettingsFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodesHandMadeRecord();
    void encodesTheSameBytes();
    void refusesOtherFiles_data();
    void refusesOtherFiles();
    void nameCutAtCharacterBoundary_data();
    void nameCutAtCharacterBoundary();
    void writeKeepsBytesAfterRecord();
    void writeReplacesShortFile();
    void fullDiskKeepsTheOldFile();
    void writeNeedsConfigFolder();
};

void TestFontSettingsFile::decodesHandMadeRecord()
{
    QCOMPARE(handMadeRecord().size(), FontSettingsFile::RecordSize);
    const auto r = FontSettingsFile::decode(handMadeRecord());
    QVERIFY(r);
    QCOMPARE(r->name, QStringLiteral("宋体"));
    QCOMPARE(r->size, 12.0f);
    QVERIFY(!r->underline);
    QVERIFY(r->bold);
    QVERIFY(!r->italic);
    QVERIFY(r->strikeOut);

    // Leading blanks of the name field are removed as well.
    QByteArray shifted = handMadeRecord();
    // replace(8, 20, …) swaps out the whole name field; a replacement of another length would
    // shift every field after it.
    shifted.replace(8, 20, QByteArray("  Arial             "));
    QCOMPARE(FontSettingsFile::decode(shifted)->name, QStringLiteral("Arial"));
}

void TestFontSettingsFile::encodesTheSameBytes()
{
    FontSettingsFile::Record r;
    r.name = QStringLiteral("宋体");
    r.size = 12.0f;
    r.bold = true;
    r.strikeOut = true;
    // Only name, size, bold and strikeOut are set, so this match also depends on underline and
    // italic being off by default in Record.
    QCOMPARE(FontSettingsFile::encode(r).toHex(), handMadeRecord().toHex());
}

void TestFontSettingsFile::refusesOtherFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray oneByte = handMadeRecord();
    // Offset 4 lies inside the 8-byte signature, so the signature check is the only thing that can
    // refuse this record.
    oneByte[4] = 'f';
    QTest::newRow("signature differs in one byte") << oneByte;
    // 39 bytes is one short of RecordSize.
    QTest::newRow("shorter than a record") << handMadeRecord().left(39);
    QTest::newRow("empty") << QByteArray();
}

void TestFontSettingsFile::refusesOtherFiles()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!FontSettingsFile::decode(bytes));
}

void TestFontSettingsFile::nameCutAtCharacterBoundary_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("field"); // the 20 bytes at offset 8
    // An ASCII name is cut at exactly 20 bytes and gets no padding.
    QTest::newRow("ascii cut at 20") << QStringLiteral("Noto Sans CJK SC Regular")
                                     << QByteArray("Noto Sans CJK SC Reg");
    // 1 + 2 * 9 = 19 bytes; the tenth character would need bytes 20 and 21.
    QTest::newRow("odd boundary") << QStringLiteral("a") + QString(10, QChar(0x5B8B))
                                  << QByteArray("a") + QByteArray::fromHex("cbce").repeated(9) + ' ';
    // Ten two-byte characters fill the field exactly, leaving no room for a blank.
    QTest::newRow("exactly 20") << QString(10, QChar(0x5B8B)) << QByteArray::fromHex("cbce").repeated(10);
    // A character with no GBK form is written as '?': 3 bytes, then 17 blanks to reach 20.
    QTest::newRow("no GBK form") << QStringLiteral("x\U0001F600y") << QByteArray("x?y") + QByteArray(17, ' ');
}

void TestFontSettingsFile::nameCutAtCharacterBoundary()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, field);
    FontSettingsFile::Record r;
    r.name = name;
    r.size = 9.0f;
    const QByteArray bytes = FontSettingsFile::encode(r);
    QCOMPARE(bytes.size(), FontSettingsFile::RecordSize);
    QCOMPARE(bytes.mid(8, 20).toHex(), field.toHex());
    QCOMPARE(bytes.mid(28, 4).toHex(), QByteArray("00001041")); // 9.0f: the fields after the name keep their place
}

void TestFontSettingsFile::writeKeepsBytesAfterRecord()
{
    TestProgramFolder folder(false);
    const QString path = FontSettingsFile::pathIn(folder.path());
    // Forty filler bytes sit where the record goes, followed by a tail; write must overwrite only
    // the first RecordSize bytes.
    QByteArray old(40, 'x');
    old += "TAIL";
    writeAll(path, old);
    FontSettingsFile::Record r;
    r.name = QStringLiteral("宋体");
    r.size = 12.0f;
    r.bold = true;
    r.strikeOut = true;
    QVERIFY(FontSettingsFile::write(path, r));
    // The filler is replaced in full even though it never held a valid signature.
    QCOMPARE(readAll(path).toHex(), (handMadeRecord() + "TAIL").toHex());
}

void TestFontSettingsFile::writeReplacesShortFile()
{
    TestProgramFolder folder(false);
    const QString path = FontSettingsFile::pathIn(folder.path());
    // Only the 8-byte signature, shorter than a record, so there is no tail to keep and the file
    // ends up exactly one record long.
    writeAll(path, QByteArray("VELKFONT"));
    FontSettingsFile::Record r;
    r.name = QStringLiteral("宋体");
    r.size = 12.0f;
    r.bold = true;
    r.strikeOut = true;
    QVERIFY(FontSettingsFile::write(path, r));
    QCOMPARE(readAll(path).toHex(), handMadeRecord().toHex());
    QCOMPARE(FontSettingsFile::read(path)->name, QStringLiteral("宋体"));
}

void TestFontSettingsFile::fullDiskKeepsTheOldFile()
{
    TestProgramFolder folder(false);
    const QString path = FontSettingsFile::pathIn(folder.path());
    // The 16 KiB tail makes the new copy larger than the 8 KiB limit set below.
    QByteArray old = handMadeRecord() + QByteArray(16 * 1024, 't');
    writeAll(path, old);
    FontSettingsFile::Record r;
    r.name = QStringLiteral("黑体");
    r.size = 9.0f;
    // The disk fills up while the tail after the record is copied into the new file.
    const ChildResult result =
        runUnderSizeLimit(8 * 1024, [&](QString* error) { return FontSettingsFile::write(path, r, error); });
    QVERIFY(result.ran);
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(QDir::toNativeSeparators(path)), qPrintable(result.error));
    QVERIFY2(result.error.contains(QStringLiteral("文件超过了允许的大小")), qPrintable(result.error));
    // The original bytes, tail included, are unchanged after the failed write.
    QCOMPARE(readAll(path).toHex(), old.toHex());
    // Only the font file remains in its folder, hidden files counted, so no partial copy is left
    // behind.
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(path).fileName()});
}

void TestFontSettingsFile::writeNeedsConfigFolder()
{
    TestProgramFolder folder(false);
    // Removing config means the font file's parent folder does not exist.
    QVERIFY(QDir(folder.filePath(QStringLiteral("config"))).removeRecursively());
    const QString path = FontSettingsFile::pathIn(folder.path());
    QString error;
    QVERIFY(!FontSettingsFile::write(path, FontSettingsFile::Record{}, &error));
    QVERIFY(error.isEmpty()); // nothing to report: the preference is simply not kept
    QVERIFY(!QFile::exists(path));
    // write does not create the missing folder on its way.
    QVERIFY(!QDir(folder.filePath(QStringLiteral("config"))).exists());
}

QTEST_MAIN(TestFontSettingsFile)
#include "tst_font_settings_file.moc"
