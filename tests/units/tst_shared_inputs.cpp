// The three input widgets shared by the unit and contributor windows.
#include "TestProgramFolder.h"
#include "UnitsTestKit.h"
#include "core/MyGlobal.h"
#include "units/LeaveCheckGuard.h"
#include "units/LimitedLineEdit.h"
#include "units/LimitedPlainTextEdit.h"
#include "units/YearMonthEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// Checks the date, text and focus-guard widgets used by the unit and contributor windows, driving
// them the way a user does. YearMonthEdit shows only year and month but holds a full date, keeps
// the raw stored value until the user edits it, and tells user edits apart from code edits.
// LimitedLineEdit and LimitedPlainTextEdit refuse or cut typed and pasted text to a limit in
// characters, bytes or field bytes, and keep the standard undo and redo working after a shortened
// paste. LeaveCheckGuard checks an input's byte length when focus leaves it, shows a warning
// through the Dialogs interface and pulls focus back, except for a registered way-out button.
// Tests that need real focus movement build a FocusWindow and wait for it to become active before
// sending keys or focus changes.
class TestSharedInputs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before every test function, so each test starts from the same too-long
    // message text whatever an earlier test left in the global.
    void init() { MyGlobal::MsgInputTooLong = MyGlobal::InputTooLongText; }

    void yearMonthKeepsTheDayAcrossMonths();
    void yearMonthCodeChangesAreNotUserChanges();
    void yearMonthRefusesDatesOutsideItsRange();
    void yearMonthStoredValue_data();
    void yearMonthStoredValue();
    void yearMonthCalendarDayReplacesTheHeldDay();

    void limitedTyping_data();
    void limitedTyping();
    void limitedKeepsTextSetByCode();
    void limitedPasteIsCutToFit_data();
    void limitedPasteIsCutToFit();
    void limitedTypedDigitsOnly();
    void limitedUndoAfterAChangedPaste_data();
    void limitedUndoAfterAChangedPaste();
    void limitedMenuUndoesAChangedPaste();
    void limitedPlainTextPasteIsCutToFit_data();
    void limitedPlainTextPasteIsCutToFit();
    void limitedToTheFieldsBytes_data();
    void limitedToTheFieldsBytes();

    void guardShowsBoxAndTakesFocusBack();
    void guardPassingCheckLetsFocusGo();
    void guardDoesNotLoopBetweenTwoFailingInputs();
    void guardChecksEditableComboText();
    void guardIgnoresFocusLostToAnotherWindow();
    void guardLetsAWayOutTakeTheFocus_data();
    void guardLetsAWayOutTakeTheFocus();
};

// One window with inputs, shown and active so that focus moves as it does for a user.
struct FocusWindow
{
    // The top-level widget that owns the layout and, through it, every input added to the window.
    QWidget window;
    // Constructed with the window as parent, so the layout is installed on the window and deleted
    // with it.
    QVBoxLayout* layout = new QVBoxLayout(&window);

