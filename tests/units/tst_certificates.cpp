// The application-certificate editor frmQXTJ_T11.
#include "TestProgramFolder.h"
#include "UnitsTestKit.h"
#include "core/MyGlobal.h"
#include "db/Database.h"
#include "units/LimitedLineEdit.h"
#include "units/YearMonthEdit.h"
#include "units/frmQXTJ_T11.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>

using namespace unitstest;

namespace {

// This is the current project of every test (see init). Only certificates stored under it are
// listed by the window. Caption is both the window's title and the title of its warnings.
const QString Project = QStringLiteral("2005A0101");
const QString Caption = QStringLiteral("附件：推广应用证明");

// Stores a certificate of Project with its unit and its period texts exactly as given. Because
// they are QVariants, a test can store NULL or any text. Each extra field is then set by an UPDATE
// of its own. The default periods are two-digit-year texts, which the window shows as 2005-03-12
// and 2006-04-15.
qint64 storeCertificate(const QString& unit, const QVariant& start = QStringLiteral("05-03-12"),
                        const QVariant& end = QStringLiteral("06-04-15"), const QVariantMap& more = {})
{
    execSql(QStringLiteral("INSERT INTO \"推广应用证明\" (\"项目编号\", \"推广单位\", \"起始时间\", \"截止时间\") "
                           "VALUES (?, ?, ?, ?)"),
            {Project, unit, start, end});
    // The ID is read back as the largest one, which takes the row just inserted to be the highest.
    const qint64 id = querySql(QStringLiteral("SELECT max(\"ID\") FROM \"推广应用证明\"")).toLongLong();
    for (auto it = more.begin(); it != more.end(); ++it)
        execSql(QStringLiteral("UPDATE \"推广应用证明\" SET \"%1\"=? WHERE \"ID\"=?").arg(it.key()), {it.value(), id});
    return id;
}

// Gives one field of one certificate as the database holds it: null for NULL, or when the row is
// gone.
QVariant stored(qint64 id, const QString& field)
{
    return querySql(QStringLiteral("SELECT \"%1\" FROM \"推广应用证明\" WHERE \"ID\"=?").arg(field), {id});
}

int certificateCount()
{
    return querySql(QStringLiteral("SELECT count(*) FROM \"推广应用证明\"")).toInt();
}

} // namespace

// Every test gets a fresh folder and database from init, then opens the window itself through
// open(). This lets it store rows before the window reads them. The window's message boxes go to
// the folder's ScriptedDialogs. There the test reads them (shown, texts, last) and sets their
// answers ahead of time with answer().
class TestCertificates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void opensEmptyProject();
    void opensWithTheFirstCertificateShown();
    void addWritesTheCertificate();
    void addChecksTheUnitFirst();
    void periodCheck_data();
    void periodCheck();
    void changeWritesTheSelectedRowAndKeepsUntouchedValues();
    void storedPeriodFallbacks_data();
    void storedPeriodFallbacks();
    void changedPickerIsWrittenAsChildDate();
    void deleteSelectsTheNeighbour_data();
    void deleteSelectsTheNeighbour();
    void deletingTheOnlyCertificate();
    void deleteAsksAndReportsAVanishedRow();
    void addAfterDeleteNumbersByCount();
    void listDisabledWhileAddingOrChanging();
    void databaseFailureIsReportedAndAbandoned();
    void lengthChecks_data();
    void lengthChecks();
    void hintsReplaceTheProjectLine();

private:
    void open();
    // Looks up one of the window's widgets by its object name.
    template <class T> T* c(const char* name) { return child<T>(m_window.get(), QString::fromLatin1(name)); }
    void click(const char* name) { QTest::mouseClick(c<QPushButton>(name), Qt::LeftButton); }
    void retype(const char* name, const QString& text);
    QStringList column(int col);

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<frmQXTJ_T11> m_window;
};

// The current project's number and name are set before any window opens. The status line shows
// them as "项目编号：…， 项目名称：…".
void TestCertificates::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    MyGlobal::CurrentItemId = Project;
    MyGlobal::CurrentItemName = QStringLiteral("某项技术的推广");
}

// The window goes first, so that it is gone before the folder's destructor resets MyGlobal and
// deletes the database.
void TestCertificates::cleanup()
{
    m_window.reset();
    m_folder.reset();
}

