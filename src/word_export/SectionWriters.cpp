/*
 * Fills the recommendation document's sections by moving the shared selection line by line and
 * cell by cell from where the previous writer left it, typing values from the context's row or
 * from child rows read for the project. Page1 and the sheet and certificate fillers run through
 * WriterSteps, whose rule swallows or reports each failure so the writer continues. The other
 * writers let a failure leave them, to be caught by the run or by their own handler. Blocks
 * repeated per row come from copying a blank block once and pasting it before each further row.
 */
#include "word_export/SectionWriters.h"

#include "core/MyGlobal.h"
#include "core/SideFiles.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/docengine/WordApplication.h"
#include "word_export/ExportStore.h"
#include "word_export/ValueForms.h"

#include <QCoreApplication>
#include <QFileInfo>

using docengine::Movement;
using docengine::Selection;
using docengine::Unit;
using docengine::WordApplication;

namespace {

// A side file is present when the file system reports a file at exactly its path.
std::optional<QString> presentSideFile(const QString& programFolder, const QString& projectNo, SideFiles::Kind kind)
{
    const auto path = SideFiles::path(programFolder, projectNo, kind);
    // No side-file path, or a path with no regular file at it, gives nullopt.
    if (!path || !QFileInfo(*path).isFile())
        return std::nullopt;
    return path;
}

// The steps of a writer that goes on after a failed step. Every move and every reading of a value runs on its
// own under the writer's failure rule; a value whose reading fails is typed as the empty text, never as a value
// of an earlier step.
class WriterSteps
{
public:
    using Rule = std::function<void(const std::function<void()>&)>;
    using Read = std::function<QString()>;

    WriterSteps(WordApplication& word, Rule rule) : m_word(word), m_rule(std::move(rule)) {}

    void op(const std::function<void(Selection)>& f) const
    {
        // The selection is fetched inside the rule, so a failure to get it is handled like a
        // failing move.
        m_rule([&] { f(m_word.selection()); });
    }
    QString value(const Read& read) const
    {
        QString v;
        m_rule([&] { v = read(); });
        return v;
    }
    void typeText(const QString& text) const
    {
        op([&](Selection s) { s.typeText(text); });
    }
    void type(const Read& read) const { typeText(value(read)); }