    // Adding to the layout reparents the widget to the window, which then deletes it; the same
    // typed pointer is handed back so a test can keep using the concrete class.
    template <class W> W* add(W* w)
    {
        layout->addWidget(w);
        return w;
    }
    // Focus events and key clicks only reach widgets in the active window, so a test must check
    // this result before it moves focus or types.
    bool show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

void TestSharedInputs::yearMonthKeepsTheDayAcrossMonths()
{
    FocusWindow w;
    auto* e = w.add(new YearMonthEdit);
    QVERIFY(w.show());
    // setFullDate returns whether the date was accepted, and the text shows only the year and
    // month part of the held date.
    QVERIFY(e->setFullDate(QDate(2005, 1, 31)));
    QCOMPARE(e->text(), QStringLiteral("2005-01"));

    QSignalSpy spy(e, &YearMonthEdit::userChanged);
    e->setFocus();
    e->setCurrentSection(QDateTimeEdit::MonthSection);
    QTest::keyClick(e, Qt::Key_Up);
    // 2005 is not a leap year, so 31 February is clamped to the 28th while the held day stays 31.
    QCOMPARE(e->fullDate(), QDate(2005, 2, 28));
    QTest::keyClick(e, Qt::Key_Up);
    // One more month up reaches March, which has 31 days, so the held day comes back in full.
    QCOMPARE(e->fullDate(), QDate(2005, 3, 31));
    QVERIFY(e->isUserChanged());
    // Each arrow click is a user edit and emits userChanged once, giving two signals for two
    // clicks.
    QCOMPARE(spy.count(), 2);

    e->setCurrentSection(QDateTimeEdit::YearSection);
    QTest::keyClick(e, Qt::Key_Down);
    // Stepping the year keeps month and day: 2005-03-31 becomes 2004-03-31.
    QCOMPARE(e->fullDate(), QDate(2004, 3, 31));
}

void TestSharedInputs::yearMonthCodeChangesAreNotUserChanges()
{
    YearMonthEdit e;
    QSignalSpy spy(&e, &YearMonthEdit::userChanged);
    // Dates set through code move the date and clamp the day just as key presses do, but they must
    // leave the user-change flag and signal untouched.
    e.setFullDate(QDate(2004, 2, 29));
    e.setYear(2003); // no 29 February: the last day, and the held day comes back in a leap year
    QCOMPARE(e.fullDate(), QDate(2003, 2, 28));
    e.setYear(2008);
    QCOMPARE(e.fullDate(), QDate(2008, 2, 29));
    QVERIFY(!e.isUserChanged());
    QCOMPARE(spy.count(), 0);
}

void TestSharedInputs::yearMonthRefusesDatesOutsideItsRange()
{
    YearMonthEdit e;
    // The lower bound of 1980 makes a 1975 date fall outside the range for both setFullDate and
    // loadStored.
    e.setDateRange(QDate(1980, 1, 1), QDate(9999, 12, 31));
    QVERIFY(e.setFullDate(QDate(2002, 3, 12)));
    // A refused date returns false and the earlier 2002-03-12 stays in the picker.
    QVERIFY(!e.setFullDate(QDate(1975, 6, 1)));
    QCOMPARE(e.fullDate(), QDate(2002, 3, 12));
    QVERIFY(!e.loadStored(QStringLiteral("1975-06-01")));
    QCOMPARE(e.fullDate(), QDate(2002, 3, 12));
    // loadStored keeps the stored value even when it cannot be shown, so an untouched record
    // writes back exactly what it read.
    QCOMPARE(e.valueToStore(), QVariant(QStringLiteral("1975-06-01")));
}

void TestSharedInputs::yearMonthStoredValue_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QVariant>("untouched");
    QTest::addColumn<QString>("afterUserChange");

    // The picker is set to this date before loading, so rows whose stored value cannot be shown
    // expect it to stay.
    const QDate before(2002, 3, 12);
    // Stored values use a two-digit year; 05-03-12 is read as 12 March 2005 and written back
    // unchanged while untouched.
    QTest::newRow("child form") << QVariant(QStringLiteral("05-03-12")) << true << QDate(2005, 3, 12)
                                << QVariant(QStringLiteral("05-03-12")) << QStringLiteral("05-04-12");
    // A four-digit year is also readable, but once the user edits, the value is rewritten in the
    // two-digit yy-MM-dd form.
    QTest::newRow("imported four-digit form kept as it is")
        << QVariant(QStringLiteral("2005-03-12")) << true << QDate(2005, 3, 12)
        << QVariant(QStringLiteral("2005-03-12")) << QStringLiteral("05-04-12");
    // Text that is not a date is not shown, yet is kept for storing; after a user edit the stored
    // value comes from the picker's 2002 date.
    QTest::newRow("unreadable text kept") << QVariant(QStringLiteral("三月份")) << false << before
                                          << QVariant(QStringLiteral("三月份")) << QStringLiteral("02-04-12");
    // A null stored value must also come back null, not as an empty string.
    QTest::newRow("Null kept") << QVariant() << false << before << QVariant() << QStringLiteral("02-04-12");
}

void TestSharedInputs::yearMonthStoredValue()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, shown);
    QFETCH(QDate, date);
    QFETCH(QVariant, untouched);
    QFETCH(QString, afterUserChange);

    FocusWindow w;
    auto* e = w.add(new YearMonthEdit);
    QVERIFY(w.show());
    e->setFullDate(QDate(2002, 3, 12));
    QCOMPARE(e->loadStored(stored), shown);
    QCOMPARE(e->fullDate(), date);
    QCOMPARE(e->valueToStore(), untouched);
    // Checks nullness on its own, so a null stored value that returns as an empty-string variant
    // is caught.
    QCOMPARE(e->valueToStore().isNull(), untouched.isNull());

    e->setFocus();
    e->setCurrentSection(QDateTimeEdit::MonthSection);
    QTest::keyClick(e, Qt::Key_Up);
    // One month up on 12 March gives 12 April, so the stored text becomes the picker's date in
    // yy-MM-dd form.
    QCOMPARE(e->valueToStore().toString(), afterUserChange);

    // A new record: the picker's date is what gets stored.
    e->loadStored(stored);
    // After forgetStored, valueToStore no longer returns the loaded value but the picker's current
    // date, formatted as yy-MM-dd.
    e->forgetStored();
    QCOMPARE(e->valueToStore().toString(), QDate(e->fullDate()).toString(QStringLiteral("yy-MM-dd")));
}

