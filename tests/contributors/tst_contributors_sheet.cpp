// The contributor sheet (tab 0): how stored values are shown and written back, and the checks on its inputs.
#include "ContributorsTestKit.h"
#include "units/LimitedLineEdit.h"
#include "units/YearMonthEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QRadioButton>
#include <QtTest>

using namespace contributorstest;
using Button = Dialogs::Button;

// Drives the contributor tab of the window through WindowFixture. Each test seeds a project and
// contributor rows with openProject and addContributor, opens the window, reads boxes through c<>,
// and acts as the user with typeText, userSetDate, appendText, pick or leave. It then checks what
// save wrote by reading the database with field. Message boxes are recorded in folder.dialogs:
// tests read them with shown and last, and queue answers with answer before the action that asks.
// Order matters: field reads the table, so an edit reaches it only after save has run.
class TestContributorsSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsStoredValues();
    void sexOption_data();
    void sexOption();
    void untouchedValuesAreWrittenBackUnchanged();
    void savesWhatTheUserEntered();
    void pastedUnitIsStoredAsShown();
    void byteChecksOnLeaving_data();
    void byteChecksOnLeaving();
    void digitsOnlyBoxes();
    void awardsBoxLimitsTypingOnly();
    void graduationYear_data();
    void graduationYear();
    void periodStartAfterEndIsRefused();
};

namespace {

// The contributor table that field reads back from; every stored-value check in this file names
// it.
const QString kTable = QStringLiteral("完成人员");

using Sheet = WindowFixture;

} // namespace

// Seeds one contributor with values the lists and boxes may not hold, and checks that each is
// shown without any message box.
void TestContributorsSheet::showsStoredValues()
{
    Sheet s;
    openProject();
    addContributor(1, QStringLiteral("张三"),
                   {{QStringLiteral("民族"), QStringLiteral("回族")},
                    {QStringLiteral("籍贯"), QStringLiteral("一个比输入框长度还要长的籍贯文字")},
                    {QStringLiteral("出生年月"), QStringLiteral("1965-03")},
                    {QStringLiteral("政治面貌"), QStringLiteral("穿越党")},
                    {QStringLiteral("工作单位"), QStringLiteral("不在列表中的单位")},
                    {QStringLiteral("学位"), QVariant()},
                    {QStringLiteral("毕业时间"), QStringLiteral("1988")},
                    {QStringLiteral("起始时间"), QStringLiteral("不详")},
                    {QStringLiteral("截止时间"), QStringLiteral("05-06-17")},
                    {QStringLiteral("主要贡献"), QStringLiteral("第一行\n第二行")}});
    s.open();
    QCOMPARE(s.c<QComboBox>(QStringLiteral("cboNation"))->currentText(), QStringLiteral("回族"));
    // A stored text is shown whole, also when longer than the box lets the user type.
    QCOMPARE(s.c<QLineEdit>(QStringLiteral("txtJG"))->text(), QStringLiteral("一个比输入框长度还要长的籍贯文字"));
    // The stored year-month 1965-03 reads back as the first day of that month.
    QCOMPARE(s.c<YearMonthEdit>(QStringLiteral("txtBirthday"))->fullDate(), QDate(1965, 3, 1));
    // A value that is no entry of its list is kept as an extra entry.
    auto* member = s.c<QComboBox>(QStringLiteral("cboMember"));
    QCOMPARE(member->currentText(), QStringLiteral("穿越党"));
    QCOMPARE(s.c<QComboBox>(QStringLiteral("cboUnit"))->currentText(), QStringLiteral("不在列表中的单位"));
    QCOMPARE(s.c<QComboBox>(QStringLiteral("cboDegree12"))->currentIndex(), 0); // the empty entry
    QCOMPARE(s.c<QLineEdit>(QStringLiteral("txtGraduateDate"))->text(), QStringLiteral("1988"));
    // The start value 不详 is no date, so the box falls back to today's date.
    QCOMPARE(s.c<YearMonthEdit>(QStringLiteral("txtDate11"))->fullDate(), QDate::currentDate());
    // 05-06-17 is read as year-month-day with a two-digit year: 05 becomes 2005, and fullDate
    // keeps the day 17 while the next line shows the text holds only 2005-06.
    QCOMPARE(s.c<YearMonthEdit>(QStringLiteral("txtDate12"))->fullDate(), QDate(2005, 6, 17));
    QCOMPARE(s.c<YearMonthEdit>(QStringLiteral("txtDate12"))->text(), QStringLiteral("2005-06"));
    QCOMPARE(s.c<QPlainTextEdit>(QStringLiteral("rtbGX1"))->toPlainText(), QStringLiteral("第一行\n第二行"));
    // None of these odd values raises a message.
    QVERIFY(s.folder.dialogs.shown().isEmpty());
}