    void cells(int n) const
    {
        op([n](Selection s) { s.moveRight(Unit::Cell, n); });
    }
    void chars(int n) const
    {
        op([n](Selection s) { s.moveRight(Unit::Character, n); });
    }
    void lines(int n) const
    {
        op([n](Selection s) { s.moveDown(Unit::Line, n); });
    }
    void lineStart() const
    {
        op([](Selection s) { s.homeKey(Unit::Line); });
    }
    void lineEnd() const
    {
        op([](Selection s) { s.endKey(Unit::Line); });
    }

private:
    WordApplication& m_word;
    Rule m_rule;
};

// A field of a row as a value to read, optionally in one of the writers' forms.
WriterSteps::Read fieldOf(const ExportRecord& row, const char* field, QString (*form)(const QString&) = nullptr)
{
    // The lambda keeps a reference to row, so row must outlive the returned Read; field is read as
    // UTF-8.
    return [&row, field, form] {
        const QString text = row.text(QString::fromUtf8(field));
        return form ? form(text) : text;
    };
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Section 一

void SectionWriters::Page1(WordApplication& objWord)
{
    // Every operation and every value stands alone: a move or a read that fails is skipped and the next step
    // runs.
    const WriterSteps steps(objWord, [](const std::function<void()>& f) {
        // This rule drops every exception, so Page1 never reports a failure and the run never sees
        // one from it.
        try {
            f();
        } catch (const std::exception&) {
        }
    });
    const ExportRecord& row = m_ctx.exportRow;

    bool grassroots = false;
    try {
        // An unset grassroots callback counts as not chosen, and so does one that throws.
        grassroots = m_ctx.grassroots && m_ctx.grassroots();
    } catch (const std::exception&) {
    }
    if (grassroots) {
        // The unit's name over the text of the first line; the emptied paragraph stays below it.
        steps.lineStart();
        steps.op([](Selection s) { s.endKey(Unit::Line, Movement::Extend); });
        steps.op([](Selection s) { s.typeBackspace(); });
        steps.op([](Selection s) { s.typeParagraph(); });
        steps.op([](Selection s) { s.moveUp(Unit::Line, 1); });
        steps.typeText(MyGlobal::UserUnitName);
    }

    // To the header row of the table, behind the five characters of "成果类别：".
    steps.lineStart();
    steps.lines(4);
    steps.lineStart();
    steps.lines(1);
    steps.chars(5);

    steps.type(fieldOf(row, "成果类别"));
    steps.cells(1);
    steps.lineEnd();
    steps.typeText(QString()); // 评审组 is not written: the cell keeps its label
    steps.cells(1);
    steps.lineEnd();
    steps.type(fieldOf(row, "项目编号"));
    steps.lines(1);
    steps.type(fieldOf(row, "中文名称"));
    steps.lines(1);
    steps.type(fieldOf(row, "英文名称"));
    steps.lines(1);
    steps.type(fieldOf(row, "主要完成人"));
    steps.lines(1);
    steps.type(fieldOf(row, "主要完成单位"));
    steps.cells(2);
    steps.type(fieldOf(row, "推荐单位"));
    steps.cells(2);
    steps.type([&] {
        // value rather than text: a Null 项目名称可否公布 converts to false and gives 否.
        return row.value(QStringLiteral("项目名称可否公布")).toBool() ? QStringLiteral("可") : QStringLiteral("否");
    });
    steps.lines(1);
    steps.type(
        [&] { return row.text(QStringLiteral("密级")) + QLatin1Char(' ') + row.text(QStringLiteral("保密期限")); });
    steps.cells(2);
    steps.type(fieldOf(row, "推荐等级"));
    steps.cells(2);
    steps.type(fieldOf(row, "审定等级"));
    steps.cells(2);
    steps.type([&] {
        const QString level = row.text(QStringLiteral("基层奖励等级"));
        // The level is typed only when ValueForms::leadingNumber of it is above zero; otherwise
        // the cell gets the empty text.
        return ValueForms::leadingNumber(level) > 0 ? level : QString();
    });
    steps.lines(1);
    steps.type(fieldOf(row, "主题词"));
    steps.lines(1);
    steps.type([&] {
        return ValueForms::taskSources(row.text(QStringLiteral("任务来源1")), row.text(QStringLiteral("任务来源2")),
                                       row.text(QStringLiteral("任务来源3")));
    });
    steps.lines(1);
    steps.type(
        [&] { return ValueForms::plan(row.text(QStringLiteral("计划名称")), row.text(QStringLiteral("计划编号"))); });

    // The investment block: three rows of unit and amount, then the total below the third amount.
    QStringList amounts;
    for (int i = 1; i <= 3; ++i) {
        // The first unit cell is five cells on from the plan line; each later one is two cells on
        // from the previous amount.
        steps.cells(i == 1 ? 5 : 2);
        steps.type([&] {
            const QString unit = row.text(QStringLiteral("投资单位%1").arg(i));
            // An empty unit is typed as a single space rather than nothing.
            return unit.isEmpty() ? QStringLiteral(" ") : unit;
        });
        const QString amount =
            steps.value([&] { return ValueForms::amountText(row.value(QStringLiteral("投资额%1").arg(i))); });
        amounts.append(amount);
        steps.cells(1);
        steps.typeText(ValueForms::amountCell(amount));
    }
    steps.lines(1);
    steps.typeText(ValueForms::totalCell(ValueForms::amountTotal(amounts)));

    steps.cells(2);
    steps.lineEnd();
    steps.type(fieldOf(row, "起始时间", ValueForms::compactMonth));
    steps.cells(1);
    steps.lineEnd();
    steps.type(fieldOf(row, "截止时间", ValueForms::compactMonth));
}

// ---------------------------------------------------------------------------------------------------------------
// Text sections and side files

void SectionWriters::typeField(WordApplication& word, int lines, bool toLineEnd, const QString& field)
{
    Selection s = word.selection();
    // lines is counted from where the selection stands; toLineEnd goes to the end of the landing
    // line before the value is typed, and a Null field types nothing.
    s.moveDown(Unit::Line, lines);
    if (toLineEnd)
        s.endKey(Unit::Line);
    s.typeText(m_ctx.exportRow.text(field));
}

void SectionWriters::Page2(WordApplication& objWord)
{
    typeField(objWord, 7, false, QStringLiteral("项目简介"));
}

void SectionWriters::Page3(WordApplication& objWord)
{
    typeField(objWord, 8, false, QStringLiteral("立项背景"));
}

void SectionWriters::Page4(WordApplication& objWord)
{
    MyGlobal::CurrentItemId = m_ctx.projectNo;
    const auto file = presentSideFile(m_ctx.programFolder, m_ctx.projectNo, SideFiles::Kind::DetailContent);
    Selection s = objWord.selection();
    s.moveDown(Unit::Line, 6);
    if (file) {
        // The detailed-content file takes the place of the placeholder table under the selection.
        s.tables(1).select();
        s.tables(1).remove();
        s.insertFile(*file);
    } else {
        // Without the file the placeholder table is kept and nothing is typed; the selection stays
        // six lines down.
        s.typeText(QString());
    }
}

void SectionWriters::Page5(WordApplication& objWord)
{
    typeField(objWord, 4, false, QStringLiteral("发现发明"));
    typeField(objWord, 4, true, QStringLiteral("保密要点"));
}

void SectionWriters::Page6(WordApplication& objWord)
{
    typeField(objWord, 5, true, QStringLiteral("综合比较"));
}

void SectionWriters::Page7(WordApplication& objWord)
{
    typeField(objWord, 7, true, QStringLiteral("应用效益"));
}

void SectionWriters::Page12(WordApplication& objWord)
{
    typeField(objWord, 3, false, QStringLiteral("推荐意见"));
}

void SectionWriters::Page9(WordApplication& objWord)
{
    typeField(objWord, 7, true, QStringLiteral("资料目录"));
}

void SectionWriters::Page13(WordApplication& objWord)
{
    MyGlobal::CurrentItemId = m_ctx.projectNo;
    const auto file = presentSideFile(m_ctx.programFolder, m_ctx.projectNo, SideFiles::Kind::Attachment);
    if (!file)
        return; // nothing is appended, not even a page break
    Selection s = objWord.selection();
    // The attachment goes after a page break at the very end of the story, wherever the selection
    // was.
    s.endKey(Unit::Story);
    s.insertBreak(docengine::BreakType::Page);
    s.insertFile(*file);
}

// ---------------------------------------------------------------------------------------------------------------
// Sections 四 to 六

void SectionWriters::findHeading(WordApplication& word, const QString& text, bool pumpEvents)
{
    // The line under the selection is not examined; the first line below it that contains the text is the
    // heading. The search ends at the end of the document, where a move down no longer moves; it then puts the
    // selection back on the line where it began, so that the writers after it still find their places.
    Selection s = word.selection();
    // searched counts the successful moves, so a miss can move the selection back up by exactly
    // that many lines.
    int searched = 0;
    for (;;) {
        // With pumpEvents the event loop runs once per examined line, so the window keeps handling
        // events during a long search.
        if (pumpEvents)
            QCoreApplication::processEvents();
        if (s.moveDown(Unit::Line, 1) == 0) {
            s.moveUp(Unit::Line, searched);
            s.homeKey(Unit::Line);
            throw SectionNotFound(text);
        }
        ++searched;
        s.homeKey(Unit::Line);
        s.endKey(Unit::Line, Movement::Extend);
        // The heading matches by containment; on a match the selection is left extended over that
        // whole line.
        if (s.text().contains(text))
            return;
    }
}

void SectionWriters::writeListTable(WordApplication& word, const QList<ExportRecord>& rows, const QStringList& columns,
                                    const QString& dateColumn)
{
    constexpr int DataRows = 4;
    // Rows beyond the fourth are not written.
    const int n = std::min<int>(DataRows, rows.size());
    Selection s = word.selection();
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < columns.size(); ++c) {
            QString value = rows[i].text(columns[c]);
            if (columns[c] == dateColumn)
                value = ValueForms::dottedMonth(value);
            // Within a row one cell move separates the columns; after each row but the fourth one
            // more move reaches the next row's first cell. For example, five columns take four
            // moves inside the row and a fifth to the next row.
            if (c > 0)
                s.moveRight(Unit::Cell, 1);
            s.typeText(value);
        }
        if (i + 1 < DataRows)
            s.moveRight(Unit::Cell, 1);
    }
    // With fewer than four rows the selection moves down one line per unwritten row; for example,
    // one award moves it down three lines.
    if (n < DataRows)
        s.moveDown(Unit::Line, DataRows - n);
}

