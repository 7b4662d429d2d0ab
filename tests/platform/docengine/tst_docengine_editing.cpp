// Editing through the selection, the engine's clipboard, tables and fonts, and the errors callers test.
#include "DocFixture.h"

#include <QTest>
#include <QTextTable>

using namespace docengine;

namespace {

// A form with a centred first line, a title line and a 3-row, 4-column table whose cells span 2
// and 3 columns, followed by one paragraph. It is written as form.dot so it serves as a template.
const char* const kForm = R"(
p align=center | 单位名称行
p | 标题：某某成果奖励推荐书
table widths=80pt,120pt,80pt,120pt
  row
    cell | 成果类别：
    cell | 评审组：
    cell span=2 | 项目编号：
  row
    cell | 名称
    cell span=3 |
  row
    cell | 推荐单位
    cell |
    cell | 等级
    cell |
end
p | 表后文字
)";

// A heading followed by a 3-row, 2-column table and a next section. Used to copy a heading
// together with its table.
const char* const kBlock = R"(
p | 前言
p | 七、主要完成人情况表
table widths=100pt,100pt
  row
    cell | 第 完成人
    cell | 姓名
  row
    cell | 性别
    cell |
  row
    cell | 贡献
    cell |
end
p | 下一节
)";

// Counts the entries equal to s, used to count repeated lines after a paste.
int countOf(const QStringList& list, const QString& s)
{
    return int(std::count(list.begin(), list.end(), s));
}

} // namespace