// Any stored text that contains 女 checks the female option optSex_1. Empty, null and 男 check
// optSex_0.
void TestContributorsSheet::sexOption_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("female");
    QTest::newRow("女") << QVariant(QStringLiteral("女")) << true;
    QTest::newRow("contains 女") << QVariant(QStringLiteral("女士")) << true;
    QTest::newRow("男") << QVariant(QStringLiteral("男")) << false;
    QTest::newRow("empty") << QVariant(QStringLiteral("")) << false;
    QTest::newRow("null") << QVariant() << false;
}

// Checks two paths per row. A save that leaves the options alone must write back the stored
// QVariant unchanged, including empty and null. A click on the other option must then store that
// option's text.
void TestContributorsSheet::sexOption()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, female);
    Sheet s;
    openProject();
    const qint64 id = addContributor(1, QStringLiteral("张三"), {{QStringLiteral("性别"), stored}});
    s.open();
    QCOMPARE(s.c<QRadioButton>(QStringLiteral("optSex_1"))->isChecked(), female);
    QCOMPARE(s.c<QRadioButton>(QStringLiteral("optSex_0"))->isChecked(), !female);
    // Untouched, the stored text is written back as it was.
    s.save();
    QCOMPARE(field(kTable, id, QStringLiteral("性别")), stored);
    // Chosen by the user, the option's text is stored.
    QTest::mouseClick(s.c<QRadioButton>(female ? QStringLiteral("optSex_0") : QStringLiteral("optSex_1")),
                      Qt::LeftButton);
    s.save();
    QCOMPARE(field(kTable, id, QStringLiteral("性别")).toString(),
             female ? QStringLiteral("男") : QStringLiteral("女"));
}

// Seeds values outside the lists, a null and a date text that cannot be parsed, then saves without
// any edit. No message may appear, and each field must read back as seeded.
void TestContributorsSheet::untouchedValuesAreWrittenBackUnchanged()
{
    Sheet s;
    openProject();
    const QVariantMap odd = {{QStringLiteral("民族"), QStringLiteral("")},
                             {QStringLiteral("政治面貌"), QVariant()},
                             {QStringLiteral("文化程度"), QStringLiteral("私塾")},
                             {QStringLiteral("学位"), QStringLiteral("名誉博士")},
                             {QStringLiteral("职务"), QStringLiteral("")},
                             {QStringLiteral("职称"), QStringLiteral("首席")},
                             {QStringLiteral("出生年月"), QStringLiteral("六五年三月")},
                             {QStringLiteral("起始时间"), QVariant()},
                             {QStringLiteral("截止时间"), QStringLiteral("1999-12-31")}};
    const qint64 id = addContributor(1, QStringLiteral("张三"), odd);
    s.open();
    s.save();
    QVERIFY(s.folder.dialogs.shown().isEmpty());
    for (auto it = odd.begin(); it != odd.end(); ++it) {
        const QVariant stored = field(kTable, id, it.key());
        // A seeded null may come back either null or as empty text; the check accepts both.
        if (it.value().isNull())
            QVERIFY2(stored.isNull() || stored.toString().isEmpty(), qPrintable(it.key()));
        else
            QCOMPARE(stored.toString(), it.value().toString());
    }
}