// If the window fails to become active, this only warns and the test goes on. Focus checks later
// in the test may then fail.
void TestCertificates::open()
{
    m_window = std::make_unique<frmQXTJ_T11>(m_folder->dialogs);
    if (!showActive(m_window.get()))
        qWarning("window not active");
}

// Replaces a box's text with key presses (select all, Delete, then one key per character), so the
// box gets the same edits a user would make.
void TestCertificates::retype(const char* name, const QString& text)
{
    auto* box = c<QLineEdit>(name);
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    typeText(box, text);
}

// Gives the texts of one lvwApp column, top to bottom. From the checks below: column 0 is the
// running number, 1 the hidden ID, 2 the unit, 3 the start, and 6 the year.
QStringList TestCertificates::column(int col)
{
    QStringList cells;
    auto* list = c<QTreeWidget>("lvwApp");
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        cells.append(list->topLevelItem(i)->text(col));
    return cells;
}

// With no certificate to show, Add is the only working button, and the inputs stay disabled.
void TestCertificates::opensEmptyProject()
{
    open();
    QCOMPARE(m_window->windowTitle(), Caption);
    QCOMPARE(c<QTreeWidget>("lvwApp")->topLevelItemCount(), 0);
    QVERIFY(!c<QPushButton>("cmdEdit")->isEnabled());
    QVERIFY(!c<QPushButton>("cmdDelete")->isEnabled());
    QVERIFY(c<QPushButton>("cmdAdd")->isEnabled());
    QVERIFY(!c<QPushButton>("cmdOK")->isEnabled());
    QCOMPARE(c<QLineEdit>("txtItemName")->text(), QString());
    QVERIFY(!c<QLineEdit>("txtAppUnit")->isEnabled());
    QVERIFY(!c<YearMonthEdit>("txtDate1")->isEnabled());
    // The pickers start at 2002-03-12 when nothing has been shown. The unreadable rows of
    // storedPeriodFallbacks expect the same day.
    QCOMPARE(c<YearMonthEdit>("txtDate1")->fullDate(), QDate(2002, 3, 12));
    QCOMPARE(c<YearMonthEdit>("txtDate2")->text(), QStringLiteral("2002-03"));
    QCOMPARE(c<QLabel>("StatusBar1_Panel1")->text(), QStringLiteral("项目编号：2005A0101， 项目名称：某项技术的推广"));
    QVERIFY(m_folder->dialogs.shown().isEmpty());
}

