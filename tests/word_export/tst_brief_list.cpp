// The brief-list window frmPrtBrief: the year and group filters with the list they load, the ticks, the font
// dialog, the database held by another program, and the blocks of labelled paragraphs the ticked projects
// give in a new document, read back from the document and, for a long list, by LibreOffice.

#include "ExportTestKit.h"
#include "Soffice.h"

#include "db/Database.h"
#include "word_export/frmPrtBrief.h"

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>
#include <QtTest>

using namespace docengine;

namespace {

// Every message box in these tests carries this title as well, and the messages raised by a
// convert add "[转换]" to it.
const QString Caption = QStringLiteral("成果项目(简要格式)-->Word文件");

// Wraps one frmPrtBrief and looks its child widgets up by object name on each call, so no test
// holds a pointer to them. findChild returns null for an unknown name, and these helpers
// dereference the result unchecked.
struct Window
{
    // The window shows its message boxes and its font dialog through the dialogs passed in here,
    // which lets a test script the answers and read back what was shown.
    explicit Window(Dialogs& dialogs) : w(dialogs) {}
    frmPrtBrief w;
    QComboBox* year() { return w.findChild<QComboBox*>(QStringLiteral("cboYear")); }
    QComboBox* group() { return w.findChild<QComboBox*>(QStringLiteral("cboGroup")); }
    QTreeWidget* list() { return w.findChild<QTreeWidget*>(QStringLiteral("lvw")); }
    QPushButton* button(const char* name) { return w.findChild<QPushButton*>(QString::fromLatin1(name)); }
    // Clicks through QTest so that clicked fires as it does for a user. A disabled button ignores
    // the click, which is why one test enables cmdConvert before clicking it.
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // Types into an editable box as the user does: its text selected and typed over.
    static void type(QComboBox* box, const QString& text)
    {
        // Selecting all first makes the typed keys replace the box's text instead of adding to it.
        // For an empty text, Backspace deletes the selection, because keyClicks with an empty
        // string would send no key at all.
        box->lineEdit()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
        else
            QTest::keyClicks(box->lineEdit(), text);
    }
    // Sets the check state of column 0 directly, which is the same state the list's tick boxes
    // show and that cmdCheckAll and cmdCheckClear change.
    void tick(int row) { list()->topLevelItem(row)->setCheckState(0, Qt::Checked); }
    // Collects column c from every top-level row in list order, so a whole column can be compared
    // in one QCOMPARE.
    QStringList column(int c)
    {
        QStringList out;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            out.append(list()->topLevelItem(i)->text(c));
        return out;
    }
};

// The document the last 转换 left open.
Document briefDocument()
{
    // Each 转换 opens its own instance, and a second convert leaves two of them, so the newest
    // document is in the last instance. When there is no instance, a null Document comes back,
    // which callers test with isNull.
    const QList<WordApplication> apps = WordApplication::instances();
    if (apps.isEmpty())
        return Document();
    return apps.last().activeDocument();
}

// Builds the fixed runs of spaces used to spell out the padding in the expert-grade and score
// lines.
QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// The seventeen paragraphs after the heading of a project whose fields are all Null but its number.
QStringList nullBlock(const QString& no, const QString& grassroots = QString())
{
    // Returns all nineteen paragraphs of a block: the empty one each block starts with, the
    // heading (empty because the name is Null), then the seventeen. The number appears in the
    // third and the fifteenth. The grassroots text is added bare, so the default leaves the label
    // with nothing after it.
    return {QString(),
            QString(),
            QStringLiteral("项目编号：") + no,
            QStringLiteral("主要完成人："),
            QStringLiteral("主要完成单位："),
            QStringLiteral("任务来源：  "),
            QStringLiteral("项目起止时间： - "),
            QStringLiteral("推荐单位："),
            QStringLiteral("基层奖励等级：") + grassroots,
            QStringLiteral("推荐等级："),
            QStringLiteral("项目简介："),
            QString(),
            QStringLiteral("附件资料目录："),
            QString(),
            QStringLiteral("项目编号：") + no,
            QStringLiteral("专家评审意见："),
            QString(),
            QStringLiteral("专家推荐等级：主审") + blanks(20) + QStringLiteral("副审") + blanks(6),
            QStringLiteral("专家评分：") + blanks(45)};
}

} // namespace