// Edits through the user's paths and checks the stored forms. Dates are written as two-digit year,
// month and day, so 1965-03-15 is stored as 65-03-15 even though the box shows only year and
// month.
void TestContributorsSheet::savesWhatTheUserEntered()
{
    Sheet s;
    openProject();
    // A 25-digit home phone is seeded so that save has to cut it to the field's declared size of
    // 20.
    const qint64 id =
        addContributor(1, QStringLiteral("张三"), {{QStringLiteral("住宅电话"), QString(25, QLatin1Char('9'))}});
    s.open();
    QVERIFY(pick(s.c<QComboBox>(QStringLiteral("cboNation")), QStringLiteral("满族")));
    QVERIFY(pick(s.c<QComboBox>(QStringLiteral("cboRank12")), QStringLiteral("研究员")));
    auto* unit = s.c<QComboBox>(QStringLiteral("cboUnit"));
    unit->setFocus();
    typeText(unit, QStringLiteral("某某局"));
    auto* school = s.c<QLineEdit>(QStringLiteral("txtSchool"));
    school->setFocus();
    typeText(school, QStringLiteral("北京大学"));
    userSetDate(s.c<YearMonthEdit>(QStringLiteral("txtBirthday")), QDate(1965, 3, 15));
    userSetDate(s.c<YearMonthEdit>(QStringLiteral("txtDate11")), QDate(2001, 5, 1));
    userSetDate(s.c<YearMonthEdit>(QStringLiteral("txtDate12")), QDate(2004, 12, 31));
    appendText(s.c<QPlainTextEdit>(QStringLiteral("rtbGX1")), QStringLiteral("负责总体设计"));
    s.save();
    QVERIFY(s.folder.dialogs.shown().isEmpty());
    QCOMPARE(field(kTable, id, QStringLiteral("民族")).toString(), QStringLiteral("满族"));
    QCOMPARE(field(kTable, id, QStringLiteral("职称")).toString(), QStringLiteral("研究员"));
    QCOMPARE(field(kTable, id, QStringLiteral("工作单位")).toString(), QStringLiteral("某某局"));
    QCOMPARE(field(kTable, id, QStringLiteral("毕业学校")).toString(), QStringLiteral("北京大学"));
    QCOMPARE(field(kTable, id, QStringLiteral("出生年月")).toString(), QStringLiteral("65-03-15"));
    QCOMPARE(field(kTable, id, QStringLiteral("起始时间")).toString(), QStringLiteral("01-05-01"));
    QCOMPARE(field(kTable, id, QStringLiteral("截止时间")).toString(), QStringLiteral("04-12-31"));
    QCOMPARE(field(kTable, id, QStringLiteral("主要贡献")).toString(), QStringLiteral("负责总体设计"));
    // A text longer than its field is stored cut to the declared size.
    QCOMPARE(field(kTable, id, QStringLiteral("住宅电话")).toString(), QString(20, QLatin1Char('9')));
    // The list row shows what was stored.
    auto* lvw1 = s.c<QTreeWidget>(QStringLiteral("lvw1"));
    QCOMPARE(lvw1->topLevelItem(0)->text(6), QStringLiteral("某某局"));

    // Shown again, the stored date reads back whole.
    s.window.reset();
    // The window was dropped above and the recorded messages are cleared here, so the next open
    // reads everything from the database again.
    s.folder.dialogs.clear();
    s.open();
    // The day 15 survives the round trip, although the box shows only year and month.
    QCOMPARE(s.c<YearMonthEdit>(QStringLiteral("txtBirthday"))->fullDate(), QDate(1965, 3, 15));
}

