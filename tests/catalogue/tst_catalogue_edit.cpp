/*
 * Drives the catalogue window frmVELK through adding, editing and renumbering projects, then
 * checks what ends up in the 申报书 table, its child tables, the side files and the window's list.
 * init seeds two projects of year 2006 in a fresh TestProgramFolder and cleanup releases it, so
 * every test starts from the same data. Most tests open the window through listed, press cmdAdd or
 * cmdEdit, fill inputs by typing or by code, press cmdOK, and then compare the messages recorded
 * in the folder's dialogs with the stored rows. Each data-driven test pairs a _data method that
 * builds named rows with a method that fetches one row per run.
 */
#include "CatalogueFixture.h"

#include "catalogue/InputLimits.h"
#include "catalogue/frmQXkindSel.h"
#include "catalogue/frmVELK.h"
#include "db/Database.h"
#include "reference/frmReferenceTable.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

using namespace catalogue_test;

// Creating, changing and renumbering projects in the catalogue.
class TestCatalogueEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before and cleanup after every test slot, so each slot gets its own
    // folder.
    void init();
    void cleanup();
    void refusesBadInput_data();
    void refusesBadInput();
    void chineseNameAgainstDeclaredSize_data();
    void chineseNameAgainstDeclaredSize();
    void englishNameAtDeclaredSize();
    void numberTakesDigitsOnly();
    void typingIsLimitedButStoredTextsStayWhole();
    void overLongStoredNamesCanBeShortened();
    void addsAProject();
    void enterInTheEnglishNameConfirms();
    void yearIsTheLeadingNumber_data();
    void yearIsTheLeadingNumber();
    void changingNamesLeavesTheRestAlone();
    void categoryDeletedFromItsTableIsKept();
    void renumberingMovesTheWholeProject();
    void renumberingOntoAnExistingNumberIsRefused();
    void failedRenumberingLeavesTheOldProjectWhole_data();
    void failedRenumberingLeavesTheOldProjectWhole();

private:
    // Opens the catalogue, loads the given year and hands the window to the caller; the default
    // year is the one both seeded projects carry.
    std::unique_ptr<frmVELK> listed(const QString& year = QStringLiteral("2006"));
    static bool focusIn(QWidget* window, QWidget* input);

    // Owns the program folder with its database and recorded dialogs for one test; created in init
    // and released in cleanup.
    std::unique_ptr<TestProgramFolder> m_folder;
};

void TestCatalogueEdit::init()
{
    // A new folder for each test, so rows, side files and triggers added by one test never reach
    // the next.
    m_folder = std::make_unique<TestProgramFolder>();
    // Sets every column the edit tests read back, including review group 3 and publication flag
    // false, so a later save shows which of them it rewrites.
    insertProject(QStringLiteral("200610101"), {{QStringLiteral("年度"), QStringLiteral("2006")},
                                                {QStringLiteral("成果类别"), QStringLiteral("理论与方法研究")},
                                                {QStringLiteral("类别编号"), QStringLiteral("11")},
                                                {QStringLiteral("评审组"), 3},
                                                {QStringLiteral("项目名称可否公布"), false},
                                                {QStringLiteral("中文名称"), QStringLiteral("大气研究")},
                                                {QStringLiteral("英文名称"), QStringLiteral("Air")}});
    // A second project of another category gives the list a second row and a number that adding or
    // renumbering can collide with.
    insertProject(QStringLiteral("200620101"), {{QStringLiteral("年度"), QStringLiteral("2006")},
                                                {QStringLiteral("成果类别"), QStringLiteral("业务技术开发")},
                                                {QStringLiteral("类别编号"), QStringLiteral("21")},
                                                {QStringLiteral("中文名称"), QStringLiteral("业务系统")}});
}

void TestCatalogueEdit::cleanup()
{
    // Releasing the folder drops this test's database and files before the next init builds new
    // ones.
    m_folder.reset();
}

std::unique_ptr<frmVELK> TestCatalogueEdit::listed(const QString& year)
{
    // The window gets the folder's dialogs, so the test can read every message it raises from
    // m_folder->dialogs.
    auto w = std::make_unique<frmVELK>(m_folder->dialogs);
    w->show();
    auto* box = child<QComboBox>(w.get(), "cboYear");
    // A year that the box lists is chosen as an entry; any other text is put in as edit text, as a
    // user could type it.
    if (const int i = box->findText(year); i >= 0)
        box->setCurrentIndex(i);
    else
        box->setEditText(year);
    click(w.get(), "cmdLoad");
    // Messages from the load itself are dropped, so a test's checks of shown dialogs count only
    // what its own steps raise.
    m_folder->dialogs.clear();
    return w;
}

bool TestCatalogueEdit::focusIn(QWidget* window, QWidget* input)
{
    // The focus may sit on a child of the input, as with the line edit inside an editable combo
    // box, so a descendant counts as well.
    QWidget* f = window->focusWidget();
    return f && (f == input || input->isAncestorOf(f));
}