// Each test builds its own TestProgramFolder, fills its database and opens a fresh window on it.
// Tests find the converted document only through briefDocument.
class TestBriefList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before every test, so each WordApplication that a convert creates runs headless.
    void initTestCase() { WordApplication::setHeadless(true); }
    // Runs after every test and data row, so instance counts such as the two expected after two
    // converts start from zero.
    void cleanup() { WordApplication::quitAll(); }

    void opensWithDefaults();
    void loads_data();
    void loads();
    void typedGroupOtherThanOneToFiveIsRefused_data();
    void typedGroupOtherThanOneToFiveIsRefused();
    void ticksAndConvertWithoutTicks();
    void blocks_data();
    void blocks();
    void twoProjectsInListOrder();
    void fontOfTheBodyAndLoadResetsIt();
    void databaseHeldByAnotherProgram_data();
    void databaseHeldByAnotherProgram();
    void hundredProjectsReadByLibreOffice();

private:
    // Fills the database with the four projects that the list, load and convert tests share.
    void addListFixture();
};

void TestBriefList::opensWithDefaults()
{
    TestProgramFolder folder;
    Window t(folder.dialogs);
    QCOMPARE(t.w.windowTitle(), Caption);
    QVERIFY(t.w.findChild<QFrame*>(QStringLiteral("Toolbar1"))->findChild<QWidget*>(QStringLiteral("Picture1")));
    QCOMPARE(t.w.findChild<QLabel*>(QStringLiteral("lblYear"))->text(), QStringLiteral("年度："));
    QCOMPARE(t.w.findChild<QLabel*>(QStringLiteral("lblGroup"))->text(), QStringLiteral("评审组："));

    // Taken at run time, because the year list counts down from the current year.
    const int year = QDate::currentDate().year();
    QVERIFY(t.year()->isEditable());
    // 22 entries are (全部) plus 21 years from the current year down to twenty before it; in 2024
    // that is 2024 to 2004. Index 1, the current year, is what the window opens on.
    QCOMPARE(t.year()->count(), 22);
    QCOMPARE(t.year()->itemText(0), QStringLiteral("(全部)"));
    QCOMPARE(t.year()->itemText(21), QString::number(year - 20));
    QCOMPARE(t.year()->currentIndex(), 1);
    QCOMPARE(t.year()->currentText(), QString::number(year));
    QVERIFY(t.group()->isEditable());
    // (全部) plus the groups 1 to 5.
    QCOMPARE(t.group()->count(), 6);
    QCOMPARE(t.group()->currentText(), QStringLiteral("(全部)"));
    QCOMPARE(t.group()->itemText(5), QStringLiteral("5"));

    const QList<std::pair<const char*, const char*>> buttons{{"cmdLoad", "载入(&L)"},       {"cmdConvert", "转换(&O)"},
                                                             {"cmdFont", "字体(&F)"},       {"cmdCheckAll", "全选(&A)"},
                                                             {"cmdCheckClear", "全清(&C)"}, {"cmdExit", "关闭(&X)"}};
    for (const auto& [name, text] : buttons)
        QCOMPARE(t.button(name)->text(), QString::fromUtf8(text));
    // Being the default button, cmdLoad is what Enter triggers.
    QVERIFY(t.button("cmdLoad")->isDefault());
    // Convert and both tick buttons stay disabled until a load finds rows.
    for (const char* name : {"cmdConvert", "cmdCheckAll", "cmdCheckClear"})
        QVERIFY2(!t.button(name)->isEnabled(), name);
    QVERIFY(t.button("cmdFont")->isEnabled());

    QCOMPARE(t.list()->columnCount(), 6);
    QStringList headers;
    for (int c = 0; c < 6; ++c)
        headers.append(t.list()->headerItem()->text(c));
    QCOMPARE(headers, (QStringList{QStringLiteral("序号"), QStringLiteral("项目编号"), QStringLiteral("成果类别"),
                                   QStringLiteral("评审组"), QStringLiteral("中文名称"), QStringLiteral("年度")}));
    QVERIFY(!t.list()->header()->sectionsClickable());
    QCOMPARE(t.list()->topLevelItemCount(), 0);
    // The font the dialog starts from; a load later sets the name and size back to these values.
    QCOMPARE(t.w.cmDlgFont().family(), QStringLiteral("宋体"));
    QCOMPARE(t.w.cmDlgFont().pointSizeF(), 10.0);

    t.w.show();
    // Escape hides the window, which is the keyboard route to closing it.
    QTest::keyClick(&t.w, Qt::Key_Escape);
    QVERIFY(!t.w.isVisible());
}