// Pastes 305 characters into the unit box. The box keeps ab, the emoji, cd and 45 x. Counting the
// emoji as one byte, that is 2 + 1 + 2 + 45 = 50 bytes. Save stores exactly this text.
void TestContributorsSheet::pastedUnitIsStoredAsShown()
{
    Sheet s;
    openProject();
    const qint64 id = addContributor(1, QStringLiteral("张三"));
    s.open();
    // An emoji is one character (two UTF-16 units) and one byte, the "?" GBK stores for it.
    auto* unit = s.c<QComboBox>(QStringLiteral("cboUnit"));
    QApplication::clipboard()->setText(QStringLiteral("ab\U0001F600cd") + QString(300, QLatin1Char('x')));
    // Selecting all first makes the paste replace the box's text instead of inserting into it.
    unit->lineEdit()->selectAll();
    unit->lineEdit()->paste();
    const QString shown = QStringLiteral("ab\U0001F600cd") + QString(45, QLatin1Char('x'));
    QCOMPARE(unit->currentText(), shown);
    s.save();
    // No byte warning appears, because the cut text already fits.
    QVERIFY(s.folder.dialogs.shown().isEmpty());
    QCOMPARE(field(kTable, id, QStringLiteral("工作单位")).toString(), shown);
}

// Each row names a box, a text, and whether leaving the box raises the length warning. A CJK
// character counts as two bytes. Per the rows, the phones take 20 bytes and address, email and
// unit take 50. School, birthplace and speciality are refused at 32, 22 and 21 bytes.
void TestContributorsSheet::byteChecksOnLeaving_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    const QString zh10 = QString(10, QChar(0x4E2D)); // 20 bytes
    QTest::newRow("phone 20 bytes") << QStringLiteral("txtPhone1") << zh10 << false;
    QTest::newRow("phone 21 bytes") << QStringLiteral("txtPhone1") << zh10 + QLatin1Char('1') << true;
    QTest::newRow("home phone 22 bytes") << QStringLiteral("txtPhone2") << zh10 + QChar(0x4E2D) << true;
    // 49 letters plus two trailing blanks make 51 characters, yet this row expects to pass:
    // trailing blanks do not count toward the 50-byte limit.
    QTest::newRow("address 49 bytes and blanks")
        << QStringLiteral("txtAddress1") << QString(49, QLatin1Char('a')) + QStringLiteral("  ") << false;
    QTest::newRow("address 51 bytes") << QStringLiteral("txtAddress1") << QString(51, QLatin1Char('a')) << true;
    QTest::newRow("home address 52 bytes") << QStringLiteral("txtAddress2") << QString(26, QChar(0x4E2D)) << true;
    QTest::newRow("email 50 bytes") << QStringLiteral("txtEmail") << QString(50, QLatin1Char('e')) << false;
    QTest::newRow("school 32 bytes") << QStringLiteral("txtSchool") << QString(16, QChar(0x4E2D)) << true;
    QTest::newRow("birthplace 22 bytes") << QStringLiteral("txtJG") << QString(11, QChar(0x4E2D)) << true;
    // Eight CJK characters are 16 bytes and pass, while eleven (22 bytes) in the row above are
    // refused.
    QTest::newRow("birthplace 8 characters") << QStringLiteral("txtJG") << QString(8, QChar(0x4E2D)) << false;
    QTest::newRow("speciality 21 bytes") << QStringLiteral("txtSpecial") << QString(21, QLatin1Char('s')) << true;
    QTest::newRow("unit 52 bytes") << QStringLiteral("cboUnit") << QString(26, QChar(0x4E2D)) << true;
    QTest::newRow("unit 50 bytes") << QStringLiteral("cboUnit") << QString(25, QChar(0x4E2D)) << false;
}

// The check runs when focus leaves the box. So focus is put in the box, the text is set, and then
// leave moves focus elsewhere.
void TestContributorsSheet::byteChecksOnLeaving()
{
    QFETCH(QString, input);
    QFETCH(QString, text);
    QFETCH(bool, refused);
    Sheet s;
    openProject();
    addContributor(1, QStringLiteral("张三"));
    s.open();
    QWidget* box = s.window->findChild<QWidget*>(input);
    QVERIFY(box);
    box->setFocus();
    // Set as a stored value would be: typing could not go beyond some of the boxes' character limits.
    if (auto* combo = qobject_cast<QComboBox*>(box))
        LimitedLineEdit::setListTextByCode(combo, text);
    else
        qobject_cast<LimitedLineEdit*>(box)->setText(text);
    // Moving focus to the contribution box is what fires the byte check.
    leave(box, s.c<QPlainTextEdit>(QStringLiteral("rtbGX1")));
    if (!refused) {
        QVERIFY(s.folder.dialogs.shown().isEmpty());
        return;
    }
    // Exactly one warning appears, and focus is sent back to the offending box.
    QCOMPARE(s.folder.dialogs.shown().size(), 1);
    const auto& m = s.folder.dialogs.last().message;
    QCOMPARE(m.text, QStringLiteral("输入的字符太长，请试着输入较少的字符 ！"));
    QCOMPARE(m.title, QStringLiteral("警告"));
    QCOMPARE(m.icon, Dialogs::Icon::Warning);
    QVERIFY(box->hasFocus());
    // The text is left as it was: neither cut nor selected.
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        QCOMPARE(line->text(), text);
        QVERIFY(!line->hasSelectedText());
    }
}