void TestCertificates::opensWithTheFirstCertificateShown()
{
    storeCertificate(QStringLiteral("甲厂"), QStringLiteral("05-03-12"), QStringLiteral("06-04-15"),
                     {{QStringLiteral("年度"), QStringLiteral("2006")},
                      {QStringLiteral("推广应用情况"), QStringLiteral("效益显著")}});
    storeCertificate(QStringLiteral("乙厂"));
    // This row belongs to another project, so it must be left out of the list.
    execSql(
        QStringLiteral("INSERT INTO \"推广应用证明\" (\"项目编号\", \"推广单位\") VALUES ('2005A0199', '别的项目')"));
    open();
    auto* list = c<QTreeWidget>("lvwApp");
    QCOMPARE(column(0), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    QCOMPARE(column(2), (QStringList{QStringLiteral("甲厂"), QStringLiteral("乙厂")}));
    QCOMPARE(column(3).first(), QStringLiteral("05-03-12"));
    // The ID sits in column 1, hidden. addWritesTheCertificate finds it there as text(1).
    QVERIFY(list->isColumnHidden(1));
    QCOMPARE(list->currentItem(), list->topLevelItem(0));
    QCOMPARE(c<QLineEdit>("txtItemName")->text(), QStringLiteral("某项技术的推广"));
    QCOMPARE(c<QLineEdit>("txtAppUnit")->text(), QStringLiteral("甲厂"));
    QCOMPARE(c<QLineEdit>("txtYear")->text(), QStringLiteral("2006"));
    QCOMPARE(c<QPlainTextEdit>("rtbSituation")->toPlainText(), QStringLiteral("效益显著"));
    QCOMPARE(c<YearMonthEdit>("txtDate1")->fullDate(), QDate(2005, 3, 12));
    QCOMPARE(c<YearMonthEdit>("txtDate2")->fullDate(), QDate(2006, 4, 15));
    QVERIFY(!c<QLineEdit>("txtAppUnit")->isEnabled());
    QVERIFY(c<QPushButton>("cmdEdit")->isEnabled());

    // Clicking the second row fills the inputs from that row.
    clickListRow(list, 1);
    QCOMPARE(c<QLineEdit>("txtAppUnit")->text(), QStringLiteral("乙厂"));
}

void TestCertificates::addWritesTheCertificate()
{
    // On saving, the name is stored cut to the 200 characters of its field.
    MyGlobal::CurrentItemName = QString(210, QChar(u'名')); // longer than 项目名称 (200)
    open();
    click("cmdAdd");
    // EditMode is 1 while adding and 2 while changing (see
    // changeWritesTheSelectedRowAndKeepsUntouchedValues).
    QCOMPARE(MyGlobal::EditMode, qint16(1));
    QVERIFY(c<QLineEdit>("txtAppUnit")->hasFocus());
    QVERIFY(!c<QPushButton>("cmdClose")->isEnabled());
    // The unit's blanks are stored as typed, not trimmed.
    typeText(c<QLineEdit>("txtAppUnit"), QStringLiteral(" 甲厂 "));
    c<YearMonthEdit>("txtDate1")->setFullDate(QDate(2005, 3, 12));
    c<YearMonthEdit>("txtDate2")->setFullDate(QDate(2006, 1, 31));
    retype("txtYear", QStringLiteral("2006"));
    retype("txtTax", QStringLiteral("12.5"));
    retype("txtProduction", QStringLiteral("约100"));
    c<QPlainTextEdit>("rtbSituation")->setPlainText(QStringLiteral("推广良好"));
    click("cmdOK");
    QVERIFY(m_folder->dialogs.shown().isEmpty());

    const qint64 id = querySql(QStringLiteral("SELECT max(\"ID\") FROM \"推广应用证明\"")).toLongLong();
    QCOMPARE(stored(id, QStringLiteral("项目编号")).toString(), Project);
    QCOMPARE(stored(id, QStringLiteral("项目名称")).toString(), QString(200, QChar(u'名')));
    QCOMPARE(stored(id, QStringLiteral("推广单位")).toString(), QStringLiteral(" 甲厂 "));
    // The pickers are written as yy-MM-dd. For example, 2005-03-12 becomes "05-03-12" and
    // 2006-01-31 becomes "06-01-31".
    QCOMPARE(stored(id, QStringLiteral("起始时间")).toString(), QStringLiteral("05-03-12"));
    QCOMPARE(stored(id, QStringLiteral("截止时间")).toString(), QStringLiteral("06-01-31"));
    QCOMPARE(stored(id, QStringLiteral("年度")).toString(), QStringLiteral("2006"));
    QCOMPARE(stored(id, QStringLiteral("新增利税")).toString(), QStringLiteral("12.5"));
    QCOMPARE(stored(id, QStringLiteral("新增产值")).toString(), QStringLiteral("约100"));
    // A box left empty reads back as an empty text.
    QCOMPARE(stored(id, QStringLiteral("增收节支总额")).toString(), QString());
    QCOMPARE(stored(id, QStringLiteral("推广应用情况")).toString(), QStringLiteral("推广良好"));

    auto* list = c<QTreeWidget>("lvwApp");
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("1"));
    QCOMPARE(list->topLevelItem(0)->text(1), QString::number(id));
    QCOMPARE(list->topLevelItem(0)->text(3), QStringLiteral("05-03-12"));
    QCOMPARE(list->currentItem(), list->topLevelItem(0));
    QVERIFY(c<QPushButton>("cmdEdit")->isEnabled());
    QVERIFY(!c<QLineEdit>("txtAppUnit")->isEnabled());
    QVERIFY(c<QPushButton>("cmdClose")->isEnabled());
}

