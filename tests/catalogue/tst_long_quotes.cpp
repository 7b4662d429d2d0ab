// Boxes that quote what the user typed, shown by the program's own dialogs on the platform's 800×600 screen: the
// condition builder's refusal of a value of 2,400 characters, the editor's refusal of an amount and the Word
// import's missing file as the box layer shows them, and the catalogue's "没有满足条件的申请记录" after a long text
// pasted into its year box, which keeps what 年度 holds. Each box lies within the screen with its 确定 button on
// it, whatever the quote holds: Chinese, full-width digits or letters (no place to break between them), Latin
// letters, a mix; the value is quoted by its start, "…" and its end.

#include "TestProgramFolder.h"
#include "catalogue/frmQuery.h"
#include "catalogue/frmVELK.h"
#include "platform/dialogs/QtDialogs.h"
#include "values/Gbk.h"
#include "values/QuotedText.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QFont>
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

// Long values of each kind of character, by name.
QString valueOfKind(const QString& kind)
{
    if (kind == QLatin1String("full-width digits"))
        return QString(2400, QChar(0xFF18)); // ８
    if (kind == QLatin1String("full-width letters"))
        return QString(2400, QChar(0xFF37)); // Ｗ
    if (kind == QLatin1String("Latin letters"))
        return QString(2400, QLatin1Char('W'));
    if (kind == QLatin1String("mixed"))
        return QStringLiteral("Ｗ８W中").repeated(600);
    return longValue();
}

void valueKinds()
{
    QTest::addColumn<QString>("value");
    for (const char* kind : {"Chinese", "full-width digits", "full-width letters", "Latin letters", "mixed"})
        QTest::newRow(kind) << valueOfKind(QString::fromLatin1(kind));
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
        seen->text = box->text().remove(QChar(0x200B)); // the places to break the box put in
        seen->frame = box->frameGeometry();
        QAbstractButton* ok = box->buttons().value(0);
        seen->button = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        seen->room = box->screen()->availableGeometry();
        ok->click();
    });
    timer->start();
}

void checkFits(const SeenBox& seen, const QString& value = longValue())
{
    QVERIFY(seen.shown);
    // The offscreen platform draws no frame: the box leaves room for the one a window manager adds on each side.
    constexpr int FrameRoom = 8;
    QVERIFY2(seen.room.contains(seen.frame) && seen.frame.width() <= seen.room.width() - 2 * FrameRoom,
             qPrintable(QStringLiteral("%1x%2").arg(seen.frame.width()).arg(seen.frame.height())));
    QVERIFY(seen.room.contains(seen.button));
    QVERIFY(seen.frame.contains(seen.button));
    // The value quoted by its start and its end.
    QVERIFY(seen.text.contains(quotedValue(value)));
    if (quotedValue(value) != value)
        QVERIFY(!seen.text.contains(value));
}

} // namespace

class TestLongQuotes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A font of a desktop's size: a quote of 61 Latin letters, which has no place to break, is wider than the
    // screen.
    void initTestCase()
    {
        QFont font = QApplication::font();
        font.setPixelSize(18);
        QApplication::setFont(font);
    }
    void quotedValues_data();
    void quotedValues();
    void builderRefusalFitsTheScreen_data() { valueKinds(); }
    void builderRefusalFitsTheScreen();
    void boxesFitTheScreen_data() { valueKinds(); }
    void boxesFitTheScreen();
    void catalogueWithoutRowsFitsTheScreen_data() { valueKinds(); }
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
    QFETCH(QString, value);
    TestProgramFolder folder;
    QtDialogs dialogs;
    frmQuery w(dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* field = w.findChild<QComboBox*>(QStringLiteral("cboField"));
    field->setCurrentIndex(field->findText(QStringLiteral("投资额1")));
    QVERIFY(field->currentIndex() >= 0);
    w.findChild<QLineEdit*>(QStringLiteral("txtValue"))->setText(value);
    SeenBox seen;
    lookAtNextBox(&seen);
    w.findChild<QPushButton*>(QStringLiteral("cmdAdd"))->click();
    checkFits(seen, value);
    QVERIFY(seen.text.startsWith(QStringLiteral("投资额1的值必须是一个数字，“")));
}

// The editor's refusal of an amount and the Word import's missing file, in their words, through the box layer; and a
// closing list whose text quotes the value.
void TestLongQuotes::boxesFitTheScreen()
{
    QFETCH(QString, value);
    QtDialogs dialogs;
    QWidget parent;
    parent.resize(300, 200);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    for (const QString& text :
         {QStringLiteral("投资额2的值必须是一个数字，“%1”不是数字！").arg(quotedValue(value)),
          QStringLiteral("对不起，文件 '") + quotedValue(value) + QStringLiteral("' 未找到，不能进行转换！")}) {
        SeenBox seen;
        lookAtNextBox(&seen);
        dialogs.critical(&parent, text, QStringLiteral("投资额"));
        checkFits(seen, value);
    }

    bool fits = false;
    QString size;
    QTimer::singleShot(100, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        fits = box->screen()->availableGeometry().contains(box->frameGeometry());
        size = QStringLiteral("%1x%2").arg(box->frameGeometry().width()).arg(box->frameGeometry().height());
        box->close();
    });
    dialogs.listed(&parent,
                   {QStringLiteral("以下内容没有存入：“%1”").arg(quotedValue(value)), QStringLiteral("提示"),
                    Dialogs::Icon::Information, Dialogs::Buttons::Ok, Dialogs::Button::Ok},
                   QStringList{quotedValue(value), value});
    QVERIFY2(fits, qPrintable(size));
}

// A long text pasted into the year box: the box keeps what 年度 holds (10 bytes), so that the box that finds no
// project for it quotes the year kept, and fits the screen.
void TestLongQuotes::catalogueWithoutRowsFitsTheScreen()
{
    QFETCH(QString, value);
    TestProgramFolder folder;
    QtDialogs dialogs;
    frmVELK w(dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* year = w.findChild<QComboBox*>(QStringLiteral("cboYear"));
    QApplication::clipboard()->setText(value.left(19260));
    year->lineEdit()->selectAll();
    year->lineEdit()->paste();
    const QString kept = year->currentText();
    QVERIFY(!kept.isEmpty());
    QVERIFY2(values::gbkSize(kept) <= 10, qPrintable(kept));
    QVERIFY(value.startsWith(kept));
    SeenBox seen;
    lookAtNextBox(&seen);
    w.findChild<QPushButton*>(QStringLiteral("cmdLoad"))->click();
    checkFits(seen, kept);
    QVERIFY(seen.text.startsWith(QStringLiteral("现在数据库中没有满足条件的申请记录")));
}

QTEST_MAIN(TestLongQuotes)
#include "tst_long_quotes.moc"
