// Boxes that quote what the user typed, shown by the program's own dialogs on the platform's 800×600 screen: the
// condition builder's refusal of a value of 2,400 characters and the catalogue's "没有满足条件的申请记录" after a
// year box holding a long text. Each box lies within the screen with its 确定 button on it; the value is quoted
// by its start, "…" and its end.

#include "TestProgramFolder.h"
#include "catalogue/frmQuery.h"
#include "catalogue/frmVELK.h"
#include "platform/dialogs/QtDialogs.h"
#include "values/QuotedText.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

namespace {

// A typed value of 2,400 characters: its start and its end tell it apart.
QString longValue()
{
    return QStringLiteral("开头") + QString(QStringLiteral("很长的值")).repeated(599) + QStringLiteral("结尾");
}

struct SeenBox
{
    bool shown = false;
    QString text;
    QRect frame;
    QRect button; // 确定, on the screen
    QRect room;   // the screen's
};

// Looks at the next message box as soon as it is shown, then presses its 确定.
void lookAtNextBox(SeenBox* seen)
{
    auto* timer = new QTimer(QCoreApplication::instance());
    auto ticks = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, seen, ticks] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box && ++*ticks < 500)
            return;
        timer->stop();
        timer->deleteLater();
        if (!box)
            return;
        seen->shown = true;
        seen->text = box->text();
        seen->frame = box->frameGeometry();
        QAbstractButton* ok = box->buttons().value(0);
        seen->button = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        seen->room = box->screen()->availableGeometry();
        ok->click();
    });
    timer->start();
}

void checkFits(const SeenBox& seen)
{
    QVERIFY(seen.shown);
    QVERIFY2(seen.room.contains(seen.frame),
             qPrintable(QStringLiteral("%1x%2").arg(seen.frame.width()).arg(seen.frame.height())));
    QVERIFY(seen.room.contains(seen.button));
    QVERIFY(seen.frame.contains(seen.button));
    // The value quoted by its start and its end.
    QVERIFY(seen.text.contains(quotedValue(longValue())));
    QVERIFY(!seen.text.contains(longValue()));
}

} // namespace

class TestLongQuotes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quotedValues_data();
    void quotedValues();
    void builderRefusalFitsTheScreen();
    void catalogueWithoutRowsFitsTheScreen();
};

void TestLongQuotes::quotedValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("short") << QStringLiteral("abc") << QStringLiteral("abc");
    QTest::newRow("line breaks") << QStringLiteral("a\r\nb\nc") << QStringLiteral("a b c");
    const QString sixtyOne = QString(QLatin1Char('x')).repeated(61);
    QTest::newRow("just short enough") << sixtyOne << sixtyOne;
    QTest::newRow("long") << QString(QLatin1Char('a')).repeated(40) + QString(QLatin1Char('m')).repeated(100) +
                                 QString(QLatin1Char('z')).repeated(20)
                          << QString(QLatin1Char('a')).repeated(40) + QStringLiteral("…") +
                                 QString(QLatin1Char('z')).repeated(20);
    // A character outside the plane is never cut in two.
    const QString wide = QStringLiteral("😀");
    QTest::newRow("outside the plane") << QString(QLatin1Char('a')).repeated(39) + wide.repeated(40)
                                       << QString(QLatin1Char('a')).repeated(39) + QStringLiteral("…") +
                                              wide.repeated(10);
    // The end's cut falls inside such a character: it is kept whole, or left out whole.
    QTest::newRow("outside the plane at the end's cut")
        << QString(QLatin1Char('a')).repeated(60) + wide + QString(QLatin1Char('z')).repeated(19)
        << QString(QLatin1Char('a')).repeated(40) + QStringLiteral("…") + QString(QLatin1Char('z')).repeated(19);
    // A long file name as the Word import's refusal quotes it: its start, "…" and its end with the file's name.
    const QString folder = QStringLiteral("/home/用户/") + QStringLiteral("很深的文件夹/").repeated(20);
    QTest::newRow("long file name") << folder + QStringLiteral("推荐书.docx")
                                    << folder.left(40) + QStringLiteral("…") +
                                           (folder + QStringLiteral("推荐书.docx")).right(20);
}

void TestLongQuotes::quotedValues()
{
    QFETCH(QString, value);
    QFETCH(QString, quoted);
    QCOMPARE(quotedValue(value), quoted);
}

void TestLongQuotes::builderRefusalFitsTheScreen()
{
    TestProgramFolder folder;
    QtDialogs dialogs;
    frmQuery w(dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* field = w.findChild<QComboBox*>(QStringLiteral("cboField"));
    field->setCurrentIndex(field->findText(QStringLiteral("投资额1")));
    QVERIFY(field->currentIndex() >= 0);
    w.findChild<QLineEdit*>(QStringLiteral("txtValue"))->setText(longValue());
    SeenBox seen;
    lookAtNextBox(&seen);
    w.findChild<QPushButton*>(QStringLiteral("cmdAdd"))->click();
    checkFits(seen);
    QVERIFY(seen.text.startsWith(QStringLiteral("投资额1的值必须是一个数字，“")));
}

void TestLongQuotes::catalogueWithoutRowsFitsTheScreen()
{
    TestProgramFolder folder;
    QtDialogs dialogs;
    frmVELK w(dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.findChild<QComboBox*>(QStringLiteral("cboYear"))->setEditText(longValue());
    SeenBox seen;
    lookAtNextBox(&seen);
    w.findChild<QPushButton*>(QStringLiteral("cmdLoad"))->click();
    checkFits(seen);
    QVERIFY(seen.text.startsWith(QStringLiteral("现在数据库中没有满足条件的申请记录")));
}

QTEST_MAIN(TestLongQuotes)
#include "tst_long_quotes.moc"