void TestSharedInputs::yearMonthCalendarDayReplacesTheHeldDay()
{
    YearMonthEdit e;
    e.setFullDate(QDate(2005, 3, 12));
    e.setDate(QDate(2005, 3, 20)); // what the calendar popup does when a day is picked
    QCOMPARE(e.fullDate(), QDate(2005, 3, 20));
    // The calendar popup goes through setDate, which counts as a user change and replaces the held
    // day, unlike the code paths above.
    QVERIFY(e.isUserChanged());
}

void TestSharedInputs::limitedTyping_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("bytes");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");

    // In character units each typed key counts one, so only the first four of six letters get in.
    QTest::newRow("characters") << 4 << false << QStringLiteral("abcdef") << QStringLiteral("abcd");
    QTest::newRow("chinese characters count one each")
        << 4 << false << QStringLiteral("一二三四五") << QStringLiteral("一二三四");
    // In byte units a Chinese character counts two bytes, so five of them fill a limit of ten.
    QTest::newRow("bytes: five chinese fill ten")
        << 10 << true << QStringLiteral("一二三四五六") << QStringLiteral("一二三四五");
    // abc takes 3 bytes and 一二三 six more, making 9; 四 would make 11 and is refused, while the
    // one-byte x still fits at 10.
    QTest::newRow("bytes: a chinese character that would pass the limit is refused")
        << 10 << true << QStringLiteral("abc一二三四x") << QStringLiteral("abc一二三x");
    // A limit of 0 turns limiting off.
    QTest::newRow("no limit") << 0 << false << QStringLiteral("abcdef") << QStringLiteral("abcdef");
}

void TestSharedInputs::limitedTyping()
{
    QFETCH(int, limit);
    QFETCH(bool, bytes);
    QFETCH(QString, typed);
    QFETCH(QString, result);

    FocusWindow w;
    auto* e =
        w.add(new LimitedLineEdit(limit, bytes ? LimitedLineEdit::Unit::Bytes : LimitedLineEdit::Unit::Characters));
    QVERIFY(w.show());
    e->setFocus();
    // typeText comes from the test kit and sends the string to the widget key by key, so each
    // character passes the limit check on its own.
    typeText(e, typed);
    QCOMPARE(e->text(), result);
}

void TestSharedInputs::limitedKeepsTextSetByCode()
{
    FocusWindow w;
    auto* e = w.add(new LimitedLineEdit(4, LimitedLineEdit::Unit::Characters));
    QVERIFY(w.show());
    // Text set by code is kept in full even past the limit of four characters, so stored data
    // longer than the limit is not cut on load.
    e->setText(QStringLiteral("abcdefgh"));
    QCOMPARE(e->text(), QStringLiteral("abcdefgh"));

    e->setFocus();
    e->end(false);
    // At eight characters against a limit of four, every typed character would make the text
    // longer and is refused.
    typeText(e, QStringLiteral("xy")); // cannot grow
    QCOMPARE(e->text(), QStringLiteral("abcdefgh"));
    QTest::keyClick(e, Qt::Key_Backspace); // can shrink
    QCOMPARE(e->text(), QStringLiteral("abcdefg"));
    // Typing over a full selection replaces it, and the new text is held to the limit of four.
    e->selectAll();
    typeText(e, QStringLiteral("12345"));
    QCOMPARE(e->text(), QStringLiteral("1234"));
}