// An empty unit is refused before the period is looked at. Only the unit's warning appears, even
// though the start of 2009 comes after the end of 2006-04-15. No row is written, and the window
// stays in adding mode.
void TestCertificates::addChecksTheUnitFirst()
{
    storeCertificate(QStringLiteral("甲厂"));
    open();
    click("cmdAdd");
    // The text boxes are emptied; the pickers keep the dates of the certificate shown before.
    QCOMPARE(c<QLineEdit>("txtAppUnit")->text(), QString());
    QCOMPARE(c<YearMonthEdit>("txtDate1")->fullDate(), QDate(2005, 3, 12));
    c<YearMonthEdit>("txtDate1")->setFullDate(QDate(2009, 1, 1)); // would also fail the period check
    click("cmdOK");
    QCOMPARE(m_folder->dialogs.texts(), QStringList{QStringLiteral("请输入推广应用单位 !")});
    QCOMPARE(m_folder->dialogs.last().message.title, Caption);
    QCOMPARE(m_folder->dialogs.last().message.icon, Dialogs::Icon::Warning);
    QVERIFY(c<QLineEdit>("txtAppUnit")->hasFocus());
    QCOMPARE(certificateCount(), 1);
    QVERIFY(c<QPushButton>("cmdOK")->isEnabled());

    // The start is put back, so that the second save passes the period check and only the unit is
    // being tested.
    c<YearMonthEdit>("txtDate1")->setFullDate(QDate(2005, 3, 12));
    // A unit of blanks alone counts as given and is stored unchanged. The check looks for an empty
    // text, not a trimmed one.
    typeText(c<QLineEdit>("txtAppUnit"), QStringLiteral("   "));
    click("cmdOK");
    QCOMPARE(certificateCount(), 2);
    QCOMPARE(querySql(QStringLiteral("SELECT \"推广单位\" FROM \"推广应用证明\" ORDER BY \"ID\" DESC")).toString(),
             QStringLiteral("   "));
}

// The window compares whole dates even though the pickers show only year and month. A start of
// 2005-03-20 against an end of 2005-03-12 is refused, because the hidden day is later. Equal dates
// are accepted.
void TestCertificates::periodCheck_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("same month, later hidden day") << QDate(2005, 3, 20) << QDate(2005, 3, 12) << false;
    QTest::newRow("equal whole dates") << QDate(2005, 3, 12) << QDate(2005, 3, 12) << true;
    QTest::newRow("start a year later") << QDate(2006, 1, 1) << QDate(2005, 12, 31) << false;
    QTest::newRow("start earlier") << QDate(2004, 12, 31) << QDate(2005, 1, 1) << true;
}

void TestCertificates::periodCheck()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(bool, accepted);

    open();
    click("cmdAdd");
    typeText(c<QLineEdit>("txtAppUnit"), QStringLiteral("甲厂"));
    c<YearMonthEdit>("txtDate1")->setFullDate(start);
    c<YearMonthEdit>("txtDate2")->setFullDate(end);
    click("cmdOK");
    QCOMPARE(certificateCount(), accepted ? 1 : 0);
    // After a refusal nothing is stored. A critical message titled 日期输入 appears, focus goes to the
    // start picker, and the window is still adding.
    if (!accepted) {
        QCOMPARE(m_folder->dialogs.texts(), QStringList{QStringLiteral("推广应用起止时间输入错误，请检查 ！")});
        QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("日期输入"));
        QCOMPARE(m_folder->dialogs.last().message.icon, Dialogs::Icon::Critical);
        QVERIFY(c<YearMonthEdit>("txtDate1")->hasFocus());
        QVERIFY(c<QPushButton>("cmdOK")->isEnabled());
    }
}