void TestBriefList::addListFixture()
{
    const int year = QDate::currentDate().year();
    const QString y = QString::number(year), last = QString::number(year - 1);
    // The current-year projects are inserted 02 before 01, so an ascending list proves that the
    // load sorts by number rather than keeping insertion order.
    insertProject(y + QStringLiteral("02"), {{QStringLiteral("年度"), y},
                                             {QStringLiteral("评审组"), 2},
                                             {QStringLiteral("成果类别"), QStringLiteral("应用研究")},
                                             {QStringLiteral("中文名称"), QStringLiteral("乙项目")}});
    insertProject(y + QStringLiteral("01"), {{QStringLiteral("年度"), y},
                                             {QStringLiteral("评审组"), 1},
                                             {QStringLiteral("成果类别"), QStringLiteral("基础研究")},
                                             {QStringLiteral("中文名称"), QStringLiteral("甲项目")}});
    insertProject(last + QStringLiteral("01"), {{QStringLiteral("年度"), last},
                                                {QStringLiteral("评审组"), 1},
                                                {QStringLiteral("中文名称"), QStringLiteral("丙项目")}});
    // A year the list does not offer, a project without category or group.
    insertProject(QStringLiteral("199001"), {{QStringLiteral("年度"), QStringLiteral("1990")},
                                             {QStringLiteral("中文名称"), QStringLiteral("丁项目")}});
}

void TestBriefList::loads_data()
{
    QTest::addColumn<QString>("year"); // "=" keeps the year as the window opens, "*" picks (全部)
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("currentYear");
    const QString y = QString::number(QDate::currentDate().year());
    const QString last = QString::number(QDate::currentDate().year() - 1);
    // Every row expects ascending numbers. currentYear is what the load leaves in
    // MyGlobal::CurrentItemYear: empty for (全部) or an emptied box, otherwise the year text, even
    // one the list does not offer.
    QTest::newRow("all years, all groups") << "*"
                                           << "(全部)" << QStringList{"199001", last + "01", y + "01", y + "02"} << "";
    QTest::newRow("the current year") << "="
                                      << "(全部)" << QStringList{y + "01", y + "02"} << y;
    QTest::newRow("a year and a group") << "="
                                        << "2" << QStringList{y + "02"} << y;
    // An emptied year box filters like (全部). Group 1 then gives last year's 01 and this year's 01,
    // while 199001, which has no group, drops out.
    QTest::newRow("emptied year box, group 1") << ""
                                               << "1" << QStringList{last + "01", y + "01"} << "";
    QTest::newRow("typed year not in the list") << "1990"
                                                << "(全部)" << QStringList{"199001"} << "1990";
    QTest::newRow("group typed in") << "*"
                                    << "typed 1" << QStringList{last + "01", y + "01"} << "";
    // No fixture project is in group 5, so the list stays empty, the buttons stay disabled and one
    // warning is shown.
    QTest::newRow("nothing matches") << "="
                                     << "5" << QStringList{} << y;
}