void TestCatalogueEdit::refusesBadInput_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("cname");
    QTest::addColumn<QString>("ename");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("input");
    // Caption of most refusals; the too-long number is refused under the title VELK with no icon,
    // as its rows expect.
    const QString caption = QStringLiteral("Velk目录");
    const int warning = int(Dialogs::Icon::Warning);
    // Valid defaults: each row spoils one input and leaves the rest passing, so exactly one
    // message is expected.
    const QString y = QStringLiteral("2006"), n = QStringLiteral("200610199"), c = QStringLiteral("新项目");

    // The all-years entry is treated the same as no year at all.
    QTest::newRow("all years") << QStringLiteral("(全部)") << n << c << QString()
                               << QStringLiteral("请输入成果所属年度 !") << caption << warning
                               << QStringLiteral("cboYear");
    QTest::newRow("empty year") << QString() << n << c << QString() << QStringLiteral("请输入成果所属年度 !") << caption
                                << warning << QStringLiteral("cboYear");
    QTest::newRow("no number") << y << QString() << c << QString()
                               << QStringLiteral("编号唯一地标识一条记录, 必须输入一个编号 !") << caption << warning
                               << QStringLiteral("txtQxID");
    QTest::newRow("blank number") << y << QStringLiteral("   ") << c << QString()
                                  << QStringLiteral("编号唯一地标识一条记录, 必须输入一个编号 !") << caption << warning
                                  << QStringLiteral("txtQxID");
    // The message says what it counts: GBK bytes, two for a Chinese character.
    const QString tooLong =
        QStringLiteral("项目编号字符太多，最多允许9个字节（数字、字母各占1个字节，汉字占2个字节），请检查 ！");
    // Five characters at two GBK bytes each make 10 bytes, one over the limit of 9.
    QTest::newRow("number of 10 GBK bytes")
        << y << QStringLiteral("一二三四五") << c << QString() << tooLong << QStringLiteral("VELK")
        << int(Dialogs::Icon::None) << QStringLiteral("txtQxID");
    // Eight digits at one byte plus one character at two bytes make 10 bytes, again one over 9.
    QTest::newRow("eight digits and a Chinese character")
        << y << QStringLiteral("12345678甲") << c << QString() << tooLong << QStringLiteral("VELK")
        << int(Dialogs::Icon::None) << QStringLiteral("txtQxID");
    QTest::newRow("no Chinese name") << y << n << QStringLiteral("  ") << QString()
                                     << QStringLiteral("喂,您搞忘了输入成果的中文名称了吧 !") << caption << warning
                                     << QStringLiteral("txtCname");
    // 101 characters at two bytes each make 202 bytes, past the 200 bytes that 100 Chinese
    // characters fill.
    QTest::newRow("Chinese name of 202 bytes") << y << n << QString(101, QChar(0x540D)) << QString()
                                               << QStringLiteral("项目中文名称字符太多，最多允许 100个汉字，请检查 ！")
                                               << caption << warning << QStringLiteral("txtCname");
    // 128 characters at two bytes make 256, one byte over 255; englishNameAtDeclaredSize shows 255
    // passing.
    QTest::newRow("English name of 128 Chinese characters")
        << y << n << c << QString(128, QChar(0x540D))
        << QStringLiteral("项目英文名称字符太多，最多允许输入 255个英文字符，请检查 ！") << caption << warning
        << QStringLiteral("txtEname");
    // The number of the second seeded project, so the row is refused as a duplicate.
    QTest::newRow("number exists") << y << QStringLiteral("200620101") << c << QString()
                                   << QStringLiteral("对不起, 编号 '200620101' 的成果已经存在, 请重新输入编号 !")
                                   << caption << warning << QStringLiteral("txtQxID");
}

void TestCatalogueEdit::refusesBadInput()
{
    QFETCH(QString, year);
    QFETCH(QString, number);
    QFETCH(QString, cname);
    QFETCH(QString, ename);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(int, icon);
    QFETCH(QString, input);

    auto w = listed();
    click(w.get(), "cmdAdd");
    // Texts set by code, as a stored value may hold them past the typing limits (a paste is cut to the field's
    // size): the checks of "确定" hold on their own.
    child<QComboBox>(w.get(), "cboYear")->setEditText(year);
    child<QLineEdit>(w.get(), "txtQxID")->setText(number);
    child<QLineEdit>(w.get(), "txtCname")->setText(cname);
    child<LimitedTextEdit>(w.get(), "txtEname")->setTextByCode(ename);
    click(w.get(), "cmdOK");

    // Exactly one message: the first failing check stops cmdOK before any later check runs.
    QCOMPARE(m_folder->dialogs.shown().size(), 1);
    const auto& box = m_folder->dialogs.last().message;
    QCOMPARE(box.text, text);
    QCOMPARE(box.title, title);
    QCOMPARE(int(box.icon), icon);
    // The input named by the row gets the focus back; for the number, its whole text is also
    // selected for retyping.
    QVERIFY(focusIn(w.get(), child<QWidget>(w.get(), input.toLatin1().constData())));
    if (input == QLatin1String("txtQxID"))
        QCOMPARE(child<QLineEdit>(w.get(), "txtQxID")->selectedText(), number);
    // Nothing is written: the table still holds the two seeded projects, and the list still shows
    // two rows.
    QCOMPARE(querySql(QStringLiteral("SELECT count(*) FROM \"申报书\"")).toInt(), 2);
    QVERIFY(child<QAbstractButton>(w.get(), "cmdOK")->isEnabled()); // still adding
    QCOMPARE(listRowCount(child<QTreeView>(w.get(), "lvw1")), 2);
}