// Changing only the year of row b must leave every other stored value as it was. That includes a
// 60-character address longer than its 50-character field, the unreadable start "2005年春", a NULL
// end, and a NULL 增收节支总额, which must not become an empty text.
void TestCertificates::changeWritesTheSelectedRowAndKeepsUntouchedValues()
{
    const QString longAddress = QString(60, QChar(u'路')); // stored longer than its field (50)
    storeCertificate(QStringLiteral("甲厂"));
    const qint64 b = storeCertificate(
        QStringLiteral("乙厂"), QStringLiteral("2005年春"), QVariant(),
        {{QStringLiteral("通讯地址"), longAddress}, {QStringLiteral("新增利税"), QStringLiteral("3")}});
    open();
    clickListRow(c<QTreeWidget>("lvwApp"), 1);
    QCOMPARE(c<QLineEdit>("txtAddress")->text(), longAddress);              // shown whole
    QCOMPARE(c<YearMonthEdit>("txtDate1")->fullDate(), QDate(2005, 3, 12)); // the unreadable text left it as it was
    click("cmdEdit");
    QCOMPARE(MyGlobal::EditMode, qint16(2));
    retype("txtYear", QStringLiteral("2007"));
    click("cmdOK");
    QVERIFY(m_folder->dialogs.shown().isEmpty());

    QCOMPARE(stored(b, QStringLiteral("年度")).toString(), QStringLiteral("2007"));
    QCOMPARE(stored(b, QStringLiteral("推广单位")).toString(), QStringLiteral("乙厂"));
    QCOMPARE(stored(b, QStringLiteral("通讯地址")).toString(), longAddress);
    QCOMPARE(stored(b, QStringLiteral("起始时间")).toString(), QStringLiteral("2005年春"));
    QVERIFY(stored(b, QStringLiteral("截止时间")).isNull());
    QVERIFY(stored(b, QStringLiteral("增收节支总额")).isNull());
    QCOMPARE(stored(b, QStringLiteral("新增利税")).toString(), QStringLiteral("3"));
    // The year column shows nothing for the first row, which never had a year, and the new year
    // for the second.
    QCOMPARE(column(6), (QStringList{QString(), QStringLiteral("2007")}));
    QCOMPARE(column(1).at(1), QString::number(b));
    QCOMPARE(column(0).at(1), QStringLiteral("2"));

    // A changed text is cut to its field.
    click("cmdEdit");
    // On saving, the 55 characters are stored and listed as the first 50.
    c<LimitedLineEdit>("txtAppUnit")->setText(QString(55, QChar(u'新')));
    click("cmdOK");
    QCOMPARE(stored(b, QStringLiteral("推广单位")).toString(), QString(50, QChar(u'新')));
    QCOMPARE(column(2).at(1), QString(50, QChar(u'新')));
}

// These rows show what the pickers display for each stored period text. Each one also checks that
// saving without touching the pickers writes the stored texts back unchanged.
void TestCertificates::storedPeriodFallbacks_data()
{
    QTest::addColumn<QVariant>("start");
    QTest::addColumn<QVariant>("end");
    QTest::addColumn<QDate>("shownStart");
    QTest::addColumn<QDate>("shownEnd");

    // The expected days come from the current year, so the rows hold in any year. A NULL period,
    // or a year on its own, shows as 03-12, three years back and one year back.
    const int year = QDate::currentDate().year();
    QTest::newRow("Null") << QVariant() << QVariant() << QDate(year - 3, 3, 12) << QDate(year - 1, 3, 12);
    QTest::newRow("a year alone") << QVariant(QStringLiteral("2004")) << QVariant(QStringLiteral("05"))
                                  << QDate(year - 3, 3, 12) << QDate(year - 1, 3, 12);
    // Unreadable texts leave both pickers on the 2002-03-12 they start with.
    QTest::newRow("unreadable") << QVariant(QStringLiteral("2004年前后")) << QVariant(QStringLiteral("待定待定待定"))
                                << QDate(2002, 3, 12) << QDate(2002, 3, 12);
    // The 1975 start is shown. The 1975 end is not, so the end picker keeps 2002-03-12.
    QTest::newRow("end before the picker's range")
        << QVariant(QStringLiteral("1975-05-01")) << QVariant(QStringLiteral("1975-06-01")) << QDate(1975, 5, 1)
        << QDate(2002, 3, 12);
    // Two-digit years are read as 1999 for "99" and 2005 for "05". A year and month alone, as in
    // "2001-05", is read as the first day of that month.
    QTest::newRow("two-digit years") << QVariant(QStringLiteral("99-05-01")) << QVariant(QStringLiteral("05-06-30"))
                                     << QDate(1999, 5, 1) << QDate(2005, 6, 30);
    QTest::newRow("imported four-digit form")
        << QVariant(QStringLiteral("2001-05")) << QVariant(QStringLiteral("2003-07-09")) << QDate(2001, 5, 1)
        << QDate(2003, 7, 9);
}