void TestBriefList::loads()
{
    QFETCH(QString, year);
    QFETCH(QString, group);
    QFETCH(QStringList, numbers);
    QFETCH(QString, currentYear);
    TestProgramFolder folder;
    addListFixture();
    Window t(folder.dialogs);
    t.w.show();
    // A sentinel value, so that the compare proves the load wrote the year, including an empty
    // one.
    MyGlobal::CurrentItemYear = QStringLiteral("before");

    // "*" picks (全部), "=" leaves the year the window opened with, and any other text is typed over
    // the year box.
    if (year == QLatin1String("*"))
        t.year()->setCurrentIndex(0);
    else if (year != QLatin1String("="))
        Window::type(t.year(), year);
    // A "typed " prefix means the rest is typed into the editable group box; otherwise the item
    // with that text is picked.
    if (group.startsWith(QLatin1String("typed ")))
        Window::type(t.group(), group.mid(6));
    else
        t.group()->setCurrentIndex(t.group()->findText(group));
    t.click("cmdLoad");

    QCOMPARE(t.column(1), numbers);
    QCOMPARE(MyGlobal::CurrentItemYear, currentYear);
    for (const char* name : {"cmdConvert", "cmdCheckAll", "cmdCheckClear"})
        QCOMPARE(t.button(name)->isEnabled(), !numbers.isEmpty());
    if (numbers.isEmpty()) {
        QCOMPARE(folder.dialogs.shown().size(), 1);
        QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("现在数据库中没有满足条件的申请记录 !"));
        QCOMPARE(folder.dialogs.last().message.title, Caption);
        QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Warning);
        return;
    }
    QVERIFY(folder.dialogs.shown().isEmpty());
    // Column 0 is a running count starting at 1, independent of the project number.
    QStringList running;
    for (int i = 1; i <= numbers.size(); ++i)
        running.append(QString::number(i));
    QCOMPARE(t.column(0), running);
    // After a load the first row is current and no row is ticked.
    QCOMPARE(t.list()->currentItem(), t.list()->topLevelItem(0));
    for (int i = 0; i < numbers.size(); ++i)
        QCOMPARE(t.list()->topLevelItem(i)->checkState(0), Qt::Unchecked);
    // The row of the project without category or group shows them empty.
    const int bare = numbers.indexOf(QStringLiteral("199001"));
    if (bare >= 0) {
        QTreeWidgetItem* item = t.list()->topLevelItem(bare);
        QCOMPARE((QStringList{item->text(2), item->text(3), item->text(4), item->text(5)}),
                 (QStringList{QString(), QString(), QStringLiteral("丁项目"), QStringLiteral("1990")}));
    }
    // Checks that a row's category, group and name come from its own project.
    const int first = numbers.indexOf(QString::number(QDate::currentDate().year()) + QStringLiteral("01"));
    if (first >= 0) {
        QTreeWidgetItem* item = t.list()->topLevelItem(first);
        QCOMPARE((QStringList{item->text(2), item->text(3), item->text(4)}),
                 (QStringList{QStringLiteral("基础研究"), QStringLiteral("1"), QStringLiteral("甲项目")}));
    }
}

void TestBriefList::typedGroupOtherThanOneToFiveIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    // Each value is refused: numbers outside 1 to 5, letters, and a digit followed by more
    // characters.
    QTest::newRow("six") << "6";
    QTest::newRow("zero") << "0";
    QTest::newRow("letters") << "abc";
    QTest::newRow("number and more") << "1a";
}

void TestBriefList::typedGroupOtherThanOneToFiveIsRefused()
{
    QFETCH(QString, typed);
    TestProgramFolder folder;
    addListFixture();
    Window t(folder.dialogs);
    t.w.show();
    // Loads all four projects first, so there is a list, enabled buttons and a year that the
    // refused load must leave untouched.
    t.year()->setCurrentIndex(0);
    t.click("cmdLoad");
    QCOMPARE(t.list()->topLevelItemCount(), 4);
    MyGlobal::CurrentItemYear = QStringLiteral("before");

    Window::type(t.group(), typed);
    t.click("cmdLoad");
    QCOMPARE(folder.dialogs.shown().size(), 1);
    QCOMPARE(folder.dialogs.last().message.title, Caption);
    QVERIFY(folder.dialogs.last().message.text.contains(QStringLiteral("评审组")));
    // Nothing loaded: the list, the buttons and the working year stay as they were.
    QCOMPARE(t.list()->topLevelItemCount(), 4);
    QVERIFY(t.button("cmdConvert")->isEnabled());
    QCOMPARE(MyGlobal::CurrentItemYear, QStringLiteral("before"));
    // After the refusal the typed group text is left selected in the box.
    QCOMPARE(t.group()->lineEdit()->selectedText(), typed);
}