void TestCatalogueEdit::chineseNameAgainstDeclaredSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("chars");
    QTest::addColumn<QString>("refusal"); // empty: accepted
    // 80 bytes hold 40 characters of two bytes each; 41 characters need 82 bytes and are refused.
    QTest::newRow("80, 40 characters") << 80 << 40 << QString();
    QTest::newRow("80, 41 characters") << 80 << 41
                                       << QStringLiteral("项目中文名称字符太多，最多允许 40个汉字，请检查 ！");
    // With 81 bytes the message gives the limit as 81 / 2 = 40.5 characters, while 41 characters
    // still need 82 bytes.
    QTest::newRow("81, 41 characters") << 81 << 41
                                       << QStringLiteral("项目中文名称字符太多，最多允许 40.5个汉字，请检查 ！");
}

void TestCatalogueEdit::chineseNameAgainstDeclaredSize()
{
    QFETCH(int, size);
    QFETCH(int, chars);
    QFETCH(QString, refusal);
    // The name column is swapped for one declared TEXT(size): the old one is renamed, the new one
    // added and the old dropped, so the limit follows the declared size rather than the 100
    // characters seen in refusesBadInput.
    execSql(QStringLiteral("ALTER TABLE \"申报书\" RENAME COLUMN \"中文名称\" TO \"旧名称\""));
    execSql(QStringLiteral("ALTER TABLE \"申报书\" ADD COLUMN \"中文名称\" TEXT(%1)").arg(size));
    execSql(QStringLiteral("ALTER TABLE \"申报书\" DROP COLUMN \"旧名称\""));

    auto w = listed();
    click(w.get(), "cmdAdd");
    QTest::keyClicks(child<QLineEdit>(w.get(), "txtQxID"), QStringLiteral("200610199"));
    // Set by code, so the typing limit cannot cut the name before cmdOK checks it.
    child<QLineEdit>(w.get(), "txtCname")->setText(QString(chars, QChar(0x540D)));
    click(w.get(), "cmdOK");
    // An empty refusal means the name fits: no message is shown and the project is stored.
    if (refusal.isEmpty()) {
        QVERIFY(m_folder->dialogs.shown().isEmpty());
        QVERIFY(querySql(QStringLiteral("SELECT 1 FROM \"申报书\" WHERE \"项目编号\" = '200610199'")).isValid());
    } else {
        QCOMPARE(m_folder->dialogs.texts(), QStringList{refusal});
    }
}

void TestCatalogueEdit::englishNameAtDeclaredSize()
{
    // 255 bytes fit (127 Chinese characters and one letter); the refusal of 256 is in refusesBadInput.
    auto w = listed();
    click(w.get(), "cmdAdd");
    QTest::keyClicks(child<QLineEdit>(w.get(), "txtQxID"), QStringLiteral("200610199"));
    typeText(child<QLineEdit>(w.get(), "txtCname"), QStringLiteral("名称"));
    // 127 characters at two bytes plus one letter make exactly 255 bytes.
    const QString english = QString(127, QChar(0x540D)) + QLatin1Char('a');
    typeText(child<QPlainTextEdit>(w.get(), "txtEname"), english);
    click(w.get(), "cmdOK");
    QVERIFY(m_folder->dialogs.shown().isEmpty());
    // The stored English name is the whole 255-byte text, with nothing cut.
    QCOMPARE(
        querySql(QStringLiteral("SELECT \"英文名称\" FROM \"申报书\" WHERE \"项目编号\" = '200610199'")).toString(),
        english);
}

void TestCatalogueEdit::numberTakesDigitsOnly()
{
    auto w = listed();
    click(w.get(), "cmdAdd");
    auto* number = child<QLineEdit>(w.get(), "txtQxID");

    // A paste with anything but digits is refused as a whole; digits are taken.
    for (const QString& refused :
         {QStringLiteral("12ab"), QStringLiteral("一二三四五"), QStringLiteral(" 12"), QStringLiteral("１２")}) {
        // The four texts cover letters, Chinese numerals, a leading blank and full-width digits;
        // none of them counts as a digit here.
        QApplication::clipboard()->setText(refused);
        number->paste();
        QCOMPARE(number->text(), QString());
    }
    // Typed keys are filtered one at a time, so 2a0-0 6 keeps its digits 2006, unlike a paste,
    // which is refused whole.
    QTest::keyClicks(number, QStringLiteral("2a0-0 6"));
    QCOMPARE(number->text(), QStringLiteral("2006"));
    // A digit paste goes in at the cursor: 2006 followed by 10199 gives the nine digits 200610199.
    QApplication::clipboard()->setText(QStringLiteral("10199"));
    number->paste();
    QCOMPARE(number->text(), QStringLiteral("200610199"));
    QTest::keyClicks(number, QStringLiteral("9"));
    QCOMPARE(number->text(), QStringLiteral("200610199")); // nine characters at most

    // A number shown with other characters in it keeps its digits only once it is edited.
    number->setText(QStringLiteral("2006A01"));
    // Cursor placed after the last of the seven characters.
    number->setCursorPosition(7);
    QTest::keyClicks(number, QStringLiteral("5"));
    // Typing 5 drops the A as well: 2006A01 becomes 2006015.
    QCOMPARE(number->text(), QStringLiteral("2006015"));

    // With the paste refused the box stays empty, and "确定" says so.
    number->clear();
    // The digits of 2006a0199 are not taken, because the pasted text has a letter in it.
    QApplication::clipboard()->setText(QStringLiteral("2006a0199"));
    number->paste();
    // A valid Chinese name leaves the number as the only input cmdOK can refuse.
    child<QLineEdit>(w.get(), "txtCname")->setText(QStringLiteral("名称"));
    click(w.get(), "cmdOK");
    QCOMPARE(m_folder->dialogs.texts(), QStringList{QStringLiteral("编号唯一地标识一条记录, 必须输入一个编号 !")});
}