class TestDocengineEditing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Headless mode is set before any application object exists. Both scripts are written once
    // into the shared temporary directory and their paths kept.
    void initTestCase()
    {
        WordApplication::setHeadless(true);
        QVERIFY(m_dir.isValid());
        m_form = fixture::write(m_dir, QStringLiteral("form.dot"), QString::fromUtf8(kForm));
        m_block = fixture::write(m_dir, QStringLiteral("block.docx"), QString::fromUtf8(kBlock));
    }

    // Runs after every test function, so the next one starts with creation allowed, no instance
    // running and an empty clipboard. pasteOnEmptyClipboard relies on the clear.
    void cleanup()
    {
        WordApplication::setCreationBlocked(false);
        WordApplication::quitAll();
        Clipboard::clear();
    }

    // The rows differ in where the copy starts and where it is pasted; each must leave the same
    // set of breaks.
    void pastedBlockKeepsItsPageBreak_data()
    {
        QTest::addColumn<int>("copyFrom");       // lines above the heading where the copy starts
        QTest::addColumn<bool>("intoEmptyLine"); // pasted at an empty line in front of the next section
        QTest::newRow("copy from the heading") << 0 << false;
        QTest::newRow("copy from the line above") << 1 << false;
        QTest::newRow("pasted at an empty line") << 0 << true;
    }

    // A block whose heading starts a page, copied and pasted in front of the next section, starts a page again,
    // and the section it was pasted in front of keeps its own break.
    void pastedBlockKeepsItsPageBreak()
    {
        QFETCH(int, copyFrom);
        QFETCH(bool, intoEmptyLine);
        // The %1 slot adds an empty paragraph before 九、下一节 only in the intoEmptyLine row, moving
        // that heading down one line.
        const QString path = fixture::write(m_dir, QStringLiteral("breaks.docx"),
                                            QStringLiteral(R"(
p | 前文
p break | 八、标题
p | 注
table widths=4cm
  row
    cell | 格
end
%1
p break | 九、下一节
)")
                                                .arg(intoEmptyLine ? QStringLiteral("p |") : QString()));
        WordApplication word;
        Document doc = word.documents().add(path);
        Selection sel = word.selection();
        sel.moveDown(Unit::Line, 1 - copyFrom);
        sel.homeKey(Unit::Line);
        sel.moveDown(Unit::Line, 3 + copyFrom, Movement::Extend);
        sel.copy();
        // The paste target is the start of the last line, 九、下一节, or the empty line above it. The
        // second paste, after homeKey, puts another copy at that line start.
        sel.endKey(Unit::Story);
        sel.homeKey(Unit::Line);
        if (intoEmptyLine)
            sel.moveUp(Unit::Line, 1);
        sel.paste();
        sel.homeKey(Unit::Line);
        sel.paste();
        QStringList breaks;
        for (QTextBlock b = doc.textDocument()->begin(); b.isValid(); b = b.next())
            if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                breaks << b.text();
        // The original heading plus two pasted copies give three breaks on 八、标题, and 九、下一节 keeps
        // its single break. A copy starting at 前文 adds no extra break, since 前文 has none.
        QCOMPARE(breaks, (QStringList{QStringLiteral("八、标题"), QStringLiteral("八、标题"),
                                      QStringLiteral("八、标题"), QStringLiteral("九、下一节")}));
    }

    // A template opened again gives the template as its file holds it now: untouched by what was typed into the
    // documents made from it before, read again when the file has changed, and an error once it is gone.
    void templateOpenedAgainFollowsItsFile()
    {
        // Each add from the template reads the file as it stands at the time of that call.
        const QString path = fixture::write(m_dir, QStringLiteral("again.dot"), QStringLiteral("p | 甲乙\n"));
        WordApplication word;
        Document first = word.documents().add(path);
        word.selection().typeText(QStringLiteral("加上"));
        QCOMPARE(first.paragraphs(), QStringList{QStringLiteral("加上甲乙")});
        // A second document from the same template shows none of the text typed into the first.
        QCOMPARE(word.documents().add(path).paragraphs(), QStringList{QStringLiteral("甲乙")});
        fixture::write(m_dir, QStringLiteral("again.dot"), QStringLiteral("p | 丙丁\n"));
        QCOMPARE(word.documents().add(path).paragraphs(), QStringList{QStringLiteral("丙丁")});
        // Once the file is removed, add throws instead of giving back the earlier content.
        QVERIFY(QFile::remove(path));
        try {
            word.documents().add(path);
            QFAIL("a template that is gone was opened");
        } catch (const WordError& e) {
            QCOMPARE(e.number(), int(WordError::FileNotFound));
        }
    }

    void titleLineReplacedByUnit()
    {
        // The grass-roots title step: the first line's text goes, the unit name stands above an empty line.
        WordApplication word;
        Document doc = word.documents().add(m_form);
        Selection sel = word.selection();
        // Home then an extended end selects the whole first line, and backspace deletes it.
        // typeParagraph then splits the empty centred paragraph, leaving the caret on a new empty
        // line below.
        sel.homeKey(Unit::Line);
        sel.endKey(Unit::Line, Movement::Extend);
        sel.typeBackspace();
        sel.typeParagraph();
        QCOMPARE(sel.moveUp(Unit::Line, 1), 1);
        sel.typeText(QStringLiteral("某某单位"));
        const QStringList paras = doc.paragraphs();
        QCOMPARE(paras.mid(0, 3),
                 (QStringList{QStringLiteral("某某单位"), QString(), QStringLiteral("标题：某某成果奖励推荐书")}));
        // The unit name keeps the centring of the line it replaced.
        QCOMPARE(doc.textDocument()->begin().blockFormat().alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    }

    void typingModesInCells()
    {
        WordApplication word;
        Document doc = word.documents().add(m_form);
        Selection sel = word.selection();
        // Line moves keep the column, so the caret first goes to the title line and to its start
        // before entering the first row.
        sel.moveDown(Unit::Line, 1);
        sel.homeKey(Unit::Line); // the first line is centred: start the column from the left edge
        sel.moveDown(Unit::Line, 1);
        // 成果类别： is five characters long, so five moves right put the caret at its end.
        sel.moveRight(Unit::Character, 5); // insert behind "成果类别："
        sel.typeText(QStringLiteral("应用研究"));
        sel.moveRight(Unit::Cell, 1);
        sel.endKey(Unit::Line); // append behind the label
        // Typing empty text changes nothing, so the 评审组： cell stays as it was, as checked below.
        sel.typeText(QString());
        sel.moveRight(Unit::Cell, 1);
        sel.endKey(Unit::Line);
        sel.typeText(QStringLiteral("200401001"));
        QCOMPARE(sel.moveDown(Unit::Line, 1), 1); // insert where the line move lands: the empty value cell
        sel.typeText(QStringLiteral("某项目"));
        QCOMPARE(sel.moveDown(Unit::Line, 1), 1); // lands in the value cell of 推荐单位 below
        sel.typeText(QStringLiteral("单位甲"));
        // typeText replaces the selected value cell's content, which was empty.
        QCOMPARE(sel.moveRight(Unit::Cell, 2), 2); // over the label 等级, selecting the value cell
        sel.typeText(QStringLiteral("1"));
        // Cells are addressed as table, row, column. A spanning cell takes the number of its first
        // grid column: 项目编号： is column 3 of row 1, and row 2's value is column 2.
        QCOMPARE(doc.cellText(1, 1, 1), QStringLiteral("成果类别：应用研究"));
        QCOMPARE(doc.cellText(1, 1, 2), QStringLiteral("评审组："));
        QCOMPARE(doc.cellText(1, 1, 3), QStringLiteral("项目编号：200401001"));
        QCOMPARE(doc.cellText(1, 2, 2), QStringLiteral("某项目"));
        QCOMPARE(doc.cellText(1, 3, 2), QStringLiteral("单位甲"));
        QCOMPARE(doc.cellText(1, 3, 4), QStringLiteral("1"));
    }

    void typeTextBreaksAndBackspace()
    {
        WordApplication word;
        Document doc = word.documents().add();
        Selection sel = word.selection();
        // \r\n, \n and \r each end a paragraph. \v stays inside the paragraph as a line break, and
        // \t as a tab.
        sel.typeText(QStringLiteral("一\r\n二\n三\r四\v五\t六"));
        QCOMPARE(doc.paragraphs(), (QStringList{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                                QStringLiteral("四\v五\t六")}));
        sel.homeKey(Unit::Line);
        // The extended end key returns 1. The selection covers only the visual line after the \v
        // break, not the whole paragraph.
        QCOMPARE(sel.endKey(Unit::Line, Movement::Extend), 1);
        QCOMPARE(sel.text(), QStringLiteral("五\t六")); // the line after the line break
        sel.homeKey(Unit::Story);
        sel.moveDown(Unit::Line, 1);
        // At the start of the second paragraph, backspace merges it into the first.
        sel.typeBackspace(); // joins 二 to 一
        QCOMPARE(doc.paragraphs().first(), QStringLiteral("一二"));
        sel.homeKey(Unit::Story);
        sel.typeBackspace(); // nothing before the start
        QCOMPARE(doc.paragraphs().first(), QStringLiteral("一二"));
        sel.endKey(Unit::Story);
        // The page break starts a new paragraph carrying the break; the paragraph before it does
        // not get the break.
        sel.insertBreak(BreakType::Page);
        sel.typeText(QStringLiteral("新页"));
        const QTextBlock last = doc.textDocument()->lastBlock();
        QCOMPARE(last.text(), QStringLiteral("新页"));
        QVERIFY(last.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
        QVERIFY(!(last.previous().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore));
    }

    // A collapsed selection reports the mark that follows it: "\r" at the end of an ordinary
    // paragraph and "\r\a" in an empty cell. Copying a collapsed selection is refused.
    void collapsedTextIsTheMark()
    {
        WordApplication word;
        Document doc = word.documents().add(m_form);
        Selection sel = word.selection();
        sel.endKey(Unit::Line);
        QCOMPARE(sel.text(), QStringLiteral("\r"));
        sel.moveDown(Unit::Line, 1);
        sel.homeKey(Unit::Line);
        sel.moveDown(Unit::Line, 2);
        sel.moveRight(Unit::Cell, 1); // the empty value cell of the name row
        QVERIFY(sel.isCollapsed());
        QCOMPARE(sel.text(), QStringLiteral("\r\a"));
        // The first check only proves that copy throws. The second call reads the error number,
        // 4605, and requires a description.
        QVERIFY_THROWS_EXCEPTION(WordError, sel.copy());
        try {
            sel.copy();
        } catch (const WordError& e) {
            QCOMPARE(e.number(), 4605);
            QVERIFY(!e.description().isEmpty());
        }
    }

    // Two lines down from the start is inside the table, where a page break is refused with
    // NotAvailable.
    void pageBreakRefusedInTable()
    {
        WordApplication word;
        word.documents().add(m_form);
        Selection sel = word.selection();
        sel.moveDown(Unit::Line, 2);
        try {
            sel.insertBreak(BreakType::Page);
            QFAIL("a page break went into a table");
        } catch (const WordError& e) {
            QCOMPARE(e.number(), int(WordError::NotAvailable));
        }
    }

    void copyTextHasNoCellMarks()
    {
        WordApplication word;
        word.documents().add(m_form);
        Selection sel = word.selection();
        sel.moveDown(Unit::Line, 1);
        sel.homeKey(Unit::Line);
        sel.moveDown(Unit::Line, 1);
        // Two cell moves from the first cell select the span=2 cell. The clipboard gets that
        // cell's text with no cell marks.
        sel.moveRight(Unit::Cell, 2);
        sel.copy();
        QCOMPARE(Clipboard::text(), QStringLiteral("项目编号："));
        sel.homeKey(Unit::Story);
        // Extending one line from the story start covers the first and second lines, which the
        // clipboard joins with \r\n.
        sel.moveDown(Unit::Line, 1, Movement::Extend);
        sel.copy();
        // The first line is centred: its start lies beyond the end of the shorter second line.
        QCOMPARE(Clipboard::text(), QStringLiteral("单位名称行\r\n标题：某某成果奖励推荐书"));
        // One clipboard for every application object.
        WordApplication other;
        Document second = other.documents().add();
        other.selection().paste();
        QCOMPARE(second.paragraphs(),
                 (QStringList{QStringLiteral("单位名称行"), QStringLiteral("标题：某某成果奖励推荐书")}));
    }

    // cleanup cleared the clipboard, so paste throws the same 4605 as a collapsed copy.
    void pasteOnEmptyClipboard()
    {
        WordApplication word;
        word.documents().add();
        try {
            word.selection().paste();
            QFAIL("paste of nothing");
        } catch (const WordError& e) {
            QCOMPARE(e.number(), 4605);
        }
    }

    void blockCopiedAndPastedBelow()
    {
        // The contributor section: 15 one-line extensions from the heading take the heading and whole
        // rows; a paste at the start of a line puts a fresh copy there.
        WordApplication word;
        Document doc = word.documents().add(m_block);
        Selection sel = word.selection();
        // The caret goes to the heading line. Each of the four extensions must move exactly one
        // line, ending at the start of 下一节 after the heading and the three rows.
        sel.moveDown(Unit::Line, 1);
        sel.homeKey(Unit::Line);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(sel.moveDown(Unit::Line, 1, Movement::Extend), 1);
        sel.copy();
        // Cells of a row are joined by tabs, and rows and paragraphs end with \r\n. An empty cell
        // leaves its tab directly before the row end.
        QCOMPARE(Clipboard::text(), QStringLiteral("七、主要完成人情况表\r\n第 完成人\t姓名\r\n性别\t\r\n贡献\t\r\n"));
        // Moving up collapses the selection and lands at the start of 前言, one line above the
        // heading.
        QCOMPARE(sel.moveUp(Unit::Line, 1), 1);
        QCOMPARE(fixture::view(sel, doc), QStringLiteral("|前言"));
        sel.endKey(Unit::Story);
        sel.homeKey(Unit::Line);
        sel.paste();
        // After the paste at the start of 下一节, the caret is still in front of it.
        QCOMPARE(fixture::view(sel, doc), QStringLiteral("|下一节"));
        const QStringList lines = doc.lines();
        QCOMPARE(countOf(lines, QStringLiteral("七、主要完成人情况表")), 2);
        QCOMPARE(doc.tableCount(), 2);
        QCOMPARE(lines.last(), QStringLiteral("下一节"));
        // Four lines up from 下一节 pass the three pasted rows and reach the pasted heading.
        QCOMPARE(sel.moveUp(Unit::Line, 4), 4);
        QCOMPARE(fixture::view(sel, doc), QStringLiteral("|七、主要完成人情况表"));
    }

    void wholeStoryKeepsItsFinalMark()
    {
        WordApplication sheets;
        Document src = sheets.documents().add(m_block);
        sheets.selection().wholeStory();
        QCOMPARE(sheets.selection().text().right(1), QStringLiteral("\r"));
        sheets.selection().copy();
        // The copy outlives the quit of the application that made it, since every application
        // shares one clipboard.
        sheets.quit();

        WordApplication word;
        Document doc = word.documents().add(m_form);
        Selection sel = word.selection();
        sel.endKey(Unit::Story);
        sel.homeKey(Unit::Line);
        sel.pasteAndFormat(PasteType::Default);
        // The line that held the insertion point stays a paragraph of its own after the pasted sheets.
        QCOMPARE(fixture::view(sel, doc), QStringLiteral("|表后文字"));
        QCOMPARE(doc.paragraphs().last(), QStringLiteral("表后文字"));
        QVERIFY(doc.paragraphs().contains(QStringLiteral("下一节")));
        // The form's own table plus the pasted block's table.
        QCOMPARE(doc.tableCount(), 2);
    }

    void tableTakenOutIntoNewDocument()
    {
        // The import's subsection 2: select the table holding the line, copy, paste into a blank document.
        WordApplication word;
        Document src = word.documents().add(m_form);
        Selection sel = word.selection();
        // Three lines down is inside the form's table, and tables(1) is the table holding the
        // selection.
        sel.moveDown(Unit::Line, 3);
        sel.tables(1).select();
        sel.copy();
        Document fresh = word.documents().add();
        // A newly added document becomes the active one, so the paste goes there.
        QVERIFY(word.activeDocument() == fresh);
        word.selection().pasteAndFormat(PasteType::Default);
        const QString path = m_dir.filePath(QStringLiteral("1_详细科学技术内容.wrd"));
        word.activeDocument().saveAs(path);
        word.activeDocument().close();
        // Closing the active document makes the source active again, with its selection still in
        // the table.
        QVERIFY(word.activeDocument() == src);
        QVERIFY(word.selection().inTable());

        Document back = word.documents().open(path);
        QCOMPARE(back.tableCount(), 1);
        // The saved file starts with the table, so its first line is the first cell's text. The
        // reopened document's caret rests in that cell's block.
        QCOMPARE(back.lines().first(), QStringLiteral("成果类别："));
        QCOMPARE(back.cellText(1, 1, 3), QStringLiteral("项目编号："));
        QCOMPARE(back.textDocument()->findBlock(back.selection().start()).text(), QStringLiteral("成果类别："));
    }

    void tableReplacedByFile()
    {
        // Page4: the placeholder table goes and the whole file comes in its place.
        const QString side = fixture::write(m_dir, QStringLiteral("side.wrd"), QStringLiteral(R"(
table widths=200pt
  row
    cell | 详细科学技术内容（总体思路、技术方案、实施效果）
  row
    cell | 正文
end
)"));
        WordApplication word;
        Document doc = word.documents().add(m_form);
        Selection sel = word.selection();
        sel.moveDown(Unit::Line, 3);
        sel.tables(1).select();
        // Removing the selected table leaves the caret at the start of the paragraph that followed
        // it.
        sel.tables(1).remove();
        QCOMPARE(doc.tableCount(), 0);
        QCOMPARE(fixture::view(sel, doc), QStringLiteral("|表后文字"));
        // The file's table goes in at the caret, before 表后文字, leaving the paragraphs around it and
        // the caret where they were.
        sel.insertFile(side);
        QCOMPARE(doc.tableCount(), 1);
        QCOMPARE(doc.cellText(1, 1, 1), QStringLiteral("详细科学技术内容（总体思路、技术方案、实施效果）"));
        QCOMPARE(doc.paragraphs().mid(0, 2),
                 (QStringList{QStringLiteral("单位名称行"), QStringLiteral("标题：某某成果奖励推荐书")}));
        QCOMPARE(doc.paragraphs().last(), QStringLiteral("表后文字"));
        QCOMPARE(fixture::view(sel, doc), QStringLiteral("|表后文字"));
    }

    void tablesOutsideATable()
    {
        WordApplication word;
        word.documents().add(m_form);
        try {
            // The caret at the document start is outside the form's table, so asking for the
            // selection's first table throws NoSuchMember.
            word.selection().tables(1);
            QFAIL("a table outside a table");
        } catch (const WordError& e) {
            QCOMPARE(e.number(), int(WordError::NoSuchMember));
        }
    }

    // Typing over a selection that leaves a table: the rows it reaches go, the text after the table up to the
    // selection's end goes, and the typed text lands where the selection began or, when the whole table went,
    // where the document closed the gap.
    void typingOverASelectionThatLeavesATable_data()
    {
        QTest::addColumn<int>("down");
        QTest::addColumn<QStringList>("paragraphs");
        QTest::addColumn<QString>("view");
        // The whole table is covered, so it goes and X joins the start of 后.
        QTest::newRow("from the first row")
            << 1 << QStringList{QStringLiteral("前"), QStringLiteral("X后")} << QStringLiteral("X|后");
        // Only the second row is covered. It goes, the first row's cells stay as paragraphs 甲 and
        // 乙, and X lands in front of 后.
        QTest::newRow("from the second row")
            << 2 << QStringList{QStringLiteral("前"), QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("X后")}
            << QStringLiteral("X|后");
    }

    void typingOverASelectionThatLeavesATable()
    {
        QFETCH(int, down);
        QFETCH(QStringList, paragraphs);
        QFETCH(QString, view);
        const QString path =
            fixture::write(m_dir, QStringLiteral("across.docx"),
                           QStringLiteral("p | 前\ntable widths=4cm,4cm\n row\n  cell | 甲\n  cell | 乙\n"
                                          " row\n  cell | 丙\n  cell | 丁\nend\np | 后\n"));
        WordApplication word;
        Document doc = word.documents().open(path);
        Selection sel = word.selection();
        sel.homeKey(Unit::Story);
        QCOMPARE(sel.moveDown(Unit::Line, down), down);
        // The move count is checked, so a shorter move than asked fails the row.
        QCOMPARE(sel.moveDown(Unit::Line, 3 - down, Movement::Extend), 3 - down);
        sel.typeText(QStringLiteral("X"));
        QCOMPARE(doc.paragraphs(), paragraphs);
        QCOMPARE(fixture::view(sel, doc), view);
    }

    void fontAndAlignment()
    {
        WordApplication word;
        Document doc = word.documents().add();
        Selection sel = word.selection();
        // The first typeParagraph leaves an empty first paragraph, so the title becomes the second
        // block.
        sel.typeParagraph();
        // Alignment and font set on a collapsed selection apply to the text typed after them.
        sel.paragraphFormat().setAlignment(Alignment::Center);
        sel.font().setName(QStringLiteral("宋体"));
        sel.font().setSize(16);
        sel.typeText(QStringLiteral("标题"));
        sel.typeParagraph();
        sel.paragraphFormat().setAlignment(Alignment::Justify);
        sel.font().setSize(10);
        sel.font().setItalic(true);
        sel.font().setUnderline(Underline::Single);
        // Bold is toggled on for the label and off for the number. This gives two fragments that
        // share size, italic and underline.
        sel.font().toggleBold();
        sel.typeText(QStringLiteral("项目编号："));
        sel.font().toggleBold();
        sel.typeText(QStringLiteral("123"));
        sel.typeParagraph();

        QTextBlock b = doc.textDocument()->begin().next();
        QCOMPARE(b.text(), QStringLiteral("标题"));
        QVERIFY(b.blockFormat().alignment() & Qt::AlignHCenter);
        QTextCharFormat f = b.begin().fragment().charFormat();
        QCOMPARE(f.fontPointSize(), 16.0);
        QCOMPARE(eastAsiaFontName(f), QStringLiteral("宋体"));
        // The title was never made bold, so its weight stays below bold.
        QVERIFY(f.fontWeight() < QFont::Bold);
        b = b.next();
        QVERIFY(b.blockFormat().alignment() & Qt::AlignJustify);
        QList<QTextFragment> frags;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            frags.append(it.fragment());
        QCOMPARE(frags.size(), 2);
        QCOMPARE(frags[0].text(), QStringLiteral("项目编号："));
        QVERIFY(frags[0].charFormat().fontWeight() >= QFont::Bold);
        QVERIFY(frags[0].charFormat().fontItalic());
        QVERIFY(frags[0].charFormat().fontUnderline());
        QCOMPARE(frags[1].text(), QStringLiteral("123"));
        QVERIFY(frags[1].charFormat().fontWeight() < QFont::Bold);
        QCOMPARE(frags[1].charFormat().fontPointSize(), 10.0);
        // The next block starts not bold, as the brief list expects of each block.
        QVERIFY(!sel.font().bold());

        // Size of a selection: the unit block's font size before a value.
        sel.homeKey(Unit::Story);
        sel.moveDown(Unit::Line, 1);
        // Setting 10.5 on the selected title line changes the stored size of its text. The
        // selection's font reports the same value.
        sel.endKey(Unit::Line, Movement::Extend);
        sel.font().setSize(10.5);
        QCOMPARE(sel.font().size(), 10.5);
        QCOMPARE(doc.textDocument()->begin().next().begin().fragment().charFormat().fontPointSize(), 10.5);
    }

    void errorsCallersTellApart()
    {
        // While creation is blocked, constructing an application throws with number 429.
        WordApplication::setCreationBlocked(true);
        try {
            WordApplication word;
            QFAIL("created while blocked");
        } catch (const WordError& e) {
            QCOMPARE(e.number(), 429);
        }
        WordApplication::setCreationBlocked(false);

        // Each case below expects its own error number, so callers can tell the failures apart.
        WordApplication word;
        try {
            word.activeDocument();
            QFAIL("a document without one");
        } catch (const WordError& e) {
            QCOMPARE(e.number(), int(WordError::NoDocument));
        }
        Document doc = word.documents().add();
        Selection sel = word.selection();
        // A closed document keeps its handle, but any call through it throws DocumentClosed.
        Document other = word.documents().add();
        other.close();
        try {
            other.selection();
            QFAIL("a closed document");
        } catch (const WordError& e) {
            QCOMPARE(e.number(), int(WordError::DocumentClosed));
        }
        word.quit();
        QVERIFY(!word.isRunning());
        // After quit, the selection, the document and the application obtained before it all throw
        // 462 on use, each with a description.
        for (auto call :
             std::initializer_list<std::function<void()>>{[&] { sel.moveDown(); }, [&] { word.selection(); },
                                                          [&] { doc.text(); }, [&] { word.setVisible(true); }}) {
            try {
                call();
                QFAIL("a call after quit");
            } catch (const WordError& e) {
                QCOMPARE(e.number(), 462);
                QVERIFY(!e.description().isEmpty());
            }
        }
    }

    void missingAndRefusedFiles()
    {
        WordApplication word;
        try {
            // A template path that does not exist throws FileNotFound.
            word.documents().add(m_dir.filePath(QStringLiteral("nothing.dot")));
            QFAIL("a missing template");
        } catch (const WordError& e) {
            QCOMPARE(e.number(), int(WordError::FileNotFound));
        }
        const QString old = m_dir.filePath(QStringLiteral("old.wrd"));
        QFile f(old);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file is the header bytes given here followed by 4096 zero bytes. Opening it must
        // throw BadFile with a description containing the text checked below.
        const QByteArray oldBytes = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(4096, '\0');
        f.write(oldBytes);
        f.close();
        try {
            word.documents().open(old);
            QFAIL("an old binary file opened");
        } catch (const WordError& e) {
            QCOMPARE(e.number(), int(WordError::BadFile));
            QVERIFY(e.description().contains(QStringLiteral("旧版")));
        }
        Document doc = word.documents().add();
        word.selection().typeText(QStringLiteral("新内容"));
        try {
            // Saving over that file is refused, and the file is read again below to show its bytes
            // unchanged.
            doc.saveAs(old);
            QFAIL("an old binary file overwritten");
        } catch (const WordError& e) {
            QCOMPARE(e.number(), int(WordError::CannotSave));
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), oldBytes);
        try {
            // A folder that does not exist also gives CannotSave. After both failures the document
            // still counts as unsaved.
            doc.saveAs(m_dir.filePath(QStringLiteral("no/such/folder/x.wrd")));
            QFAIL("saved into a missing folder");
        } catch (const WordError& e) {
            QCOMPARE(e.number(), int(WordError::CannotSave));
        }
        QVERIFY(!doc.isSaved());
    }

    // A visible instance keeps running, with its unsaved typing, after its handle goes out of
    // scope. The hidden one ends with its handle, so exactly one instance remains until quitAll.
    void visibleInstanceOutlivesItsHandle()
    {
        {
            WordApplication word;
            word.documents().add(m_form);
            word.setVisible(true);
            word.selection().typeText(QStringLiteral("留给用户"));
        }
        {
            WordApplication hidden;
            hidden.documents().add();
        }
        const QList<WordApplication> running = WordApplication::instances();
        QCOMPARE(running.size(), 1);
        QVERIFY(running.first().activeDocument().paragraphs().first().startsWith(QStringLiteral("留给用户")));
        QVERIFY(!running.first().activeDocument().isSaved());
        WordApplication::quitAll();
        QVERIFY(WordApplication::instances().isEmpty());
    }

private:
    // Temporary directory for the scripts and every saved file.
    QTemporaryDir m_dir;
    // Path of the form template written in initTestCase.
    QString m_form;
    // Path of the block document written in initTestCase.
    QString m_block;
};

QTEST_MAIN(TestDocengineEditing)
#include "tst_docengine_editing.moc"