void TestSharedInputs::limitedPasteIsCutToFit_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("result");

    // With a 10-byte limit, ab uses 2 bytes, leaving room for four Chinese characters at two bytes
    // each.
    QTest::newRow("at the end") << QStringLiteral("ab") << 2 << QStringLiteral("一二三四五六")
                                << QStringLiteral("ab一二三四");
    // ab and cdefgh already use 8 bytes, so only XY fits at the cursor and Z is dropped.
    QTest::newRow("in the middle") << QStringLiteral("abcdefgh") << 2 << QStringLiteral("XYZ")
                                   << QStringLiteral("abXYcdefgh");
    // Ten one-byte characters fill the limit, so the paste adds nothing and the text stays as it
    // was.
    QTest::newRow("full box takes nothing")
        << QStringLiteral("abcdefghij") << 3 << QStringLiteral("X") << QStringLiteral("abcdefghij");
    // Invisible characters are stored as "?", one byte each: the name shows as 张三丰 but cannot hold 3,000 of them.
    QTest::newRow("zero-width spaces count")
        << QString() << 0 << QStringLiteral("张三") + QString(3000, QChar(0x200B)) + QStringLiteral("丰")
        << QStringLiteral("张三") + QString(6, QChar(0x200B));
    // ab uses 2 bytes, and each byte-order mark counts one, so 8 of the 20 fit.
    QTest::newRow("byte order marks count")
        << QStringLiteral("ab") << 2 << QString(20, QChar(0xFEFF)) << QStringLiteral("ab") + QString(8, QChar(0xFEFF));
    // The cursor sits between a and b, which use 2 bytes together, so 4 of the 40,000 pasted
    // characters fit between them.
    QTest::newRow("40,000 characters") << QStringLiteral("ab") << 1 << QString(40000, QChar(0x5730))
                                       << QStringLiteral("a地地地地b");
}

void TestSharedInputs::limitedPasteIsCutToFit()
{
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, pasted);
    QFETCH(QString, result);

    // Pasting through paste() needs no shown window or focus, so this test runs on a bare widget.
    LimitedLineEdit e(10, LimitedLineEdit::Unit::Bytes);
    e.setText(before);
    e.setCursorPosition(cursor);
    QApplication::clipboard()->setText(pasted);
    e.paste();
    QCOMPARE(e.text(), result);
}

void TestSharedInputs::limitedTypedDigitsOnly()
{
    FocusWindow w;
    auto* e = w.add(new LimitedLineEdit(6, LimitedLineEdit::Unit::Characters));
    // With typed digits only, typed non-digit keys are dropped rather than ending the input.
    e->setTypedDigitsOnly(true);
    QVERIFY(w.show());
    e->setFocus();
    // Only the digits 1234567 get through, and the limit of six drops the 7.
    typeText(e, QStringLiteral("1a2-b3 4567"));
    QCOMPARE(e->text(), QStringLiteral("123456"));
    QTest::keyClick(e, Qt::Key_Backspace);
    QCOMPARE(e->text(), QStringLiteral("12345"));
    e->clear();
    // A paste keeps its digits only, as typing does; one without any digit is refused.
    QApplication::clipboard()->setText(QStringLiteral("ab"));
    e->paste();
    QCOMPARE(e->text(), QString());
    QApplication::clipboard()->setText(QStringLiteral("甲乙丙丁"));
    e->paste();
    QCOMPARE(e->text(), QString());
    // Only ASCII digits are kept from a paste: the full-width digits and the character after them
    // are dropped along with the spaces.
    QApplication::clipboard()->setText(QStringLiteral("２００８年 1 9 8 7 6"));
    e->paste();
    QCOMPARE(e->text(), QStringLiteral("19876"));
    e->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("甲"));
    e->paste(); // refused as a whole: the selection stays
    QCOMPARE(e->text(), QStringLiteral("19876"));
}

void TestSharedInputs::limitedUndoAfterAChangedPaste_data()
{
    QTest::addColumn<QString>("before"); // set by code
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to"); // the selection the paste replaces
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("digitsOnly");
    QTest::addColumn<QString>("result");

    // ab plus four Chinese characters at two bytes each fills the 10-byte limit.
    QTest::newRow("cut at the end") << QStringLiteral("ab") << 2 << 2 << QStringLiteral("一二三四五六") << false
                                    << QStringLiteral("ab一二三四");
    // The selection bc is replaced; a and def use 4 bytes, leaving 6 bytes for three Chinese
    // characters.
    QTest::newRow("cut over a selection") << QStringLiteral("abcdef") << 1 << 3 << QStringLiteral("一二三四五六")
                                          << false << QStringLiteral("a一二三def");
    // With digits only, the a is taken out of the paste, so the result differs from the clipboard
    // text and the same undo steps must still hold.
    QTest::newRow("digits kept") << QStringLiteral("12") << 2 << 2 << QStringLiteral("3a4") << true
                                 << QStringLiteral("1234");
}