void TestCatalogueEdit::typingIsLimitedButStoredTextsStayWhole()
{
    // 120 and 240 characters, longer than the typing limits of 80 and 200 checked below.
    const QString longName(120, QLatin1Char('x'));
    const QString longEnglish(240, QLatin1Char('e'));
    execSql(QStringLiteral("UPDATE \"申报书\" SET \"中文名称\" = ?, \"英文名称\" = ? WHERE \"项目编号\" = '200610101'"),
            {longName, longEnglish});
    auto w = listed();
    auto* cname = child<QLineEdit>(w.get(), "txtCname");
    auto* ename = child<QPlainTextEdit>(w.get(), "txtEname");
    // Loaded values are shown whole, not cut to the typing limits.
    QCOMPARE(cname->text(), longName);
    QCOMPARE(ename->toPlainText(), longEnglish);

    click(w.get(), "cmdAdd");
    // 85 typed characters are cut to 80.
    typeText(cname, QString(85, QChar(0x540D)));
    QCOMPARE(cname->text().size(), 80);
    // 205 typed letters are cut to 200.
    QTest::keyClicks(ename, QString(205, QLatin1Char('b')));
    QCOMPARE(ename->toPlainText().size(), 200);
    // Cancel leaves adding without saving, so the stored project stays as it was set above.
    click(w.get(), "cmdCancel");

    // Changing another field of a project with longer stored names writes them back whole.
    click(w.get(), "cmdEdit");
    // The category box shows the stored category, so cmdOK saves without a change typed and writes
    // the loaded texts back; both must still be whole afterwards.
    auto* kind = child<QComboBox>(w.get(), "cboKind");
    QCOMPARE(kind->currentText(), QStringLiteral("理论与方法研究"));
    click(w.get(), "cmdOK");
    // The message texts are joined into the failure output so that an unexpected refusal can be
    // read.
    QVERIFY2(m_folder->dialogs.shown().isEmpty(), qPrintable(m_folder->dialogs.texts().join(QLatin1Char('|'))));
    QCOMPARE(
        querySql(QStringLiteral("SELECT \"中文名称\" FROM \"申报书\" WHERE \"项目编号\" = '200610101'")).toString(),
        longName);
    QCOMPARE(
        querySql(QStringLiteral("SELECT \"英文名称\" FROM \"申报书\" WHERE \"项目编号\" = '200610101'")).toString(),
        longEnglish);
}

void TestCatalogueEdit::overLongStoredNamesCanBeShortened()
{
    // Stored names longer than the typing limits: deleting shortens them, typing never lengthens them.
    const QString longName = QString(84, QChar(0x540D)) + QStringLiteral("abcd");
    const QString longEnglish(240, QLatin1Char('e'));
    execSql(QStringLiteral("UPDATE \"申报书\" SET \"中文名称\" = ?, \"英文名称\" = ? WHERE \"项目编号\" = '200610101'"),
            {longName, longEnglish});
    auto w = listed();
    click(w.get(), "cmdEdit");
    auto* cname = child<QLineEdit>(w.get(), "txtCname");
    QCOMPARE(cname->text(), longName);
    cname->setFocus();
    cname->end(false);
    // Backspace at the end removes d and Delete at the start removes the first character, leaving
    // 86 characters.
    QTest::keyClick(cname, Qt::Key_Backspace);
    QCOMPARE(cname->text(), longName.chopped(1));
    cname->home(false);
    QTest::keyClick(cname, Qt::Key_Delete);
    QCOMPARE(cname->text(), longName.mid(1).chopped(1));
    // At 86 characters, still over the limit, typing z changes nothing.
    typeText(cname, QStringLiteral("z"));
    QCOMPARE(cname->text(), longName.mid(1).chopped(1));
    // Still over the limit after deleting, so typing stays refused until the text is within it.
    cname->end(false);
    // Six more backspaces remove abc and three Chinese characters, leaving 80.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(cname, Qt::Key_Backspace);
    QCOMPARE(cname->text().size(), 80);
    // At exactly 80, a typed character would make 81, so it is refused as well.
    typeText(cname, QStringLiteral("z"));
    QCOMPARE(cname->text().size(), 80);
    // One backspace brings the text to 79, so z goes in: the 79 characters from index 1 followed
    // by z.
    QTest::keyClick(cname, Qt::Key_Backspace);
    typeText(cname, QStringLiteral("z"));
    QCOMPARE(cname->text(), longName.mid(1, 79) + QLatin1Char('z'));

    auto* ename = child<QPlainTextEdit>(w.get(), "txtEname");
    ename->setFocus();
    // The 240-letter English name follows the same rule: backspace shortens it to 239, and f is
    // refused because 239 is still over the 200 typing allows.
    ename->moveCursor(QTextCursor::End);
    QTest::keyClick(ename, Qt::Key_Backspace);
    QCOMPARE(ename->toPlainText(), longEnglish.chopped(1));
    QTest::keyClicks(ename, QStringLiteral("f"));
    QCOMPARE(ename->toPlainText(), longEnglish.chopped(1));

    // Saving stores both shortened texts exactly as the boxes hold them.
    click(w.get(), "cmdOK");
    QVERIFY2(m_folder->dialogs.shown().isEmpty(), qPrintable(m_folder->dialogs.texts().join(QLatin1Char('|'))));
    QCOMPARE(
        querySql(QStringLiteral("SELECT \"中文名称\" FROM \"申报书\" WHERE \"项目编号\" = '200610101'")).toString(),
        longName.mid(1, 79) + QLatin1Char('z'));
    QCOMPARE(
        querySql(QStringLiteral("SELECT \"英文名称\" FROM \"申报书\" WHERE \"项目编号\" = '200610101'")).toString(),
        longEnglish.chopped(1));
}

