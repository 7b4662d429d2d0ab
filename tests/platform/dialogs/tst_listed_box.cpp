// The box of a list (Dialogs::listed): a thousand entries on a 800×570 and a 1366×728 screen; the box lies on the
// screen, its 复制 and 确定 buttons within it and on the screen, the list scrolls, its text is every entry with no
// control character, and 复制 puts it on the clipboard; rows chosen with the keys are copied with Ctrl+C; a line
// wider than the list scrolls into sight; entries packed as they come are kept as given, in their order.

#include "OffscreenScreen.h"

#include "platform/dialogs/ListedBox.h"
#include "values/QuotedText.h"

#include <QApplication>
#include <QClipboard>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>
#include <QtTest>

namespace {

QStringList thousandEntries()
{
    QStringList entries;
    for (int i = 1; i <= 1000; ++i)
        entries.append(QStringLiteral("七、主要完成人情况表“通讯地址”一栏之后：第%1行\v换行\t制表的内容").arg(i));
    return entries;
}

QRect onScreen(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

} // namespace

class TestListedBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fitsTheScreen_data();
    void fitsTheScreen();
    void wideLineScrolls();
    void packedEntriesKeptInOrder();
};

void TestListedBox::fitsTheScreen_data()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("800x570") << QStringLiteral("800x570");
    QTest::newRow("1366x728") << QStringLiteral("1366x728");
}

void TestListedBox::fitsTheScreen()
{
    QFETCH(QString, screen);
    QScreen* s = screenNamed(screen);
    QVERIFY(s);
    QWidget parent;
    parent.setGeometry(QRect(s->availableGeometry().topLeft() + QPoint(20, 20), QSize(300, 200)));
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    ListedBox box(
        &parent, QStringLiteral("文件转换：Word-->数据库"),
        QStringLiteral("祝贺你，转换工作顺利完成 ！\n\n项目编号：202399036\n\n以下内容没有存入，请在项目中补填："),
        thousandEntries(), QMessageBox::Information);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    const QRect room = s->availableGeometry();
    QVERIFY2(room.contains(box.frameGeometry()),
             qPrintable(QStringLiteral("%1x%2").arg(box.width()).arg(box.height())));
    for (const QPushButton* b : {box.copyButton(), box.okButton()}) {
        QVERIFY(b->isVisible());
        QVERIFY2(room.contains(onScreen(b)), qPrintable(b->text()));
        QVERIFY(box.rect().contains(QRect(b->mapTo(&box, QPoint(0, 0)), b->size())));
    }
    QVERIFY(box.list()->verticalScrollBar()->maximum() > 0); // the list scrolls

    const QString text = box.lines().text();
    QCOMPARE(text.split(QLatin1Char('\n')).size(), 1000);
    for (const QChar c : text)
        QVERIFY2(c == QLatin1Char('\n') || c.category() != QChar::Other_Control,
                 qPrintable(QString::number(c.unicode())));
    QVERIFY(text.contains(QStringLiteral("第1000行 换行 制表的内容")));
    QCOMPARE(box.list()->editTriggers(), QAbstractItemView::NoEditTriggers); // read, not changed

    // The keys: End scrolls to the last line; Home, Shift+Down twice and Ctrl+C copy the first three lines;
    // Ctrl+A and Ctrl+C the whole list.
    box.list()->setFocus();
    QTest::keyClick(box.list(), Qt::Key_End);
    QCOMPARE(box.list()->verticalScrollBar()->value(), box.list()->verticalScrollBar()->maximum());
    QTest::keyClick(box.list(), Qt::Key_Home);
    QTest::keyClick(box.list(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(box.list(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keySequence(box.list(), QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), text.split(QLatin1Char('\n')).mid(0, 3).join(QLatin1Char('\n')));
    QTest::keySequence(box.list(), QKeySequence::SelectAll);
    QTest::keySequence(box.list(), QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), text);

    QApplication::clipboard()->clear();
    box.copyButton()->click();
    QCOMPARE(QApplication::clipboard()->text(), text);
    box.okButton()->click();
    QCOMPARE(box.result(), int(QDialog::Accepted));
}

// A line far wider than the list: the list scrolls across to it, and the row is as wide as its text.
void TestListedBox::wideLineScrolls()
{
    QStringList entries{QStringLiteral("短的一行")};
    entries.append(QString(300, QChar(0xFF10))); // full-width digits, no place to break
    entries.append(QStringLiteral("另一行"));
    ListedBox box(nullptr, QStringLiteral("标题"), QStringLiteral("以下内容："), entries);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(box.list()->horizontalScrollBar()->maximum() > 0);
    const int wide = box.list()->fontMetrics().horizontalAdvance(entries.at(1));
    QVERIFY2(box.list()->visualRect(box.lines().index(1)).width() >= wide,
             qPrintable(QString::number(box.list()->visualRect(box.lines().index(1)).width())));
    QCOMPARE(box.lines().rowCount(), 3);
    QCOMPARE(box.lines().line(1), entries.at(1));
}

// Entries packed as they come, in two lists joined, across the packing texts' bounds (one entry longer than a
// whole text, empty ones, breaks and controls): every entry kept as given and in its place, and the box's lines are
// the entries each made one line.
void TestListedBox::packedEntriesKeptInOrder()
{
    QStringList given;
    for (int i = 0; i < 3000; ++i) {
        QString entry = QStringLiteral("编号 %1：项目的“完成时间”“199%2年”只有年月").arg(i).arg(i % 10);
        if (i % 7 == 0)
            entry += QStringLiteral("\r\n第二行\t制表");
        if (i % 11 == 0)
            entry.clear();
        if (i == 1500)
            entry = QString(40000, QChar(0x4E00)) + QStringLiteral("\v尾");
        given.append(entry);
    }
    ListedEntries first;
    ListedEntries second;
    for (int i = 0; i < given.size(); ++i)
        (i < 1000 ? first : second).append(given.at(i));
    first.append(QStringLiteral("再加一行"));
    given.insert(1000, QStringLiteral("再加一行"));
    first.append(std::move(second));
    QCOMPARE(second.size(), 0);
    QCOMPARE(first.size(), given.size());
    QCOMPARE(first.toList(), given);
    QCOMPARE(ListedEntries(given).toList(), given);

    ListedLines lines(std::move(first));
    QCOMPARE(lines.rowCount(), int(given.size()));
    QStringList expected;
    for (int row = 0; row < lines.rowCount(); ++row) {
        expected.append(listedLine(given.at(row)));
        QCOMPARE(lines.line(row), expected.last());
        QCOMPARE(lines.data(lines.index(row)).toString(), expected.last());
    }
    QCOMPARE(lines.line(1009), QStringLiteral("编号 1008：项目的“完成时间”“1998年”只有年月 第二行 制表"));
    QCOMPARE(lines.text(), expected.join(QLatin1Char('\n')));
    QCOMPARE(lines.text({2, 0, 1001}), QStringList({expected.at(0), expected.at(2), expected.at(1001)}).join(u'\n'));
}

int main(int argc, char** argv)
{
    useOffscreenScreens({QSize(800, 570), QSize(1366, 728)});
    QApplication app(argc, argv);
    TestListedBox test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_listed_box.moc"