void TestSharedInputs::limitedUndoAfterAChangedPaste()
{
    QFETCH(QString, before);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, pasted);
    QFETCH(bool, digitsOnly);
    QFETCH(QString, result);

    FocusWindow w;
    auto* e = w.add(new LimitedLineEdit(10, LimitedLineEdit::Unit::Bytes));
    e->setTypedDigitsOnly(digitsOnly);
    QVERIFY(w.show());
    e->setFocus();
    // Text set by code starts a fresh undo history, so the first Ctrl+Z can only take back the
    // paste.
    e->setText(before);
    // setSelection takes a start and a length, so the length is worked out from the to column.
    e->setSelection(from, to - from);
    QApplication::clipboard()->setText(pasted);
    // The paste goes through the Ctrl+V key, the path a user takes, rather than calling paste().
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e->text(), result);
    // Ctrl+Z takes the paste back, Ctrl+Y puts it in again.
    QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e->text(), before);
    // Undo must bring back the replaced selection as well as the text, as a normal paste would.
    QCOMPARE(e->selectedText(), before.mid(from, to - from));
    QTest::keyClick(e, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(e->text(), result);
    // Typing after the paste is undone first, then the paste.
    e->end(false);
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e->text(), result);
    QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e->text(), before);
    // A text set by code since has nothing to undo.
    QTest::keyClick(e, Qt::Key_Y, Qt::ControlModifier);
    // QLineEdit::setText clears the undo history, so the Ctrl+Z after it must change nothing.
    e->setText(QStringLiteral("new"));
    QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e->text(), QStringLiteral("new"));
}

void TestSharedInputs::limitedMenuUndoesAChangedPaste()
{
    FocusWindow w;
    // A 4-byte limit leaves room for ab and one Chinese character, so 二 and 三 are dropped from the
    // paste.
    auto* e = w.add(new LimitedLineEdit(4, LimitedLineEdit::Unit::Bytes));
    QVERIFY(w.show());
    e->setFocus();
    e->setText(QStringLiteral("ab"));
    e->end(false);
    QApplication::clipboard()->setText(QStringLiteral("一二三"));
    e->paste();
    QCOMPARE(e->text(), QStringLiteral("ab一"));
    // Opening the widget's own context menu shows whether its Undo entry is enabled after a
    // shortened paste.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), e->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(e, &event);
    QMenu* menu = nullptr;
    // The menu opens as a popup, possibly not at once, so QTRY_VERIFY polls until one is active.
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
    QAction* undo = nullptr;
    // The Undo entry is found by the Ctrl+Z shortcut text after the tab, which the standard
    // line-edit menu puts on it.
    for (QAction* action : menu->actions())
        if (action->text().endsWith(QStringLiteral("\tCtrl+Z")))
            undo = action;
    QVERIFY(undo);
    QVERIFY(undo->isEnabled());
    // The popup is closed before the action is triggered so that no open menu is left behind once
    // the test ends.
    menu->close();
    undo->trigger();
    QCOMPARE(e->text(), QStringLiteral("ab"));
}

void TestSharedInputs::limitedPlainTextPasteIsCutToFit_data()
{
    QTest::addColumn<QString>("before"); // set by code, so it may be longer than the limit of 6
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to"); // the selection the paste replaces
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("result");

    // The plain-text box's limit of 6 counts characters, so ab plus four Chinese characters
    // reaches it.
    QTest::newRow("at the end") << QStringLiteral("ab") << 2 << 2 << QStringLiteral("一二三四五六")
                                << QStringLiteral("ab一二三四");
    QTest::newRow("over a selection") << QStringLiteral("abcdef") << 1 << 3 << QStringLiteral("XYZ")
                                      << QStringLiteral("aXYdef");
    // Ten characters already exceed the limit, so a paste at the end adds nothing.
    QTest::newRow("longer stored text takes nothing")
        << QStringLiteral("abcdefghij") << 10 << 10 << QStringLiteral("X") << QStringLiteral("abcdefghij");
    // Replacing ab in a text over the limit may not make it longer: two characters leave, so only
    // XY of the three comes in.
    QTest::newRow("longer stored text keeps its length")
        << QStringLiteral("abcdefghij") << 0 << 2 << QStringLiteral("XYZ") << QStringLiteral("XYcdefghij");
    // A line end is counted as the box keeps it: CR LF and a lone CR are one line feed each.
    QTest::newRow("CR LF counted once") << QString() << 0 << 0 << QStringLiteral("甲\r\n").repeated(100)
                                        << QStringLiteral("甲\n甲\n甲\n");
    // a plus three line feeds and the letters b and c make six characters, so d does not fit.
    QTest::newRow("lone CR counted once")
        << QStringLiteral("a") << 1 << 1 << QStringLiteral("\rb\rc\rd") << QStringLiteral("a\nb\nc\n");
}