void TestCertificates::storedPeriodFallbacks()
{
    QFETCH(QVariant, start);
    QFETCH(QVariant, end);
    QFETCH(QDate, shownStart);
    QFETCH(QDate, shownEnd);

    const qint64 id = storeCertificate(QStringLiteral("甲厂"), start, end);
    open();
    QCOMPARE(c<YearMonthEdit>("txtDate1")->fullDate(), shownStart);
    QCOMPARE(c<YearMonthEdit>("txtDate2")->fullDate(), shownEnd);

    // Saved without touching the pickers, the stored texts stay as they were.
    click("cmdEdit");
    retype("txtYear", QStringLiteral("2008"));
    click("cmdOK");
    QVERIFY(m_folder->dialogs.shown().isEmpty());
    QCOMPARE(stored(id, QStringLiteral("起始时间")), start);
    // NULL is checked on its own, so that an empty text written in place of NULL fails as well.
    QCOMPARE(stored(id, QStringLiteral("起始时间")).isNull(), start.isNull());
    QCOMPARE(stored(id, QStringLiteral("截止时间")), end);
}

// The unreadable start puts the picker on 2002-03-12. One step up in the month section gives
// 2002-04-12, which is stored as "02-04-12". The end picker, left alone, keeps its four-digit
// text, so only a picker that was touched is rewritten.
void TestCertificates::changedPickerIsWrittenAsChildDate()
{
    const qint64 id =
        storeCertificate(QStringLiteral("甲厂"), QStringLiteral("2004年前后"), QStringLiteral("2006-04-15"));
    open();
    click("cmdEdit");
    auto* start = c<YearMonthEdit>("txtDate1");
    start->setFocus();
    start->setCurrentSection(QDateTimeEdit::MonthSection);
    QTest::keyClick(start, Qt::Key_Up); // 2002-03-12 -> 2002-04-12
    click("cmdOK");
    QCOMPARE(stored(id, QStringLiteral("起始时间")).toString(), QStringLiteral("02-04-12"));
    QCOMPARE(stored(id, QStringLiteral("截止时间")).toString(), QStringLiteral("2006-04-15"));
    QCOMPARE(column(3), QStringList{QStringLiteral("02-04-12")});
}

// After a delete, the next row is selected, or the previous one when the last row goes. The
// remaining rows keep their old numbers. For example, deleting the first of 1, 2, 3 leaves 2, 3.
void TestCertificates::deleteSelectsTheNeighbour_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("selected");
    QTest::newRow("first") << 0 << QStringList{QStringLiteral("2"), QStringLiteral("3")} << QStringLiteral("乙厂");
    QTest::newRow("middle") << 1 << QStringList{QStringLiteral("1"), QStringLiteral("3")} << QStringLiteral("甲厂");
    QTest::newRow("last") << 2 << QStringList{QStringLiteral("1"), QStringLiteral("2")} << QStringLiteral("乙厂");
}

void TestCertificates::deleteSelectsTheNeighbour()
{
    QFETCH(int, row);
    QFETCH(QStringList, numbers);
    QFETCH(QString, selected);

    storeCertificate(QStringLiteral("甲厂"));
    storeCertificate(QStringLiteral("乙厂"));
    storeCertificate(QStringLiteral("丙厂"));
    open();
    auto* list = c<QTreeWidget>("lvwApp");
    clickListRow(list, row);
    // The answer is set before the click, because the question is asked during the click.
    m_folder->dialogs.answer(Dialogs::Button::Yes);
    click("cmdDelete");
    QCOMPARE(certificateCount(), 2);
    QCOMPARE(column(0), numbers);
    QCOMPARE(list->currentItem()->text(2), selected);
    QCOMPARE(c<QLineEdit>("txtAppUnit")->text(), selected);
}

// Deleting the only row empties the list and disables Edit and Delete. The disabled inputs keep
// showing the deleted row's text.
void TestCertificates::deletingTheOnlyCertificate()
{
    storeCertificate(QStringLiteral("甲厂"));
    open();
    m_folder->dialogs.answer(Dialogs::Button::Yes);
    click("cmdDelete");
    QCOMPARE(certificateCount(), 0);
    QCOMPARE(c<QTreeWidget>("lvwApp")->topLevelItemCount(), 0);
    QVERIFY(!c<QPushButton>("cmdEdit")->isEnabled());
    QVERIFY(!c<QPushButton>("cmdDelete")->isEnabled());
    QCOMPARE(c<QLineEdit>("txtAppUnit")->text(), QStringLiteral("甲厂"));
    QVERIFY(!c<QLineEdit>("txtAppUnit")->isEnabled());
}