void TestCatalogueEdit::addsAProject()
{
    auto w = listed();
    auto* list = child<QTreeView>(w.get(), "lvw1");
    // The window must be exposed before its list header can take clicks.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    clickListHeader(list, 1);
    clickListHeader(list, 1); // sorted descending: the new row still goes to the end

    click(w.get(), "cmdAdd");
    // Leading zeros are kept: 000610199 is stored and listed as typed.
    QTest::keyClicks(child<QLineEdit>(w.get(), "txtQxID"), QStringLiteral("000610199"));
    // Typed with blanks on both sides; the stored name is trimmed.
    typeText(child<QLineEdit>(w.get(), "txtCname"), QStringLiteral(" 新的项目 "));
    // The category comes from the tree picker: a member is taken.
    whenModal<frmQXkindSel>([](frmQXkindSel* picker) {
        auto* tree = child<QTreeWidget>(picker, "TreeView1");
        QVERIFY(QTest::qWaitForWindowExposed(picker));
        // Picking the entry 32.专业服务 sets the category 专业服务 with code 32, as the stored row shows.
        const auto found = tree->findItems(QStringLiteral("32.专业服务"), Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        clickListItem(tree, found.first());
        click(picker, "cmdOK");
    });
    click(w.get(), "cmdSel");
    QCOMPARE(child<QComboBox>(w.get(), "cboKind")->currentText(), QStringLiteral("专业服务"));
    click(w.get(), "cmdOK");
    QVERIFY2(m_folder->dialogs.shown().isEmpty(), qPrintable(m_folder->dialogs.texts().join(QLatin1Char('|'))));

    // Read straight from the database so the stored values can be checked: review group 0, an
    // English name stored as an empty string, and publication flag 1 for a new project.
    db::Database db(MyGlobal::DatabasePath);
    db::Statement q(
        db, QStringLiteral("SELECT \"年度\", \"成果类别\", \"类别编号\", \"评审组\", \"中文名称\", \"英文名称\", "
                           "\"项目名称可否公布\" FROM \"申报书\" WHERE \"项目编号\" = '000610199'"));
    QVERIFY(q.next());
    QCOMPARE(q.text(0), QStringLiteral("2006"));
    QCOMPARE(q.text(1), QStringLiteral("专业服务"));
    QCOMPARE(q.text(2), QStringLiteral("32"));
    QCOMPARE(q.integer(3), qint64(0));
    QCOMPARE(q.text(4), QStringLiteral("新的项目"));
    QCOMPARE(q.value(5), QVariant(QStringLiteral("")));
    QCOMPARE(q.integer(6), qint64(1));
    // The picked code is also left in MyGlobal::SelectedCategoryCode.
    QCOMPARE(MyGlobal::SelectedCategoryCode, QStringLiteral("32"));

    // The new row is the third and the current one; its first column shows 3, column 4 is empty
    // and column 8 holds the year.
    QCOMPARE(listRowCount(list), 3);
    QCOMPARE(listCurrentRow(list), 2);
    QCOMPARE(listText(list, 2, 0), QStringLiteral("3"));
    QCOMPARE(listText(list, 2, 1), QStringLiteral("000610199"));
    QCOMPARE(listText(list, 2, 2), QStringLiteral("专业服务"));
    QCOMPARE(listText(list, 2, 3), QStringLiteral("新的项目"));
    QCOMPARE(listText(list, 2, 4), QString());
    QCOMPARE(listText(list, 2, 8), QStringLiteral("2006"));
    QVERIFY(child<QAbstractButton>(w.get(), "cmdAdd")->isEnabled()); // browsing again
    QVERIFY(!child<QAbstractButton>(w.get(), "cmdOK")->isEnabled());
}

void TestCatalogueEdit::enterInTheEnglishNameConfirms()
{
    // "确定" is the default button: Enter in the two-line English-name box runs it instead of breaking the line.
    auto w = listed();
    click(w.get(), "cmdAdd");
    QTest::keyClicks(child<QLineEdit>(w.get(), "txtQxID"), QStringLiteral("200610199"));
    typeText(child<QLineEdit>(w.get(), "txtCname"), QStringLiteral("名称"));
    auto* ename = child<QPlainTextEdit>(w.get(), "txtEname");
    ename->setFocus();
    // Return in the English box saves the project, and the window goes back to browsing.
    QTest::keyClicks(ename, QStringLiteral("Name"));
    QTest::keyClick(ename, Qt::Key_Return);
    QVERIFY2(m_folder->dialogs.shown().isEmpty(), qPrintable(m_folder->dialogs.texts().join(QLatin1Char('|'))));
    QCOMPARE(
        querySql(QStringLiteral("SELECT \"英文名称\" FROM \"申报书\" WHERE \"项目编号\" = '200610199'")).toString(),
        QStringLiteral("Name"));
    QVERIFY(!child<QAbstractButton>(w.get(), "cmdOK")->isEnabled()); // browsing again

    // The keypad's Enter as well, here against a refusal: the box keeps its text and gets the focus back.
    click(w.get(), "cmdAdd");
    QTest::keyClicks(child<QLineEdit>(w.get(), "txtQxID"), QStringLiteral("200610198"));
    typeText(child<QLineEdit>(w.get(), "txtCname"), QStringLiteral("名称"));
    ename->setFocus();
    // Typed, the name is cut to what its field holds; set by code, as a stored name may be, it is refused.
    typeText(ename, QString(128, QChar(0x540D)));
    QCOMPARE(ename->toPlainText(), QString(127, QChar(0x540D)));
    // Set by code, 128 characters go past the limit, so keypad Enter runs cmdOK into a refusal.
    qobject_cast<LimitedTextEdit*>(ename)->setTextByCode(QString(128, QChar(0x540D)));
    QTest::keyClick(ename, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(m_folder->dialogs.texts(),
             QStringList{QStringLiteral("项目英文名称字符太多，最多允许输入 255个英文字符，请检查 ！")});
    // The refused text stays in the box whole.
    QCOMPARE(ename->toPlainText(), QString(128, QChar(0x540D)));
}

void TestCatalogueEdit::yearIsTheLeadingNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // The year stored is the first run of digits once blanks are dropped, taking at most four;
    // with no digit it is 0, as the rows show.
    QTest::newRow("trailing word") << QStringLiteral("2007年度") << QStringLiteral("2007");
    QTest::newRow("blanks") << QStringLiteral(" 2 0 0 8") << QStringLiteral("2008");
    QTest::newRow("no number") << QStringLiteral("明年") << QStringLiteral("0");
    QTest::newRow("five digits") << QStringLiteral("20091") << QStringLiteral("2009");
}

void TestCatalogueEdit::yearIsTheLeadingNumber()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    auto w = listed();
    click(w.get(), "cmdAdd");
    child<QComboBox>(w.get(), "cboYear")->setEditText(typed);
    // A one-digit number and a name make the other inputs valid, so only the year is under test.
    QTest::keyClicks(child<QLineEdit>(w.get(), "txtQxID"), QStringLiteral("1"));
    typeText(child<QLineEdit>(w.get(), "txtCname"), QStringLiteral("名称"));
    click(w.get(), "cmdOK");
    QCOMPARE(querySql(QStringLiteral("SELECT \"年度\" FROM \"申报书\" WHERE \"项目编号\" = '1'")).toString(), stored);
}