void TestSharedInputs::limitedPlainTextPasteIsCutToFit()
{
    QFETCH(QString, before);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, pasted);
    QFETCH(QString, result);

    // The same character limit of 6 is used for every row of this test.
    LimitedPlainTextEdit e(6);
    e.setPlainText(before);
    QCOMPARE(e.toPlainText(), before);
    QTextCursor c = e.textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    e.setTextCursor(c);
    QApplication::clipboard()->setText(pasted);
    e.paste();
    QCOMPARE(e.toPlainText(), result);
}

void TestSharedInputs::limitedToTheFieldsBytes_data()
{
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<int>("fieldBytes");
    QTest::addColumn<QString>("before"); // set by code
    QTest::addColumn<QString>("pasted"); // at the end
    QTest::addColumn<QString>("result");

    // Six characters fit the character limit, but at two bytes each only three fit a 6-byte field.
    QTest::newRow("chinese within the characters, over the bytes")
        << 6 << 6 << QString() << QStringLiteral("理论与方法研") << QStringLiteral("理论与");
    QTest::newRow("the character limit still holds")
        << 4 << 20 << QString() << QStringLiteral("abcdef") << QStringLiteral("abcd");
    // ab and 一 make 4 bytes; 二 would make 6, past the 5-byte field.
    QTest::newRow("a chinese character that would pass the field is left out")
        << 10 << 5 << QStringLiteral("ab") << QStringLiteral("一二") << QStringLiteral("ab一");
    // Three Chinese characters make 6 bytes, already past the 4-byte field, so even one more byte
    // is refused.
    QTest::newRow("a longer stored text takes nothing")
        << 10 << 4 << QStringLiteral("一二三") << QStringLiteral("a") << QStringLiteral("一二三");
    // A field size of 0 means no byte limit, leaving only the six-character limit.
    QTest::newRow("no field size") << 6 << 0 << QString() << QStringLiteral("理论与方法研究")
                                   << QStringLiteral("理论与方法研");
    QTest::newRow("zero-width spaces count")
        << 120 << 10 << QString() << QStringLiteral("张三") + QString(3000, QChar(0x200B)) + QStringLiteral("丰")
        << QStringLiteral("张三") + QString(6, QChar(0x200B));
    // The 200-byte field is reached first, at 100 two-byte characters, well below the
    // 120-character limit.
    QTest::newRow("40,000 characters") << 120 << 200 << QString() << QString(40000, QChar(0x5730))
                                       << QString(100, QChar(0x5730));
}

void TestSharedInputs::limitedToTheFieldsBytes()
{
    QFETCH(int, maxChars);
    QFETCH(int, fieldBytes);
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, result);
    QApplication::clipboard()->setText(pasted);

    // Both the line edit and the plain-text edit get the same limits and paste, and must give the
    // same result.
    LimitedLineEdit line(maxChars, LimitedLineEdit::Unit::Characters);
    line.setFieldBytes(fieldBytes);
    line.setText(before);
    line.end(false);
    line.paste();
    QCOMPARE(line.text(), result);

    LimitedPlainTextEdit plain(maxChars);
    plain.setFieldBytes(fieldBytes);
    plain.setPlainText(before);
    plain.moveCursor(QTextCursor::End);
    plain.paste();
    QCOMPARE(plain.toPlainText(), result);
}