// The question's default button is No, so an unanswered question leaves the row. The second part
// removes the row behind the window's back. Answering Yes then brings a "not found" message, and
// the list still shows the row.
void TestCertificates::deleteAsksAndReportsAVanishedRow()
{
    const qint64 id = storeCertificate(QStringLiteral("甲厂"));
    open();
    click("cmdDelete"); // unanswered: the default, No
    const auto& q = m_folder->dialogs.last().message;
    QCOMPARE(q.text, QStringLiteral("删除记录不可恢复, 请再次确认是否删除当前记录 ?"));
    QCOMPARE(q.title, QStringLiteral("删除"));
    QCOMPARE(q.icon, Dialogs::Icon::Question);
    QCOMPARE(q.defaultButton, Dialogs::Button::No);
    QCOMPARE(certificateCount(), 1);

    execSql(QStringLiteral("DELETE FROM \"推广应用证明\" WHERE \"ID\"=?"), {id});
    m_folder->dialogs.answer(Dialogs::Button::Yes);
    click("cmdDelete");
    QCOMPARE(m_folder->dialogs.last().message.text, QStringLiteral("我在数据库中未找到这么一条记录,好像不对头 !"));
    QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("删除"));
    QCOMPARE(c<QTreeWidget>("lvwApp")->topLevelItemCount(), 1);
}

// A new row is numbered by the count of rows. After deleting number 1, two rows remain (2 and 3),
// so the new one also gets 3, and it is selected.
void TestCertificates::addAfterDeleteNumbersByCount()
{
    storeCertificate(QStringLiteral("甲厂"));
    storeCertificate(QStringLiteral("乙厂"));
    storeCertificate(QStringLiteral("丙厂"));
    open();
    m_folder->dialogs.answer(Dialogs::Button::Yes);
    click("cmdDelete"); // item 1
    click("cmdAdd");
    typeText(c<QLineEdit>("txtAppUnit"), QStringLiteral("丁厂"));
    click("cmdOK");
    QCOMPARE(column(0), (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("3")}));
    QCOMPARE(c<QTreeWidget>("lvwApp")->currentItem()->text(2), QStringLiteral("丁厂"));
}

// While a row is being changed, the list ignores clicks, so the save goes to row a, which was
// selected when the window opened. Cancelling an add enables the list again and shows the stored
// row once more.
void TestCertificates::listDisabledWhileAddingOrChanging()
{
    const qint64 a = storeCertificate(QStringLiteral("甲厂"));
    const qint64 b = storeCertificate(QStringLiteral("乙厂"));
    open();
    auto* list = c<QTreeWidget>("lvwApp");
    click("cmdEdit");
    QVERIFY(!list->isEnabled());
    clickListRow(list, 1); // ignored
    retype("txtAddress", QStringLiteral("天津"));
    click("cmdOK");
    QCOMPARE(stored(a, QStringLiteral("通讯地址")).toString(), QStringLiteral("天津"));
    QVERIFY(stored(b, QStringLiteral("通讯地址")).isNull());
    QVERIFY(list->isEnabled());

    click("cmdAdd");
    QVERIFY(!list->isEnabled());
    click("cmdCancel");
    QVERIFY(list->isEnabled());
    QCOMPARE(c<QLineEdit>("txtAppUnit")->text(), QStringLiteral("甲厂")); // shown again as stored
}