void TestCatalogueEdit::changingNamesLeavesTheRestAlone()
{
    // The project's child rows and side files must survive a change of its name.
    insertChildRows(QStringLiteral("200610101"));
    writeSideFiles(QStringLiteral("200610101"));
    auto w = listed();
    click(w.get(), "cmdEdit");
    auto* cname = child<QLineEdit>(w.get(), "txtCname");
    // The old name is selected so that the typed text replaces it.
    cname->selectAll();
    typeText(cname, QStringLiteral("大气环流研究"));
    click(w.get(), "cmdOK");
    QVERIFY(m_folder->dialogs.shown().isEmpty());

    db::Database db(MyGlobal::DatabasePath);
    db::Statement q(
        db, QStringLiteral("SELECT \"中文名称\", \"评审组\", \"项目名称可否公布\", \"英文名称\" FROM \"申报书\" "
                           "WHERE \"项目编号\" = '200610101'"));
    QVERIFY(q.next());
    QCOMPARE(q.text(0), QStringLiteral("大气环流研究"));
    QCOMPARE(q.integer(1), qint64(0)); // the review group is written as the hidden box has it
    QCOMPARE(q.integer(2), qint64(0)); // untouched by a change
    QCOMPARE(q.text(3), QStringLiteral("Air"));
    // Each of the eight child tables still holds one row for the project.
    QCOMPARE(childRowCounts(QStringLiteral("200610101")), QList<int>(8, 1));
    QVERIFY(QFile::exists(sideFile(QStringLiteral("200610101"), SideFiles::Kind::DetailContent)));
    // Column 3 of the list shows the new name.
    QCOMPARE(listText(child<QTreeView>(w.get(), "lvw1"), 0, 3), QStringLiteral("大气环流研究"));
}