// Both boxes drop every non-digit as it is typed, so 1a9-8 x becomes 198. The post code also stops
// at six characters: typing 00711 after 19 gives 190071, and the last 1 is dropped.
void TestContributorsSheet::digitsOnlyBoxes()
{
    Sheet s;
    openProject();
    const qint64 id = addContributor(1, QStringLiteral("张三"));
    s.open();
    for (const QString& name : {QStringLiteral("txtPostCode"), QStringLiteral("txtGraduateDate")}) {
        auto* box = s.c<QLineEdit>(name);
        box->setFocus();
        typeText(box, QStringLiteral("1a9-8 x"));
        QCOMPARE(box->text(), QStringLiteral("198"));
        // Backspace still works on the filtered text.
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), QStringLiteral("19"));
    }
    auto* post = s.c<QLineEdit>(QStringLiteral("txtPostCode"));
    post->setFocus();
    typeText(post, QStringLiteral("00711"));
    QCOMPARE(post->text(), QStringLiteral("190071")); // six characters at most
    s.c<QLineEdit>(QStringLiteral("txtGraduateDate"))->setFocus();
    // The graduation box becomes 198 again, and save stores it as typed.
    typeText(s.c<QLineEdit>(QStringLiteral("txtGraduateDate")), QStringLiteral("8"));
    s.save();
    QCOMPARE(field(kTable, id, QStringLiteral("邮政编码")).toString(), QStringLiteral("190071"));
    QCOMPARE(field(kTable, id, QStringLiteral("毕业时间")).toString(), QStringLiteral("198"));
}

// The awards box limits typing to 120 characters but does not limit loaded text. A stored 130
// characters shows whole, typing adds nothing, and deleting is allowed, leaving 129.
void TestContributorsSheet::awardsBoxLimitsTypingOnly()
{
    Sheet s;
    openProject();
    const QString stored = QString(130, QChar(0x5956));
    addContributor(1, QStringLiteral("张三"), {{QStringLiteral("奖励荣誉"), stored}});
    addContributor(2, QStringLiteral("李四"));
    s.open();
    auto* box = s.c<QPlainTextEdit>(QStringLiteral("txtJL"));
    // A stored text longer than the typing limit is shown whole; typing cannot lengthen it.
    QCOMPARE(box->toPlainText(), stored);
    appendText(box, QStringLiteral("x"));
    QCOMPARE(box->toPlainText(), stored);
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->toPlainText().size(), 129);

    // The backspace marked a change, so No is queued for any save question the row change raises;
    // this keeps the shortened text from being written.
    s.folder.dialogs.answer(Button::No);
    clickListRow(s.c<QTreeWidget>(QStringLiteral("lvw1")), 1);
    QVERIFY(box->toPlainText().isEmpty());
    appendText(box, QString(118, QLatin1Char('a')) + QStringLiteral("bcd"));
    // 121 characters are typed into the empty box and stop at 120: 118 a, then b and c, with d
    // dropped.
    QCOMPARE(box->toPlainText(), QString(118, QLatin1Char('a')) + QStringLiteral("bc"));
}