void SectionWriters::Page8(WordApplication& objWord, const QString& cID)
{
    try {
        db::Database& db = *m_ctx.db;
        Selection s = objWord.selection();

        // Awards are read before their heading is searched, evaluations and patents after; each
        // heading search starts from where the previous table left the selection.
        const QList<ExportRecord> awards = ExportStore::awards(db, cID);
        findHeading(objWord, QStringLiteral("曾获奖励情况"), true);
        // From the heading line: down one, to the line start, then down two, to where
        // writeListTable starts typing.
        s.moveDown(Unit::Line, 1);
        s.homeKey(Unit::Line);
        s.moveDown(Unit::Line, 2);
        writeListTable(objWord, awards,
                       {QStringLiteral("获奖时间"), QStringLiteral("获奖项目名称"), QStringLiteral("奖励名称"),
                        QStringLiteral("奖励等级"), QStringLiteral("授奖部门")},
                       QStringLiteral("获奖时间"));

        findHeading(objWord, QStringLiteral("项目评价情况"), true);
        s.moveDown(Unit::Line, 1);
        s.homeKey(Unit::Line);
        s.moveDown(Unit::Line, 2);
        const QList<ExportRecord> evaluations = ExportStore::evaluations(db, cID);
        writeListTable(objWord, evaluations,
                       {QStringLiteral("评价时间"), QStringLiteral("项目名称"), QStringLiteral("评价形式"),
                        QStringLiteral("评价水平"), QStringLiteral("组织评价单位")},
                       QStringLiteral("评价时间"));

        findHeading(objWord, QStringLiteral("申请、获得专利情况"), true);
        s.moveDown(Unit::Line, 1);
        s.homeKey(Unit::Line);
        const QList<ExportRecord> patents = ExportStore::patents(db, cID);
        s.moveDown(Unit::Line, 2);
        writeListTable(
            objWord, patents,
            {QStringLiteral("国别"), QStringLiteral("申请号"), QStringLiteral("专利号"), QStringLiteral("项目名称")},
            QString());
    } catch (const std::exception& e) {
        // Any failure in the three tables, a missing heading included, ends Page8 with one
        // message; nothing after the failing step is written, and the run goes on with the next
        // writer.
        m_ctx.dialogs->critical(m_ctx.parent, describeFailure(e).description, QStringLiteral("数据转换错误在第8页 ！"));
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Sections 七 and 八

QStringList SectionWriters::contributorValues(const ExportRecord& row)
{
    const auto t = [&](const char* field) { return row.text(QString::fromUtf8(field)); };
    // The order matches the cells FillContributorBlock walks, two cells apart; each pair and each
    // period is combined into a single cell.
    return {
        t("姓名"),
        t("性别"),
        t("民族"),
        t("籍贯"),
        ValueForms::dottedMonth(t("出生年月")),
        t("政治面貌"),
        t("工作单位"),
        t("联系电话"),
        ValueForms::pair(t("通讯地址"), t("邮政编码")),
        t("家庭住址"),
        t("住宅电话"),
        t("电子信箱"),
        t("毕业学校"),
        t("文化程度"),
        t("学位"),
        ValueForms::pair(t("职务"), t("职称")),
        t("专业专长"),
        ValueForms::dottedMonth(t("毕业时间")),
        t("奖励荣誉"),
        ValueForms::contributorPeriod(t("起始时间"), t("截止时间")),
        t("主要贡献"),
    };
}

void SectionWriters::Page10(WordApplication& objWord)
{
    // Rows are read before the heading search, so a database failure leaves Page10 before any move
    // and reaches the run.
    const QList<ExportRecord> rows = ExportStore::contributors(*m_ctx.db, m_ctx.projectNo);
    try {
        findHeading(objWord, QStringLiteral("主要完成人情况表"), false);
    } catch (const SectionNotFound& e) {
        // Reported once; the run goes on with the review sheets and the later sections.
        m_ctx.dialogs->critical(m_ctx.parent, runFailureText(describeFailure(e)), QStringLiteral("文件转换"));
        return;
    }
    Selection s = objWord.selection();
    s.homeKey(Unit::Line);
    // Without contributors the selection ends 24 lines below the heading line with nothing copied,
    // and the clipboard keeps whatever it held.
    if (rows.isEmpty()) {
        // The blank block stays; the selection goes to the line where the review sheets are pasted.
        s.moveDown(Unit::Line, 2);
        s.endKey(Unit::Line);
        s.moveDown(Unit::Line, 1);
        s.moveDown(Unit::Line, 21);
        return;
    }
    // The blank block (heading line included) stays on the clipboard until the last copy is pasted.
    for (int i = 0; i < 15; ++i)
        s.moveDown(Unit::Line, 1, Movement::Extend);
    s.copy();
    s.moveUp(Unit::Line, 1);
    s.homeKey(Unit::Line);
    FillContributorBlock(objWord, rows.first());
    for (int i = 1; i < rows.size(); ++i) {
        s.homeKey(Unit::Line);
        s.paste();
        // Each copy is pasted at the start of the line where the previous fill left the selection,
        // and the 18-line move up brings the selection back into the new copy before it is filled.
        s.moveUp(Unit::Line, 18);
        FillContributorBlock(objWord, rows[i]);
    }
}

void SectionWriters::FillContributorBlock(WordApplication& objWord, const ExportRecord& row)
{
    Selection s = objWord.selection();
    // Down a line, to its end, down again and two characters right reaches where 名次 goes; each of
    // the 21 values then lies two cells further on, and the closing six lines move past the block.
    s.moveDown(Unit::Line, 1);
    s.endKey(Unit::Line);
    s.moveDown(Unit::Line, 1);
    s.moveRight(Unit::Character, 2);
    s.typeText(row.text(QStringLiteral("名次")));
    for (const QString& value : contributorValues(row)) {
        s.moveRight(Unit::Cell, 2);
        s.typeText(value);
    }
    s.moveDown(Unit::Line, 6);
}

void SectionWriters::Page11(WordApplication& objWord)
{
    // Units are read first, so, as in Page10, a database failure leaves before the selection
    // moves.
    const QList<ExportRecord> rows = ExportStore::units(*m_ctx.db, m_ctx.projectNo);
    Selection s = objWord.selection();
    if (rows.isEmpty()) {
        // Without units the selection moves 18 lines down with nothing copied.
        s.moveDown(Unit::Line, 1);
        s.endKey(Unit::Line);
        s.moveDown(Unit::Line, 1);
        s.moveDown(Unit::Line, 16);
        return;
    }
    s.homeKey(Unit::Line);
    // Ten extended moves take the blank unit block for the clipboard; each further unit is pasted
    // at the line start and the selection moved up 13 lines into the new copy.
    for (int i = 0; i < 10; ++i)
        s.moveDown(Unit::Line, 1, Movement::Extend);
    s.copy();
    s.moveUp(Unit::Line, 1);
    s.homeKey(Unit::Line);
    s.moveDown(Unit::Line, 1);
    FillUnitBlock(objWord, rows.first());
    for (int i = 1; i < rows.size(); ++i) {
        s.homeKey(Unit::Line);
        s.paste();
        s.moveUp(Unit::Line, 13);
        FillUnitBlock(objWord, rows[i]);
    }
}

void SectionWriters::FillUnitBlock(WordApplication& objWord, const ExportRecord& row)
{
    try {
        Selection s = objWord.selection();
        s.moveDown(Unit::Line, 1);
        s.endKey(Unit::Line);
        s.moveDown(Unit::Line, 1);
        // The unit's name goes one cell on; the rank is typed one character after the start of the
        // next cell's line.
        s.moveRight(Unit::Cell, 1);
        s.typeText(row.text(QStringLiteral("完成单位")));
        s.moveRight(Unit::Cell, 1);
        s.homeKey(Unit::Line);
        s.moveRight(Unit::Character, 1);
        s.typeText(row.text(QStringLiteral("名次")));
        struct Cell
        {
            QString value;
            bool smallFont;
        };
        const QList<Cell> cells{
            {row.text(QStringLiteral("单位性质")), false},
            {row.text(QStringLiteral("联系人")), false},
            {row.text(QStringLiteral("联系电话")), true},
            {row.text(QStringLiteral("传真")), false},
            {row.text(QStringLiteral("电子信箱")), true},
            {ValueForms::pair(row.text(QStringLiteral("通讯地址")), row.text(QStringLiteral("邮政编码"))), false},
            {row.text(QStringLiteral("主要贡献")), true},
        };
        for (const Cell& cell : cells) {
            s.moveRight(Unit::Cell, 2);
            // The size is set on the selection before the value is typed and is not set back
            // afterwards.
            if (cell.smallFont)
                s.font().setSize(10.5);
            s.typeText(cell.value);
        }
        s.moveDown(Unit::Line, 1);
    } catch (const std::exception& e) {
        // The rest of this block stays blank; Page11 goes on with the next unit from where the selection stands.
        m_ctx.dialogs->message(m_ctx.parent, {describeFailure(e).description, QStringLiteral("VELK"),
                                              Dialogs::Icon::None, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Review sheets and the application certificate

std::function<void(const std::function<void()>&)> SectionWriters::reportingRule(const QString& title)
{
    // Unlike Page1's rule, each failure is shown under title and the writer goes on with its next
    // step, so a sheet with several failures shows as many messages.
    return [this, title](const std::function<void()>& step) {
        try {
            step();
        } catch (const std::exception& e) {
            m_ctx.dialogs->critical(m_ctx.parent, describeFailure(e).description, title);
        }
    };
}

void SectionWriters::FillReviewSheet1(WordApplication& objWord, const ExportRecord& row)
{
    const WriterSteps steps(objWord, reportingRule(QStringLiteral("完成人审查表1")));
    // Dates on this sheet take the dotted form; sheet 2 uses compactMonth.
    const auto month = [&](const char* field) { return fieldOf(row, field, ValueForms::dottedMonth); };

    steps.lines(3);
    steps.cells(1);
    steps.type(fieldOf(row, "姓名"));
    steps.cells(2);
    steps.type(fieldOf(row, "职务"));
    steps.cells(2);
    steps.type(fieldOf(row, "职称"));
    steps.cells(2);
    steps.type(fieldOf(row, "所属司室"));
    steps.cells(1);
    steps.lineEnd();
    steps.chars(1);
    steps.type(month("进入时间1"));
    steps.chars(1);
    steps.type(month("进入时间2"));
    steps.cells(2);
    steps.type(fieldOf(row, "项目名称"));
    steps.cells(1);
    // Two characters in before the start month, one more before the end month.
    steps.chars(2);
    steps.type(month("起始时间"));
    steps.chars(1);
    steps.type(month("截止时间"));
    steps.cells(2);
    // The category comes from the project's 申报书 row taken at the start of the run, not from the
    // sheet row.
    steps.type([this] { return m_ctx.exportCategory; });
    steps.lines(2);
    steps.type([&row] {
        const QString contribution = row.text(QStringLiteral("主要贡献"));
        // A contribution that is exactly 本人签字： counts as empty.
        return contribution == QStringLiteral("本人签字：") ? QString() : contribution;
    });
    steps.lines(5);
    steps.type(fieldOf(row, "司室意见"));
    steps.lines(5);
    steps.type(fieldOf(row, "局长意见"));
}

void SectionWriters::FillReviewSheet2(WordApplication& objWord, const ExportRecord& row)
{
    const WriterSteps steps(objWord, reportingRule(QStringLiteral("完成人审查表2")));
    const auto month = [&](const char* field) { return fieldOf(row, field, ValueForms::compactMonth); };

    // Sheet 2 follows sheet 1's walk with no entry months or category, and three lines rather than
    // two before the contribution.
    steps.lines(3);
    steps.cells(1);
    steps.type(fieldOf(row, "姓名"));
    steps.cells(2);
    steps.type(fieldOf(row, "职务"));
    steps.cells(2);
    steps.type(fieldOf(row, "职称"));
    steps.cells(2);
    steps.type(fieldOf(row, "所在单位"));
    steps.cells(1);
    steps.chars(2);
    steps.type(month("起始时间"));
    steps.chars(1);
    steps.type(month("截止时间"));
    steps.cells(2);
    steps.type(fieldOf(row, "项目名称"));
    steps.lines(3);
    steps.type(fieldOf(row, "主要贡献"));
    steps.lines(5);
    steps.type(fieldOf(row, "单位意见"));
}

void SectionWriters::FillAppCertificate(WordApplication& objWord)
{
    // It reads m_ctx.exportRow, so a caller puts the certificate row there first; fields missing
    // from it are shown as MissingFieldError messages under Error.
    const WriterSteps steps(objWord, reportingRule(QStringLiteral("Error")));
    const ExportRecord& row = m_ctx.exportRow;

    steps.lines(2);
    steps.cells(1);
    steps.type(fieldOf(row, "项目名称"));
    steps.lines(1);
    steps.type(fieldOf(row, "推广单位"));
    steps.lines(1);
    steps.type(fieldOf(row, "通讯地址"));
    steps.lines(1);
    steps.type([&row] {
        // Both dates go to certificatePeriod as text; a Null one arrives empty.
        return ValueForms::certificatePeriod(row.text(QStringLiteral("起始时间")),
                                             row.text(QStringLiteral("截止时间")));
    });
    steps.lines(2);
    steps.type(fieldOf(row, "年度"));
    steps.lines(1);
    steps.type(fieldOf(row, "新增产值"));
    steps.lines(1);
    steps.type(fieldOf(row, "新增利税"));
    steps.lines(1);
    steps.type(fieldOf(row, "增收节支总额"));
    steps.lines(3);
    steps.type(fieldOf(row, "推广应用情况"));
}