// A category deleted from 成果类别 while projects use it: the catalogue shows it as an extra entry, and saving
// a row whose category was not touched keeps the category and its code.
void TestCatalogueEdit::categoryDeletedFromItsTableIsKept()
{
    {
        // The category is deleted through its own reference-table window, scoped so that window
        // closes before the catalogue opens.
        frmReferenceTable kinds(m_folder->dialogs, ReferenceTable::QxKind);
        kinds.show();
        auto* list = child<QTreeWidget>(&kinds, "lvw1");
        const auto found = list->findItems(QStringLiteral("理论与方法研究"), Qt::MatchExactly, 1);
        QCOMPARE(found.size(), 1);
        clickListItem(list, found.first());
        // The Yes answer is queued before cmdDelete asks its question.
        m_folder->dialogs.answer(Dialogs::Button::Yes);
        click(&kinds, "cmdDelete");
    }
    QCOMPARE(
        querySql(QStringLiteral("SELECT count(*) FROM \"成果类别\" WHERE \"成果类别\" = '理论与方法研究'")).toInt(), 0);

    auto w = listed();
    auto* kind = child<QComboBox>(w.get(), "cboKind");
    auto* list = child<QTreeView>(w.get(), "lvw1");
    clickListRow(list, 1);
    QCOMPARE(kind->currentText(), QStringLiteral("业务技术开发"));
    // Number of entries in the box while a row of an existing category is current.
    const int entries = kind->count();
    clickListRow(list, 0); // 200610101, of the deleted category
    // The deleted category appears as one extra entry while its row is current.
    QCOMPARE(kind->currentText(), QStringLiteral("理论与方法研究"));
    QCOMPARE(kind->count(), entries + 1);
    clickListRow(list, 1);
    QCOMPARE(kind->count(), entries); // the extra entry goes with the row that needed it
    clickListRow(list, 0);

    // Only the name changes; the untouched category and its code 11 are written back as loaded.
    click(w.get(), "cmdEdit");
    auto* cname = child<QLineEdit>(w.get(), "txtCname");
    cname->selectAll();
    typeText(cname, QStringLiteral("大气环流研究"));
    click(w.get(), "cmdOK");
    QVERIFY2(m_folder->dialogs.shown().isEmpty(), qPrintable(m_folder->dialogs.texts().join(QLatin1Char('|'))));
    // Reads name, category and code of 200610101, or gives an empty list if the row is gone.
    const auto stored = [] {
        db::Database db(MyGlobal::DatabasePath);
        db::Statement q(db, QStringLiteral("SELECT \"中文名称\", \"成果类别\", \"类别编号\" FROM \"申报书\" "
                                           "WHERE \"项目编号\" = '200610101'"));
        return q.next() ? QStringList{q.text(0), q.text(1), q.text(2)} : QStringList();
    };
    QCOMPARE(stored(), (QStringList{QStringLiteral("大气环流研究"), QStringLiteral("理论与方法研究"), "11"}));
    QCOMPARE(listText(list, 0, 2), QStringLiteral("理论与方法研究"));

    // Saved again from the list's copy of the row; then a category picked from the tree replaces it, code and all.
    click(w.get(), "cmdEdit");
    // Saving again with no change must keep the deleted category as well.
    click(w.get(), "cmdOK");
    QCOMPARE(stored(), (QStringList{QStringLiteral("大气环流研究"), QStringLiteral("理论与方法研究"), "11"}));
    click(w.get(), "cmdEdit");
    whenModal<frmQXkindSel>([](frmQXkindSel* picker) {
        auto* tree = child<QTreeWidget>(picker, "TreeView1");
        const auto found = tree->findItems(QStringLiteral("32.专业服务"), Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        clickListItem(tree, found.first());
        click(picker, "cmdOK");
    });
    // Picking from the tree replaces both the category and its code.
    click(w.get(), "cmdSel");
    click(w.get(), "cmdOK");
    QVERIFY2(m_folder->dialogs.shown().isEmpty(), qPrintable(m_folder->dialogs.texts().join(QLatin1Char('|'))));
    QCOMPARE(stored(), (QStringList{QStringLiteral("大气环流研究"), QStringLiteral("专业服务"), "32"}));
}

void TestCatalogueEdit::renumberingMovesTheWholeProject()
{
    const QString oldNo = QStringLiteral("200610101"), newNo = QStringLiteral("200610102");
    insertChildRows(oldNo);
    writeSideFiles(oldNo);
    // The other project gets child rows too, so the test can see that the move touches only the
    // renumbered project.
    insertChildRows(QStringLiteral("200620101"));

    auto w = listed();
    click(w.get(), "cmdEdit");
    auto* number = child<QLineEdit>(w.get(), "txtQxID");
    number->selectAll();
    QTest::keyClicks(number, newNo);
    click(w.get(), "cmdOK");
    QVERIFY2(m_folder->dialogs.shown().isEmpty(), qPrintable(m_folder->dialogs.texts().join(QLatin1Char('|'))));

    // All eight child tables move to the new number; the old number keeps none and the other
    // project keeps its own.
    QCOMPARE(childRowCounts(newNo), QList<int>(8, 1));
    QCOMPARE(childRowCounts(oldNo), QList<int>(8, 0));
    QCOMPARE(childRowCounts(QStringLiteral("200620101")), QList<int>(8, 1));
    QCOMPARE(querySql(QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"项目编号\" = ?"), {newNo}).toInt(), 1);
    QCOMPARE(querySql(QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"项目编号\" = ?"), {oldNo}).toInt(), 0);
    // Each side file is moved, not recreated: the old path is gone and the new file still ends
    // with 'of' and the old number.
    for (const auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment}) {
        QVERIFY(!QFile::exists(sideFile(oldNo, kind)));
        QVERIFY(readFile(sideFile(newNo, kind)).endsWith("of " + oldNo.toUtf8()));
    }
    QCOMPARE(listText(child<QTreeView>(w.get(), "lvw1"), 0, 1), newNo);

    // A project without side files moves without them.
    click(w.get(), "cmdEdit");
    number->selectAll();
    QTest::keyClicks(number, QStringLiteral("200610103"));
    // The side files are removed after the number is typed but before cmdOK, so the move finds
    // none and creates none.
    for (const auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment})
        QFile::remove(sideFile(newNo, kind));
    click(w.get(), "cmdOK");
    QVERIFY(m_folder->dialogs.shown().isEmpty());
    QCOMPARE(childRowCounts(QStringLiteral("200610103")), QList<int>(8, 1));
    QVERIFY(!QFile::exists(sideFile(QStringLiteral("200610103"), SideFiles::Kind::Attachment)));
}