// Accepted years run from 1931 to last year. 1930, this year and a two-digit entry are refused; an
// empty box passes.
void TestContributorsSheet::graduationYear_data()
{
    // The rows follow today's year, so the "last year" and "this year" cases move with the clock.
    const int year = QDate::currentDate().year();
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("1930") << QStringLiteral("1930") << true;
    QTest::newRow("1931") << QStringLiteral("1931") << false;
    QTest::newRow("last year") << QString::number(year - 1) << false;
    QTest::newRow("this year") << QString::number(year) << true;
    QTest::newRow("two digits") << QStringLiteral("88") << true;
    QTest::newRow("empty") << QString() << false;
}

// Typing a year and then leaving for txtSchool runs the year check. A refusal shows one warning
// whose text names the range, returns focus to the box, and selects the whole entry so that new
// typing replaces it.
void TestContributorsSheet::graduationYear()
{
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    Sheet s;
    openProject();
    addContributor(1, QStringLiteral("张三"));
    s.open();
    auto* box = s.c<QLineEdit>(QStringLiteral("txtGraduateDate"));
    box->setFocus();
    typeText(box, typed);
    leave(box, s.c<QLineEdit>(QStringLiteral("txtSchool")));
    if (!refused) {
        QVERIFY(s.folder.dialogs.shown().isEmpty());
        return;
    }
    QCOMPARE(s.folder.dialogs.shown().size(), 1);
    const auto& m = s.folder.dialogs.last().message;
    QCOMPARE(m.text,
             QStringLiteral("毕业时间输入的好像不正确（1931- %1），请检查！").arg(QDate::currentDate().year() - 1));
    QCOMPARE(m.title, QStringLiteral("警告"));
    QCOMPARE(m.icon, Dialogs::Icon::Warning);
    // Pending events are processed first, so any focus change posted by the refusal has taken
    // effect before focus is checked.
    QApplication::processEvents();
    QVERIFY(box->hasFocus());
    QCOMPARE(box->text(), typed);
    QCOMPARE(box->selectedText(), typed);
}

// Start and end are both 2005-03-01, and a save with equal dates passes. A start one day later is
// then refused, even though both boxes still show 2005-03, because the full dates are compared.
void TestContributorsSheet::periodStartAfterEndIsRefused()
{
    Sheet s;
    openProject();
    const qint64 id = addContributor(1, QStringLiteral("张三"),
                                     {{QStringLiteral("起始时间"), QStringLiteral("05-03-01")},
                                      {QStringLiteral("截止时间"), QStringLiteral("05-03-01")}});
    s.open();
    // Equal dates pass.
    auto* jg = s.c<QLineEdit>(QStringLiteral("txtJG"));
    jg->setFocus();
    typeText(jg, QStringLiteral("杭州"));
    s.save();
    QVERIFY(s.folder.dialogs.shown().isEmpty());
    QCOMPARE(field(kTable, id, QStringLiteral("籍贯")).toString(), QStringLiteral("杭州"));

    // A start day after the end day in the same month is refused, though both show the same month.
    userSetDate(s.c<YearMonthEdit>(QStringLiteral("txtDate11")), QDate(2005, 3, 2));
    jg->setFocus();
    typeText(jg, QStringLiteral("西湖"));
    // This save is refused as a whole: neither the new birthplace nor the new start date reaches
    // the table.
    s.save();
    QCOMPARE(s.folder.dialogs.shown().size(), 1);
    const auto& m = s.folder.dialogs.last().message;
    QCOMPARE(m.text, QStringLiteral("起始日期 或 截止日期 输入不正确，请检查！"));
    QCOMPARE(m.title, QStringLiteral("日期输入"));
    QCOMPARE(m.icon, Dialogs::Icon::Critical);
    // After the refusal, focus goes to the start box.
    QVERIFY(s.c<YearMonthEdit>(QStringLiteral("txtDate11"))->hasFocus());
    QCOMPARE(field(kTable, id, QStringLiteral("籍贯")).toString(), QStringLiteral("杭州"));
    QCOMPARE(field(kTable, id, QStringLiteral("起始时间")).toString(), QStringLiteral("05-03-01"));
}

QTEST_MAIN(TestContributorsSheet)
#include "tst_contributors_sheet.moc"