void TestBriefList::ticksAndConvertWithoutTicks()
{
    TestProgramFolder folder;
    addListFixture();
    Window t(folder.dialogs);
    // Title that both convert messages carry.
    const QString title = Caption + QStringLiteral("[转换]");

    t.button("cmdConvert")->setEnabled(true); // the message stands even if the button were reached
    t.click("cmdConvert");
    // A convert before any load has nothing to write, so it only explains why.
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("请先载入数据 ！"));
    QCOMPARE(folder.dialogs.last().message.title, title);
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Information);

    t.year()->setCurrentIndex(0);
    t.click("cmdLoad");
    t.click("cmdConvert");
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("请先选中需要转换的数据记录！"));
    QCOMPARE(folder.dialogs.last().message.title, title);
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Information);
    // With rows loaded but none ticked, no WordApplication instance is created.
    QVERIFY(WordApplication::instances().isEmpty());

    t.click("cmdCheckAll");
    // cmdCheckAll ticks all four rows and cmdCheckClear clears all four.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(t.list()->topLevelItem(i)->checkState(0), Qt::Checked);
    t.click("cmdCheckClear");
    for (int i = 0; i < 4; ++i)
        QCOMPARE(t.list()->topLevelItem(i)->checkState(0), Qt::Unchecked);
}

void TestBriefList::blocks_data()
{
    // fields are stored for the single project 202301; paragraphs is the block expected before the
    // document's closing empty paragraph.
    QTest::addColumn<QVariantMap>("fields");
    QTest::addColumn<QStringList>("paragraphs");

    QTest::newRow("all Null") << QVariantMap{} << nullBlock(QStringLiteral("202301"));
    // Level 0 gives the same block as Null: the grass-roots label with nothing after it.
    QTest::newRow("grass-roots level 0") << QVariantMap{{QStringLiteral("基层奖励等级"), 0}}
                                         << nullBlock(QStringLiteral("202301"));
    QTest::newRow("grass-roots level 3") << QVariantMap{{QStringLiteral("基层奖励等级"), 3}}
                                         << nullBlock(QStringLiteral("202301"), QStringLiteral("3"));
    // Scores as stored, whatever single precision would make of them.
    QStringList scores = nullBlock(QStringLiteral("202301"));
    // In the score line a Null main-review score takes 4 blanks. All Null gives 12+4+5+4+5+4+11 =
    // 45 blanks, which is the nullBlock line, and there the Null second-review score adds none.
    scores.last() = QStringLiteral("专家评分：") + blanks(12) + QStringLiteral("8589973000") + blanks(5) + blanks(4) +
                    blanks(5) + blanks(4) + blanks(11) + QStringLiteral("0.1234567");
    QTest::newRow("scores beyond single precision")
        << QVariantMap{{QStringLiteral("主审评分1"), 8589973000.0}, {QStringLiteral("副审评分"), 0.1234567}} << scores;

    // The full fixture plus expert fields. The third main-review grade and score are Null, to show
    // how a Null sits among filled values.
    QVariantMap full = exportkit::fullProjectFields();
    full.insert({{QStringLiteral("专家评审意见"), QStringLiteral("评审意见。")},
                 {QStringLiteral("主审等级1"), QStringLiteral("一等")},
                 {QStringLiteral("主审等级2"), QStringLiteral("二等")},
                 {QStringLiteral("主审等级3"), exportkit::null()},
                 {QStringLiteral("副审等级"), QStringLiteral("缓评")},
                 {QStringLiteral("主审评分1"), 92.5},
                 {QStringLiteral("主审评分2"), 88},
                 {QStringLiteral("主审评分3"), exportkit::null()},
                 {QStringLiteral("副审评分"), 90}});
    // The fixture's brief gives two paragraphs, so this block has twenty where a Null brief gives
    // nineteen. The Null third score becomes 4 blanks between the 5 and 11 of padding.
    QTest::newRow("full project") << full
                                  << QStringList{QString(),
                                                 QStringLiteral("高原冻土路基稳定性监测技术研究"),
                                                 QStringLiteral("项目编号：202301"),
                                                 QStringLiteral("主要完成人：完成人01 完成人02 完成人03"),
                                                 QStringLiteral("主要完成单位：完成单位01 完成单位02"),
                                                 QStringLiteral("任务来源：A.国家计划  C.部门计划"),
                                                 QStringLiteral("项目起止时间：2004.03 - 2006.12"),
                                                 QStringLiteral("推荐单位：某某铁路局"),
                                                 QStringLiteral("基层奖励等级：2"),
                                                 QStringLiteral("推荐等级：1"),
                                                 QStringLiteral("项目简介："),
                                                 QStringLiteral("简介第一段，说明项目所属领域。"),
                                                 QStringLiteral("简介第二段，说明主要内容与特点。"),
                                                 QStringLiteral("附件资料目录："),
                                                 QStringLiteral("1.鉴定证书；2.应用证明。"),
                                                 QStringLiteral("项目编号：202301"),
                                                 QStringLiteral("专家评审意见："),
                                                 QStringLiteral("评审意见。"),
                                                 QStringLiteral("专家推荐等级：主审") + blanks(3) +
                                                     QStringLiteral("一等") + blanks(3) + QStringLiteral("二等") +
                                                     blanks(3 + 4 + 3) + QStringLiteral("副审") + blanks(2) +
                                                     QStringLiteral("缓评"),
                                                 QStringLiteral("专家评分：") + blanks(12) + QStringLiteral("92.5") +
                                                     blanks(5) + QStringLiteral("88") + blanks(5 + 4 + 11) +
                                                     QStringLiteral("90")};
}