void TestSharedInputs::guardShowsBoxAndTakesFocusBack()
{
    ScriptedDialogs dialogs;
    FocusWindow w;
    auto* a = w.add(new QLineEdit);
    auto* b = w.add(new QLineEdit);
    // The guard shows its warnings through the dialogs object, so ScriptedDialogs records each box
    // instead of opening one.
    LeaveCheckGuard guard(dialogs, &w.window);
    int left = 0;
    // The callback runs once for each time focus leaves a, even when the check fails.
    guard.watchBytes(a, 10, [&] { ++left; });
    QVERIFY(w.show());

    a->setFocus();
    a->setText(QStringLiteral("  一二三四五六  ")); // 12 bytes without the blanks
    // Tab-reason focus to b counts as leaving a, which starts the check.
    b->setFocus(Qt::TabFocusReason);
    QCOMPARE(dialogs.shown().size(), 1);
    const auto& m = dialogs.last().message;
    QCOMPARE(m.text, QStringLiteral("输入的字符太长，请试着输入较少的字符 ！"));
    QCOMPARE(m.title, QStringLiteral("警告"));
    QCOMPARE(m.icon, Dialogs::Icon::Warning);
    // On a failed check the focus is taken back to the input that is too long.
    QCOMPARE(QApplication::focusWidget(), a);
    QCOMPARE(a->text(), QStringLiteral("  一二三四五六  ")); // the text is not cut
    QCOMPARE(left, 1);
}

void TestSharedInputs::guardPassingCheckLetsFocusGo()
{
    ScriptedDialogs dialogs;
    FocusWindow w;
    auto* a = w.add(new QLineEdit);
    auto* b = w.add(new QLineEdit);
    LeaveCheckGuard guard(dialogs, &w.window);
    QStringList hints;
    // Appending an empty string marks when the leave callback runs, so the order can be checked
    // against the enter hint.
    guard.watchBytes(a, 10, [&] { hints.append(QString()); });
    // The enter callback runs when a gains focus, so its hint comes before the leave callback's
    // empty entry.
    guard.onEnter(a, [&] { hints.append(QStringLiteral("hint")); });
    QVERIFY(w.show());

    a->setFocus();
    a->setText(QStringLiteral(" 一二三四五 ")); // exactly 10 bytes without the blanks
    // Ten bytes is exactly the limit, and only text longer than the limit fails.
    b->setFocus(Qt::TabFocusReason);
    QVERIFY(dialogs.shown().isEmpty());
    QCOMPARE(QApplication::focusWidget(), b);
    QCOMPARE(hints, (QStringList{QStringLiteral("hint"), QString()}));
    // Blanks of every kind are not counted, those that pasted text carries unseen among them.
    QVERIFY(!LeaveCheckGuard::tooLong(QStringLiteral("\u200B一二三四五\u3000\uFEFF"), 10));
    QVERIFY(LeaveCheckGuard::tooLong(QStringLiteral("\u200B一二三四五六\uFEFF"), 10));
}

void TestSharedInputs::guardDoesNotLoopBetweenTwoFailingInputs()
{
    ScriptedDialogs dialogs;
    FocusWindow w;
    auto* a = w.add(new QLineEdit);
    auto* b = w.add(new QLineEdit);
    auto* other = w.add(new QLineEdit);
    LeaveCheckGuard guard(dialogs, &w.window);
    guard.watchBytes(a, 2);
    guard.watchBytes(b, 2);
    QVERIFY(w.show());
    a->setText(QStringLiteral("toolong"));
    b->setText(QStringLiteral("toolong"));
    // The box takes the focus while it is up, as a real message box does.
    dialogs.onShown = [&](const ScriptedDialogs::Shown&) { other->setFocus(Qt::OtherFocusReason); };

    a->setFocus();
    b->setFocus(Qt::TabFocusReason);
    // Focus moving from b to other while the box is up must not start a check of b, so only the
    // box for a is shown.
    QCOMPARE(dialogs.shown().size(), 1);
    // Focus goes back to a, not to the other input the scripted box moved it to.
    QCOMPARE(QApplication::focusWidget(), a);

    // Leaving again checks again, once.
    b->setFocus(Qt::TabFocusReason);
    QCOMPARE(dialogs.shown().size(), 2);
    QCOMPARE(QApplication::focusWidget(), a);
}

void TestSharedInputs::guardChecksEditableComboText()
{
    ScriptedDialogs dialogs;
    FocusWindow w;
    auto* c = w.add(new QComboBox);
    c->setEditable(true);
    auto* b = w.add(new QLineEdit);
    LeaveCheckGuard guard(dialogs, &w.window);
    // An editable combo box is checked by its edit text.
    guard.watchBytes(c, 20);
    QVERIFY(w.show());

    c->setFocus();
    // Eleven Chinese characters at two bytes each make 22 bytes, past the limit of 20.
    c->setEditText(QStringLiteral("一二三四五六七八九十一")); // 22 bytes
    b->setFocus(Qt::TabFocusReason);
    QCOMPARE(dialogs.shown().size(), 1);
    // hasFocus is true when focus is on the combo's inner line edit, so the check covers where
    // focus really goes back.
    QVERIFY(c->hasFocus());
}