void TestCatalogueEdit::renumberingOntoAnExistingNumberIsRefused()
{
    insertChildRows(QStringLiteral("200610101"));
    // Child rows and side files that a refused renumbering must leave in place.
    writeSideFiles(QStringLiteral("200610101"));
    auto w = listed();
    click(w.get(), "cmdEdit");
    auto* number = child<QLineEdit>(w.get(), "txtQxID");
    number->selectAll();
    QTest::keyClicks(number, QStringLiteral("200620101"));
    click(w.get(), "cmdOK");
    QCOMPARE(m_folder->dialogs.texts(),
             QStringList{QStringLiteral("对不起, 编号 '200620101' 的成果已经存在, 请重新输入编号 !")});
    // The typed number is selected for retyping.
    QCOMPARE(number->selectedText(), QStringLiteral("200620101"));
    QCOMPARE(childRowCounts(QStringLiteral("200610101")), QList<int>(8, 1));
    QVERIFY(QFile::exists(sideFile(QStringLiteral("200610101"), SideFiles::Kind::Attachment)));
}

void TestCatalogueEdit::failedRenumberingLeavesTheOldProjectWhole_data()
{
    QTest::addColumn<QString>("trigger"); // SQL that makes a step fail, or empty
    QTest::addColumn<bool>("attachmentIsFolder");
    QTest::addColumn<QString>("reason");
    // A trigger that aborts any update of the child table 审查表2 makes the child-table step fail.
    QTest::newRow("a child table refuses")
        << QStringLiteral(
               "CREATE TRIGGER fail BEFORE UPDATE ON \"审查表2\" BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
        << false << QStringLiteral("injected failure");
    // A trigger on the main table fails the update of the main row, after the side files were
    // already copied.
    QTest::newRow("the main row refuses after the files were copied")
        << QStringLiteral(
               "CREATE TRIGGER fail BEFORE UPDATE ON \"申报书\" BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
        << false << QStringLiteral("injected failure");
    // No trigger here: the attachment is a folder, so copying it as a file fails with a message
    // containing 无法把文件.
    QTest::newRow("a side file cannot be copied") << QString() << true << QStringLiteral("无法把文件");
}

void TestCatalogueEdit::failedRenumberingLeavesTheOldProjectWhole()
{
    QFETCH(QString, trigger);
    QFETCH(bool, attachmentIsFolder);
    QFETCH(QString, reason);
    const QString oldNo = QStringLiteral("200610101"), newNo = QStringLiteral("200610102");
    insertChildRows(oldNo);
    writeFile(sideFile(oldNo, SideFiles::Kind::DetailContent), "old detail");
    // A folder in place of the attachment file makes its copy fail.
    if (attachmentIsFolder) {
        QVERIFY(QDir().mkpath(sideFile(oldNo, SideFiles::Kind::Attachment)));
    } else {
        writeFile(sideFile(oldNo, SideFiles::Kind::Attachment), "old attachment");
    }
    // A file left under the new number by an earlier project: put back when the renumbering fails.
    writeFile(sideFile(newNo, SideFiles::Kind::DetailContent), "stale detail");
    // Triggers are created before the window loads its list.
    if (!trigger.isEmpty())
        execSql(trigger);

    auto w = listed();
    click(w.get(), "cmdEdit");
    auto* number = child<QLineEdit>(w.get(), "txtQxID");
    number->selectAll();
    QTest::keyClicks(number, newNo);
    click(w.get(), "cmdOK");

    // One error message titled 错误提示 must carry the reason.
    QCOMPARE(m_folder->dialogs.shown().size(), 1);
    QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("错误提示"));
    QVERIFY2(m_folder->dialogs.last().message.text.contains(reason), qPrintable(m_folder->dialogs.last().message.text));

    // Database unchanged: the main row and all eight child rows stay under the old number, and
    // none exist under the new one.
    QCOMPARE(querySql(QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"项目编号\" = ?"), {oldNo}).toInt(), 1);
    QCOMPARE(querySql(QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"项目编号\" = ?"), {newNo}).toInt(), 0);
    QCOMPARE(childRowCounts(oldNo), QList<int>(8, 1));
    QCOMPARE(childRowCounts(newNo), QList<int>(8, 0));
    // The old side files keep their contents, and the stale file under the new number is back with
    // its own contents.
    QCOMPARE(readFile(sideFile(oldNo, SideFiles::Kind::DetailContent)), QByteArray("old detail"));
    if (!attachmentIsFolder)
        QCOMPARE(readFile(sideFile(oldNo, SideFiles::Kind::Attachment)), QByteArray("old attachment"));
    QCOMPARE(readFile(sideFile(newNo, SideFiles::Kind::DetailContent)), QByteArray("stale detail"));
    // No attachment is left under the new number.
    QVERIFY(!QFile::exists(sideFile(newNo, SideFiles::Kind::Attachment)));
    // The work folder must hold exactly three entries afterwards; any further file left there by
    // the failed renumbering would raise the count.
    QCOMPARE(QDir(QDir(MyGlobal::ProgramFolder).filePath(QStringLiteral("work")))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                 .size(),
             3);

    // The window stays in its mode with the inputs as typed, and the list row keeps the old number.
    QVERIFY(child<QAbstractButton>(w.get(), "cmdOK")->isEnabled());
    QCOMPARE(number->text(), newNo);
    QCOMPARE(listText(child<QTreeView>(w.get(), "lvw1"), 0, 1), oldNo);
}

// QTEST_MAIN creates the application object that the widgets and clipboard need, then runs every
// test slot of the class.
QTEST_MAIN(TestCatalogueEdit)
#include "tst_catalogue_edit.moc"