// Loads the one project, ticks it and converts it, then compares the new document paragraph by
// paragraph.
void TestBriefList::blocks()
{
    QFETCH(QVariantMap, fields);
    QFETCH(QStringList, paragraphs);
    TestProgramFolder folder;
    insertProject(QStringLiteral("202301"), fields);
    Window t(folder.dialogs);
    t.year()->setCurrentIndex(0);
    t.click("cmdLoad");
    t.tick(0);
    t.click("cmdConvert");
    // A successful convert shows no message box.
    QVERIFY(folder.dialogs.shown().isEmpty());

    Document doc = briefDocument();
    QVERIFY(!doc.isNull());
    // The document is left visible and unsaved, which is why its fullName is empty.
    QVERIFY(WordApplication::instances().last().isVisible());
    QVERIFY(doc.fullName().isEmpty());
    // The document ends with one more empty paragraph after the last block.
    QCOMPARE(doc.paragraphs(), paragraphs + QStringList{QString()});
    // After a convert, CurrentItemId holds the number of the last project written.
    QCOMPARE(MyGlobal::CurrentItemId, QStringLiteral("202301"));
}

void TestBriefList::twoProjectsInListOrder()
{
    TestProgramFolder folder;
    addListFixture();
    Window t(folder.dialogs);
    t.year()->setCurrentIndex(0);
    t.click("cmdLoad");
    const QString y = QString::number(QDate::currentDate().year());
    // Ticked third and first: written in list order, the number in paragraphs 3 and 15 of each block.
    t.tick(2);
    t.tick(0);
    t.click("cmdConvert");
    const QStringList p = briefDocument().paragraphs();
    // 19 paragraphs for each of the two Null-field blocks plus the closing empty paragraph: 39.
    QCOMPARE(p.size(), 19 * 2 + 1);
    for (const auto& [block, no, name] : {std::tuple{0, QStringLiteral("199001"), QStringLiteral("丁项目")},
                                          std::tuple{1, y + QStringLiteral("01"), QStringLiteral("甲项目")}}) {
        QCOMPARE(p.at(block * 19), QString()); // one empty paragraph before each block
        QCOMPARE(p.at(block * 19 + 1), name);
        QCOMPARE(p.at(block * 19 + 2), QStringLiteral("项目编号：") + no);
        QCOMPARE(p.at(block * 19 + 14), QStringLiteral("项目编号：") + no);
    }
    QCOMPARE(p.last(), QString());
    // Row 2 (this year's 01) was ticked first but is written last in list order, so CurrentItemId
    // ends on it.
    QCOMPARE(MyGlobal::CurrentItemId, y + QStringLiteral("01"));
    // One run of pages: no page break anywhere.
    for (QTextBlock b = briefDocument().textDocument()->begin(); b.isValid(); b = b.next())
        QVERIFY(!(b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore));

    // The window keeps its list and ticks; another 转换 makes another document in another instance.
    QCOMPARE(t.list()->topLevelItem(2)->checkState(0), Qt::Checked);
    t.click("cmdConvert");
    // The second convert adds a second instance rather than writing into the first.
    QCOMPARE(WordApplication::instances().size(), 2);
}