void TestSharedInputs::guardIgnoresFocusLostToAnotherWindow()
{
    ScriptedDialogs dialogs;
    FocusWindow w;
    auto* a = w.add(new QLineEdit);
    LeaveCheckGuard guard(dialogs, &w.window);
    guard.watchBytes(a, 2);
    QVERIFY(w.show());
    a->setFocus();
    a->setText(QStringLiteral("toolong"));

    // Activating a second window takes focus from a without moving it to another input in the
    // first window.
    FocusWindow second;
    second.add(new QLineEdit);
    QVERIFY(second.show());
    // Focus leaving to another window is not a leave that is checked, so no box is shown.
    QVERIFY(dialogs.shown().isEmpty());
}

void TestSharedInputs::guardLetsAWayOutTakeTheFocus_data()
{
    // How 取消 is reached, whether the input left is checked then, and whether 取消 keeps the focus otherwise.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("takesFocus");
    // A mouse click on the way out is not checked and gives the button focus.
    QTest::newRow("clicked") << QStringLiteral("click") << false << true;
    // A mnemonic of its own clicks the button where the focus is.
    QTest::newRow("clicked by its mnemonic") << QStringLiteral("mnemonic") << false << false;
    QTest::newRow("reached by a shortcut") << QStringLiteral("shortcut") << false << true;
    // Tabbing onto the way-out button counts as leaving a normally, so it is checked and focus
    // comes back.
    QTest::newRow("tabbed onto") << QStringLiteral("tab") << true << false;
    // Backtab must also be checked like any other leave.
    QTest::newRow("tabbed back onto") << QStringLiteral("backtab") << true << false;
}

void TestSharedInputs::guardLetsAWayOutTakeTheFocus()
{
    QFETCH(QString, how);
    QFETCH(bool, checked);
    QFETCH(bool, takesFocus);
    ScriptedDialogs dialogs;
    FocusWindow w;
    auto* a = w.add(new QLineEdit);
    auto* cancel = w.add(new QPushButton(QStringLiteral("取消(&C)")));
    auto* b = w.add(new QLineEdit);
    LeaveCheckGuard guard(dialogs, &w.window);
    guard.watchBytes(a, 2);
    // The way out is set on the class, not on this guard object.
    LeaveCheckGuard::setWayOut(cancel);
    QSignalSpy clicked(cancel, &QPushButton::clicked);
    // Putting cancel just before a in the tab order makes Shift+Tab from a land on it.
    if (how == QLatin1String("backtab"))
        QWidget::setTabOrder(cancel, a);
    QVERIFY(w.show());
    a->setFocus();
    a->setText(QStringLiteral("toolong"));

    if (how == QLatin1String("click")) {
        QTest::mouseClick(cancel, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    } else if (how == QLatin1String("mnemonic")) {
        QTest::keyClick(a, Qt::Key_C, Qt::AltModifier);
        // A long timeout is allowed because the mnemonic's click is delivered some time after the
        // key press, not at once.
        QTRY_COMPARE_WITH_TIMEOUT(clicked.count(), 1, 60000);
    } else if (how == QLatin1String("shortcut")) {
        // Focus with the shortcut reason is treated like a click on the way out: no check, and the
        // button keeps the focus.
        cancel->setFocus(Qt::ShortcutFocusReason);
    } else if (how == QLatin1String("tab")) {
        QTest::keyClick(a, Qt::Key_Tab);
    } else {
        QTest::keyClick(a, Qt::Key_Backtab, Qt::ShiftModifier);
    }
    if (checked) {
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(QApplication::focusWidget(), a);
        return;
    }
    QVERIFY(dialogs.shown().isEmpty());
    // Only a click or a shortcut leaves the focus on the way-out button; a mnemonic click leaves
    // it in a.
    QCOMPARE(QApplication::focusWidget(), takesFocus ? static_cast<QWidget*>(cancel) : a);

    // Any other input still waits for the check.
    a->setFocus();
    // Using the way out does not turn the check off: leaving a for another input still shows the
    // box.
    b->setFocus(Qt::TabFocusReason);
    QCOMPARE(dialogs.shown().size(), 1);
    QCOMPARE(QApplication::focusWidget(), a);
}

QTEST_MAIN(TestSharedInputs)
#include "tst_shared_inputs.moc"