void TestCertificates::databaseFailureIsReportedAndAbandoned()
{
    storeCertificate(QStringLiteral("甲厂"));
    open();
    // The trigger makes every insert into the table fail with "read-only", while the rest of the
    // database still works.
    execSql(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON \"推广应用证明\" BEGIN SELECT RAISE(ABORT, 'read-only'); END"));
    click("cmdAdd");
    typeText(c<QLineEdit>("txtAppUnit"), QStringLiteral("乙厂"));
    click("cmdOK");
    // One message is shown, carrying the database's error text and the window's title. The list is
    // unchanged, and the typed unit stays in its box.
    QCOMPARE(m_folder->dialogs.shown().size(), 1);
    QVERIFY(m_folder->dialogs.last().message.text.contains(QStringLiteral("read-only")));
    QCOMPARE(m_folder->dialogs.last().message.title, Caption);
    QCOMPARE(c<QTreeWidget>("lvwApp")->topLevelItemCount(), 1);
    QVERIFY(c<QPushButton>("cmdOK")->isEnabled()); // still adding
    QCOMPARE(c<QLineEdit>("txtAppUnit")->text(), QStringLiteral("乙厂"));
}

// A Chinese character counts as two and an ASCII character as one. The unit takes 50 and the year
// 10, and blanks at either end are not counted: 2 + 50 + 2 ASCII characters pass. Production
// refuses 21 ASCII characters, while tax takes 20.
void TestCertificates::lengthChecks_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");

    QTest::newRow("unit, 26 chinese") << QStringLiteral("txtAppUnit") << QString(26, QChar(u'厂')) << true;
    QTest::newRow("unit, 25 chinese and one ascii")
        << QStringLiteral("txtAppUnit") << QString(25, QChar(u'厂')) + QLatin1Char('a') << true;
    QTest::newRow("unit, 25 chinese") << QStringLiteral("txtAppUnit") << QString(25, QChar(u'厂')) << false;
    QTest::newRow("unit, 50 ascii between blanks")
        << QStringLiteral("txtAppUnit") << QStringLiteral("  ") + QString(50, QLatin1Char('a')) + QStringLiteral("  ")
        << false;
    QTest::newRow("year, 6 chinese") << QStringLiteral("txtYear") << QString(6, QChar(u'年')) << true;
    QTest::newRow("year, 5 chinese") << QStringLiteral("txtYear") << QString(5, QChar(u'年')) << false;
    QTest::newRow("production, 21 ascii") << QStringLiteral("txtProduction") << QString(21, QLatin1Char('9')) << true;
    QTest::newRow("total, 11 chinese") << QStringLiteral("txtTotalFee") << QString(11, QChar(u'万')) << true;
    QTest::newRow("tax, 20 ascii") << QStringLiteral("txtTax") << QString(20, QLatin1Char('9')) << false;
}

// The check runs when focus leaves the box. A refusal shows a warning titled 警告, puts focus back
// in the box, and keeps its text.
void TestCertificates::lengthChecks()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(bool, refused);

    open();
    click("cmdAdd");
    auto* input = child<LimitedLineEdit>(m_window.get(), box);
    input->setFocus(Qt::TabFocusReason);
    input->setText(text);
    c<QPlainTextEdit>("rtbSituation")->setFocus(Qt::TabFocusReason);
    if (refused) {
        QCOMPARE(m_folder->dialogs.texts(), QStringList{QStringLiteral("输入的字符太长，请试着输入较少的字符 ！")});
        QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("警告"));
        QVERIFY(input->hasFocus());
        QCOMPARE(input->text(), text);
    } else {
        QVERIFY(m_folder->dialogs.shown().isEmpty());
    }
}

// While adding, the status line shows the hint of the focused box in place of the project line.
// The tax box has no hint, so the line goes empty there.
void TestCertificates::hintsReplaceTheProjectLine()
{
    open();
    click("cmdAdd");
    auto* panel = c<QLabel>("StatusBar1_Panel1");
    QCOMPARE(panel->text(), QStringLiteral("推广应用单位：可输入50个英文字符，或25个中文字符。"));
    c<QLineEdit>("txtYear")->setFocus(Qt::TabFocusReason);
    QCOMPARE(panel->text(), QStringLiteral("年度：可输入10个英文字符，或5个中文字符。"));
    c<QLineEdit>("txtTax")->setFocus(Qt::TabFocusReason);
    QCOMPARE(panel->text(), QString());
    c<QLineEdit>("txtAddress")->setFocus(Qt::TabFocusReason);
    QCOMPARE(panel->text(), QStringLiteral("通讯地址：可输入50个英文字符，或25个中文字符。"));
}

QTEST_MAIN(TestCertificates)
#include "tst_certificates.moc"
