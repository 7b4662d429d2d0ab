/*
 * Tests that lazylib::load binds a list of named symbols from a shared library all or nothing. On
 * success it returns an empty string and fills every pointer. If the file or any symbol is
 * missing, it returns a message naming the file and leaves every pointer null.
 */
#include "platform/lazylib/LazyLibrary.h"

#include <QtTest>

class TestLazyLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bindsEveryFunction();
    void refusesAWholeLibraryThatLacksOne_data();
    void refusesAWholeLibraryThatLacksOne();
};

namespace {

// The compression library that Qt itself comes with.
const char ZlibFile[] = "libz.so.1";
using VersionFunction = const char* (*)();

} // namespace

void TestLazyLibrary::bindsEveryFunction()
{
    VersionFunction version = nullptr;
    unsigned long (*compileFlags)() = nullptr;
    // The bound pointers start null, so the later checks show that load filled them.
    const QString failure = lazylib::load(
        ZlibFile, {lazylib::bind("zlibVersion", version), lazylib::bind("zlibCompileFlags", compileFlags)});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(version && compileFlags);
    // Calling through the pointer shows it reaches the real function; the test expects a version
    // string beginning with '1'.
    QVERIFY(QByteArray(version()).startsWith('1'));
}

void TestLazyLibrary::refusesAWholeLibraryThatLacksOne_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("function");
    // In this row the file is missing, so even zlibVersion cannot bind.
    QTest::newRow("no such library") << QByteArray("libvelk-no-such-library.so.9") << QByteArray("zlibVersion");
    // In this row the file exists and zlibVersion is real, so only the second symbol fails.
    QTest::newRow("no such function") << QByteArray(ZlibFile) << QByteArray("velk_no_such_function");
}

void TestLazyLibrary::refusesAWholeLibraryThatLacksOne()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, function);
    VersionFunction version = nullptr;
    VersionFunction other = nullptr;
    const QString failure = lazylib::load(
        file.constData(), {lazylib::bind("zlibVersion", version), lazylib::bind(function.constData(), other)});
    QVERIFY2(failure.contains(QString::fromLatin1(file)), qPrintable(failure));
    QVERIFY2(failure.contains(QStringLiteral("请重新安装本程序")), qPrintable(failure));
    // Nothing was handed out: the library is refused as a whole.
    QVERIFY(!version);
    QVERIFY(!other);
}

QTEST_MAIN(TestLazyLibrary)
#include "tst_lazy_library.moc"