void TestBriefList::fontOfTheBodyAndLoadResetsIt()
{
    TestProgramFolder folder;
    // A name for the heading, and a value of 主要完成人 to test the label and value fonts in paragraph
    // 3.
    insertProject(QStringLiteral("202301"), {{QStringLiteral("中文名称"), QStringLiteral("项目")},
                                             {QStringLiteral("主要完成人"), QStringLiteral("张三")}});
    Window t(folder.dialogs);
    t.year()->setCurrentIndex(0);
    t.click("cmdLoad");
    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSizeF(14);
    chosen.setItalic(true);
    chosen.setUnderline(true);
    chosen.setBold(true);      // never used
    chosen.setStrikeOut(true); // never used
    // Queues the answer that the next font dialog returns.
    folder.dialogs.answerFont(chosen);
    t.click("cmdFont");
    // Confirms that the box the click raised was the font dialog.
    QCOMPARE(folder.dialogs.last().kind, ScriptedDialogs::Kind::Font);
    folder.dialogs.answerFont(std::nullopt); // a cancelled dialog keeps the font
    t.click("cmdFont");

    // Reads the format of the paragraph's first character, and of its last for the value after a label.
    auto check = [](Document doc, int paragraph, bool bodyFont, const QString& family, double size) {
        Selection s = doc.selection();
        s.homeKey(Unit::Story);
        if (paragraph > 0)
            s.moveDown(Unit::Paragraph, paragraph);
        // Extends the selection over exactly one character, so font() reports that character's
        // format.
        s.moveRight(Unit::Character, 1, Movement::Extend);
        QCOMPARE(s.font().size(), size);
        QCOMPARE(s.font().name(), family);
        if (bodyFont) {
            QVERIFY(s.font().bold()); // the label
            QVERIFY(s.font().italic());
            QCOMPARE(s.font().underline(), Underline::Single);
            QCOMPARE(s.paragraphFormat().alignment(), Alignment::Justify);
            // Going to the end of the line and extending one character left selects the last
            // character of the value 张三.
            s.endKey(Unit::Line);
            s.moveLeft(Unit::Character, 1, Movement::Extend);
            QCOMPARE(s.text(), QStringLiteral("三"));
            QVERIFY(!s.font().bold()); // the value
        } else {
            QVERIFY(!s.font().bold());
            QCOMPARE(s.paragraphFormat().alignment(), Alignment::Center);
        }
    };

    t.tick(0);
    t.click("cmdConvert");
    Document first = briefDocument();
    // Paragraph 1, the heading, keeps 宋体 16 points, centred and not bold, whatever font was
    // chosen.
    check(first, 1, false, QStringLiteral("宋体"), 16);
    // Paragraph 3 takes the chosen family, size, italic and underline; its label is bold, its
    // value is not, and it is justified.
    check(first, 3, true, QStringLiteral("DejaVu Serif"), 14);

    // A load sets the name and size back to 宋体, 10 points; italic and underline stay as chosen.
    t.click("cmdLoad");
    QCOMPARE(t.w.cmDlgFont().family(), QStringLiteral("宋体"));
    QCOMPARE(t.w.cmDlgFont().pointSizeF(), 10.0);
    t.tick(0);
    t.click("cmdConvert");
    Document second = briefDocument();
    // The second convert returns a different document from the first.
    QVERIFY(!(second == first));
    check(second, 3, true, QStringLiteral("宋体"), 10);
}

void TestBriefList::databaseHeldByAnotherProgram_data()
{
    // The button that the scripted retry box is answered with.
    QTest::addColumn<int>("answer");
    QTest::newRow("retry once it is free") << int(Dialogs::Button::Retry);
    QTest::newRow("cancel") << int(Dialogs::Button::Cancel);
}

void TestBriefList::databaseHeldByAnotherProgram()
{
    QFETCH(int, answer);
    TestProgramFolder folder;
    insertProject(QStringLiteral("202301"));
    // A second connection in exclusive locking mode holds an exclusive SQLite transaction, so the
    // window cannot use the database while it stays open.
    auto holder = std::make_unique<db::Database>(MyGlobal::DatabasePath);
    holder->executeScript(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"));
    // The other program lets go while the first box is up.
    folder.dialogs.onShown = [&](const ScriptedDialogs::Shown&) { holder.reset(); };
    folder.dialogs.answer(Dialogs::Button(answer));

    Window t(folder.dialogs);
    // The window tries the database while it is being constructed, so the warning is already up
    // before any load.
    QCOMPARE(folder.dialogs.shown().size(), 1);
    const Dialogs::Message& box = folder.dialogs.last().message;
    // Only the fixed last line is checked, because the text before it comes from the database
    // error.
    QVERIFY2(box.text.endsWith(QStringLiteral("\n请关闭数据库后重试 !")), qPrintable(box.text));
    QCOMPARE(box.title, Caption);
    QCOMPARE(box.buttons, Dialogs::Buttons::RetryCancel);
    QCOMPARE(box.icon, Dialogs::Icon::Warning);

    t.year()->setCurrentIndex(0);
    t.click("cmdLoad");
    // On Retry the connection is made on the second try and the load works with no further box. On
    // Cancel the window has no connection.
    if (Dialogs::Button(answer) == Dialogs::Button::Retry) {
        QCOMPARE(folder.dialogs.shown().size(), 1);
        QCOMPARE(t.column(1), QStringList{QStringLiteral("202301")});
    } else {
        // No connection: a load says why, and lists nothing.
        QCOMPARE(folder.dialogs.shown().size(), 2);
        QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Critical);
        QCOMPARE(t.list()->topLevelItemCount(), 0);
    }
}

void TestBriefList::hundredProjectsReadByLibreOffice()
{
    if (soffice::path().isEmpty())
        QSKIP("LibreOffice is not installed");
    TestProgramFolder folder;
    {
        // Scoped, so the transaction commits and the connection closes before the window opens its
        // own. One transaction covers all 100 inserts.
        db::Database db(MyGlobal::DatabasePath);
        db::Transaction tx(db);
        QVariantMap fields = exportkit::fullProjectFields();
        for (int i = 1; i <= 100; ++i) {
            // Names and numbers are zero-padded to three digits: 第001号项目 with 2023001, up to
            // 第100号项目 with 2023100.
            fields.insert(QStringLiteral("中文名称"), QStringLiteral("第%1号项目").arg(i, 3, 10, QLatin1Char('0')));
            // The number column comes first, then each fixture column quoted with db::quoteName;
            // every value is bound through a "?" placeholder.
            QStringList names{QStringLiteral("\"项目编号\"")}, marks{QStringLiteral("?")};
            QVariantList values{QStringLiteral("2023%1").arg(i, 3, 10, QLatin1Char('0'))};
            for (auto it = fields.begin(); it != fields.end(); ++it) {
                names.append(db::quoteName(it.key()));
                marks.append(QStringLiteral("?"));
                values.append(it.value());
            }
            db.execute(QStringLiteral("INSERT INTO \"申报书\" (%1) VALUES (%2)")
                           .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                       values);
        }
        tx.commit();
    }
    Window t(folder.dialogs);
    t.year()->setCurrentIndex(0);
    t.click("cmdLoad");
    QCOMPARE(t.list()->topLevelItemCount(), 100);
    t.click("cmdCheckAll");
    t.click("cmdConvert");
    Document doc = briefDocument();
    // Each block is twenty paragraphs, since the brief has two, and the document adds its closing
    // empty paragraph: 2001.
    QCOMPARE(doc.paragraphs().size(), 100 * 20 + 1); // the brief of the fixture has two paragraphs

    QTemporaryDir out;
    const QString docx = out.filePath(QStringLiteral("brief.docx"));
    doc.saveAs(docx);
    // LibreOffice writes the PDF into the same folder under the docx's base name, which is why
    // brief.pdf is read next.
    QVERIFY(soffice::convert(docx, QStringLiteral("pdf"), out.path()));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {out.filePath(QStringLiteral("brief.pdf")), QStringLiteral("-")});
    QVERIFY(p.waitForFinished(60000));
    // pdftotext sets a blank between Latin and Chinese text; the comparisons leave blanks out.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).remove(QLatin1Char(' '));
    // pdftotext marks each page end with a form feed, so more than ten shows that the hundred
    // blocks run over many pages.
    QVERIFY(text.count(QLatin1Char('\f')) > 10);
    for (const char* s : {"第001号项目", "第050号项目", "第100号项目", "项目编号：2023100", "专家推荐等级：主审"})
        QVERIFY2(text.contains(QString::fromUtf8(s)), s);
    // Each block prints its number twice, so 100 blocks give 200 labels.
    QCOMPARE(text.count(QStringLiteral("项目编号：")), 200);
}

QTEST_MAIN(TestBriefList)
#include "tst_brief_list.moc"
