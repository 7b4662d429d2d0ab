#include "word_import/BlockTexts.h"
#include "word_import/ImportContext.h"
#include "word_import/Readers.h"
#include "word_import/ReadingRules.h"

#include "core/MyGlobal.h"
#include "core/TextRules.h"
#include "db/Database.h"
#include "platform/dialogs/Dialogs.h"
#include "values/DateText.h"
#include "values/QuotedText.h"
#include "values/SingleText.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <optional>

using docengine::Movement;
using docengine::Unit;

namespace {

using ReadingRules::afterColon;
using ReadingRules::taskSources;

const QString Table = QStringLiteral("申报书");

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Moves up to two leading digits of category onto code.
void takeCodeDigits(QString& category, QString& code)
{
    for (int i = 0; i < 2 && !category.isEmpty() && isDigit(category.front()); ++i) {
        code += category.front();
        category.remove(0, 1);
    }
}

// A date text as the date fields take it: Null when there is none.
QVariant dateValue(const QString& text)
{
    if (const auto date = values::readDate(text))
        return *date;
    return {};
}

// Section 一: the header (category, review group, project number) and the basic-information table. The table is
// found below the heading wherever empty paragraphs stand; its cells are read in reading order, every one whole
// (all its lines and paragraphs), and each value is the cell after its label, never itself taken for a label. The
// investment rows are found by their label cells (1, 2, 3, 合计), so that a row deleted or added changes that row
// only. The walk goes on from the last cell read, the period's end.
class BasicInfoReader
{
public:
    explicit BasicInfoReader(ImportContext& ctx) : ctx(ctx), row(ctx.projectRow()) {}

    void run()
    {
        code.clear();
        MyGlobal::CurrentReviewGroup.clear();
        // The category comes from this document only, never from a project opened before the import.
        MyGlobal::CurrentCategory.clear();
        QString number;

        // The header: the table's first row, or a line of its own above the table that holds the header's labels
        // (a form filled in by hand). Empty paragraphs above it change nothing.
        QString headerText;
        const Found found = findBelow(true, &headerText);
        // The section's table deleted: only the number is asked for; the walk goes on from the heading, and the
        // closing message says that the basic information was not read.
        if (found == Found::Nothing) {
            settleNumber(QString());
            ctx.step([&] { ctx.setOwnText(row, QStringLiteral("年度"), ctx.year); });
            row.set(QStringLiteral("项目编号"), ctx.projectNo());
            ctx.note(QStringLiteral("一、项目基本情况：文档中没有基本情况表，其中各项没有读入"));
            return;
        }

        bool bodyFromHere = false; // the selected cell is the body's first, not a header cell
        if (headerText.contains(QStringLiteral("项目编号"))) {
            const qsizetype p = headerText.indexOf(QStringLiteral("项目编号"));
            // The number ends the line: blanks after it are layout, not part of the number.
            number = ImportContext::trimBlanks(headerText.mid(p + 5));
            headerText = ImportContext::trimBlanks(headerText.left(p));
            if (const qsizetype g = headerText.indexOf(QStringLiteral("评审组")); g >= 0) {
                MyGlobal::CurrentReviewGroup = headerText.mid(g + 4);
                headerText = ImportContext::trimBlanks(headerText.left(g));
            }
            if (const qsizetype c = headerText.indexOf(QStringLiteral("成果类别")); c >= 0)
                MyGlobal::CurrentCategory = ImportContext::trimBlanks(headerText.mid(c + 5));
            ctx.consumed(MyGlobal::CurrentCategory); // stored as its code and its name
            ctx.consumed(number);                    // stored as the project's number, or replaced by the user's
        } else if (found == Found::HeaderLine) {
            // A line of its own with the category alone.
            MyGlobal::CurrentCategory = ImportContext::trimBlanks(afterColon(headerText));
            ctx.consumed(MyGlobal::CurrentCategory);
            takeCodeDigits(MyGlobal::CurrentCategory, code);
        } else {
            bodyFromHere = threeCellHeader(headerText, number);
        }

        // The form's review group has no field of its own: what was typed there is named.
        if (const QString group = ImportContext::trimBlanks(MyGlobal::CurrentReviewGroup); !group.isEmpty())
            ctx.note(QStringLiteral("项目的“评审组”“%1”没有对应的栏目，未存入").arg(group), group);
        ctx.confineMarks(-1);
        settleNumber(number); // throws ImportAbandoned when the user cancels

        if (!MyGlobal::CurrentCategory.isEmpty()) {
            if (isDigit(MyGlobal::CurrentCategory.front())) {
                takeCodeDigits(MyGlobal::CurrentCategory, code);
            } else {
                ctx.step([&] {
                    const QVariant c = ctx.db().scalar(
                        QStringLiteral("SELECT \"类别编号\" FROM \"成果类别\" WHERE \"成果类别\" = ? ORDER BY rowid"),
                        {MyGlobal::CurrentCategory});
                    code = c.isNull() ? QString() : c.toString();
                });
            }
        }

        ctx.step([&] { ctx.setOwnText(row, QStringLiteral("年度"), ctx.year); });
        ctx.step([&] {
            ctx.setText(row, QStringLiteral("成果类别"), MyGlobal::CurrentCategory, where(QStringLiteral("成果类别")));
            MyGlobal::CurrentCategory = row.text(QStringLiteral("成果类别"));
        });
        ctx.step([&] { ctx.setOwnText(row, QStringLiteral("类别编号"), code); });
        row.set(QStringLiteral("项目编号"), ctx.projectNo());

        // The rest of the table, every cell whole, each value found by its label; the walk goes on from the last
        // cell read (the period's end, where the table holds it).
        if (found == Found::HeaderLine) {
            if (findBelow(false, nullptr) == Found::Nothing)
                return;
            gatherCells(true);
        } else {
            gatherCells(bodyFromHere);
        }
        readCells();
        ctx.confineMarks(-1);
    }

private:
    static QString where(const QString& field) { return QStringLiteral("项目的“%1”").arg(field); }

    void setHalf(const QString& field, const QString& text) { ctx.setText(row, field, text, where(field)); }

    // A coded value read from the words typed: stored, and the text accounted for; a text that gives no value
    // leaves the field as it is and is named.
    template <typename T> bool coded(const QString& field, const QString& text, const std::optional<T>& value)
    {
        if (value) {
            ctx.consumed(text);
            return true;
        }
        if (!ImportContext::trimBlanks(text).isEmpty())
            ctx.note(QStringLiteral("%1“%2”无法识别，未存入").arg(where(field), ImportContext::trimBlanks(text)), text);
        return false;
    }

    // The number from the document, or from the user when it is missing, unusable or already taken.
    void settleNumber(QString number)
    {
        const QString prompt2 = QStringLiteral("(项目编号由不多于9位字符组成)");
        if (number.isEmpty()) {
            ctx.dialogs().message(ctx.parent(), {QStringLiteral("你未填写项目编号，请按‘确定’按钮后输入项目编号！"),
                                                 QStringLiteral("Word—>数据库：基本情况表"), Dialogs::Icon::Warning,
                                                 Dialogs::Buttons::Ok, Dialogs::Button::Ok});
            number = ask(QStringLiteral("你未填写项目编号，请输入项目编号！\n") + prompt2, QString());
        }
        for (int round = 0;; ++round) {
            if (round == 20) {
                ctx.abandon(QStringLiteral("没有得到可用的项目编号，转换已取消。"));
                throw ImportAbandoned();
            }
            if (const QString why = ctx.numberRefused(number); !why.isEmpty()) {
                ctx.dialogs().inform(
                    ctx.parent(),
                    QStringLiteral("项目编号“%1”不能使用：%2。请另外输入一个项目编号！").arg(quotedValue(number), why),
                    QStringLiteral("文件转换：Word文档—>数据库"));
                number = ask(QStringLiteral("请输入项目编号！\n") + prompt2, number);
                continue;
            }
            bool taken = false;
            ctx.step([&] {
                taken = ctx.db().exists(QStringLiteral("SELECT 1 FROM \"申报书\" WHERE \"项目编号\" = ?"), {number});
            });
            if (!taken)
                break;
            ctx.dialogs().inform(ctx.parent(),
                                 QStringLiteral("项目编号为‘") + number +
                                     QStringLiteral("’的记录已经存在，请另外输入一个项目编号！"),
                                 QStringLiteral("文件转换：Word文档—>数据库"));
            number = ask(QStringLiteral("请输入项目编号！\n") + prompt2, number);
        }
        ctx.setProjectNo(number);
        ctx.idCheckPending = false;
    }

    // The number prompt, shown again until the answer has 1 to 9 characters; Cancel abandons the import.
    QString ask(const QString& prompt, const QString& defaultText)
    {
        // The box comes back for an answer of the wrong length, but not without end.
        for (int attempt = 0; attempt < 20; ++attempt) {
            const std::optional<QString> answer =
                ctx.dialogs().input(ctx.parent(), prompt, QStringLiteral("输入项目编号"), defaultText);
            if (!answer) {
                ctx.abandon(QStringLiteral("没有输入项目编号，转换已取消。"));
                throw ImportAbandoned();
            }
            if (!answer->isEmpty() && answer->size() <= 9)
                return *answer;
        }
        ctx.abandon(QStringLiteral("没有得到可用的项目编号，转换已取消。"));
        throw ImportAbandoned();
    }

    enum class Found { Nothing, Table, HeaderLine };

    // From the selection down to the table, its first cell selected (and read into *header when header is given),
    // or, with headerLine, to a line of its own that holds the header's labels (its paragraph in *header); empty
    // paragraphs and the form's note line are passed over. Nothing before the next heading: the selection goes back
    // to where it was.
    Found findBelow(bool headerLine, QString* header)
    {
        auto s = ctx.selection();
        Found found = Found::Nothing;
        ctx.step([&] {
            s.endKey(Unit::Line);
            int moved = 0;
            for (int i = 0; i < SearchLines && found == Found::Nothing; ++i) {
                if (s.moveDown(Unit::Line, 1) == 0)
                    break;
                ++moved;
                ctx.selectLine();
                const QString line = s.text();
                if (s.inTable()) {
                    selectFirstCell();
                    if (header)
                        *header = ctx.cellText(0);
                    found = Found::Table;
                } else if (isWalkHeading(line)) {
                    break;
                } else if (headerLine &&
                           (line.contains(QStringLiteral("项目编号")) || line.contains(QStringLiteral("成果类别")))) {
                    // The header written as one text: the whole paragraph, not trimmed.
                    s.homeKey(Unit::Line);
                    s.moveDown(Unit::Paragraph, 1, Movement::Extend);
                    // The paragraph alone: right above a table the extension reaches into the table.
                    *header = ctx.copyRaw();
                    static const QRegularExpression lineEnd(QStringLiteral("[\r\n\a]"));
                    if (const qsizetype end = header->indexOf(lineEnd); end >= 0)
                        header->truncate(end);
                    s.moveLeft(Unit::Character, 1); // back to the header's first line, the table searched below it
                    found = Found::HeaderLine;
                }
            }
            if (found == Found::Nothing) {
                if (moved > 0)
                    s.moveUp(Unit::Line, moved);
                s.endKey(Unit::Line);
            }
        });
        return found;
    }

    void selectFirstCell()
    {
        auto s = ctx.selection();
        s.tables(1).select();
        s.moveLeft(Unit::Character, 1);
        if (s.moveRight(Unit::Cell, 1) > 0)
            s.moveLeft(Unit::Cell, 1);
    }

    // The header as a row of three cells, each with its label and value: the first cell read already (category),
    // then the review group and the number, each known by its label, else by its place. A cell that holds a label
    // of the table's body is no header cell (a header row deleted or cut short): true when the selected cell is
    // such a cell, the first that the body's reading takes.
    bool threeCellHeader(const QString& first, QString& number)
    {
        const auto isHeader = [](const QString& t) {
            return t.contains(QStringLiteral("成果类别")) || t.contains(QStringLiteral("评审组")) ||
                   t.contains(QStringLiteral("项目编号")) || !formLabel(BlockTexts::labelText(t));
        };
        if (!isHeader(first))
            return true;
        QStringList texts{first};
        QList<int> reads{ctx.readCount() - 1};
        auto s = ctx.selection();
        for (int k = 1; k < 3; ++k) {
            int moved = 0;
            QString t;
            const int read = ctx.readCount();
            ctx.step([&] {
                moved = s.moveRight(Unit::Cell, 1);
                if (moved > 0)
                    t = ctx.cellText(0);
            });
            if (moved == 0)
                break;
            if (!isHeader(t)) {
                ctx.step([&] { s.moveLeft(Unit::Cell, 1); });
                break;
            }
            texts.append(t);
            reads.append(read);
        }
        int category = -1, group = -1, numberAt = -1;
        for (int k = 0; k < texts.size(); ++k) {
            if (texts[k].contains(QStringLiteral("项目编号")))
                numberAt = k;
            else if (texts[k].contains(QStringLiteral("评审组")))
                group = k;
            else if (texts[k].contains(QStringLiteral("成果类别")))
                category = k;
        }
        const auto unlabelled = [&](int k) { return k < texts.size() && k != numberAt && k != group && k != category; };
        if (category < 0 && unlabelled(0))
            category = 0;
        if (group < 0 && unlabelled(1))
            group = 1;
        if (numberAt < 0 && unlabelled(2))
            numberAt = 2;
        if (category >= 0) {
            ctx.confineMarks(reads[category]);
            MyGlobal::CurrentCategory = ImportContext::trimBlanks(afterColon(texts[category]));
            ctx.consumed(MyGlobal::CurrentCategory); // stored as its code and its name
            takeCodeDigits(MyGlobal::CurrentCategory, code);
        }
        if (group >= 0) {
            ctx.confineMarks(reads[group]);
            MyGlobal::CurrentReviewGroup = afterColon(texts[group]);
        }
        if (numberAt >= 0) {
            ctx.confineMarks(reads[numberAt]);
            number = ImportContext::trimBlanks(afterColon(texts[numberAt]));
            ctx.consumed(number); // stored as the project's number, or replaced by the one the user gives
        }
        // The group is named in its own cell.
        ctx.confineMarks(group >= 0 ? reads[group] : -1);
        return false;
    }

    // One cell of the table as read: its whole text, its label form and the read that holds it, in which what is
    // stored from it is marked.
    struct Cell
    {
        QString text;
        QString label;
        int read = -1;
    };

    // The table's cells in reading order after the one selected (with it, when withCurrent), every one whole, up
    // to the period's end cell or the table's end; a table split by an empty paragraph is one.
    void gatherCells(bool withCurrent)
    {
        auto s = ctx.selection();
        int period = -1;
        // The selected cell read whole; false once the period's end cell is read.
        const auto take = [&] {
            if (cells.size() % 16 == 0)
                ctx.pumpEvents(); // the window painted now and then, not at every cell
            Cell cell;
            cell.read = ctx.readCount();
            ctx.step([&] { cell.text = ctx.cellText(0); });
            cell.label = BlockTexts::labelText(cell.text);
            cells.append(cell);
            if (period < 0 && cell.label.contains(QStringLiteral("项目起止时间")))
                period = int(cells.size()) - 1;
            return period < 0 || cells.size() < period + 3;
        };
        if (withCurrent && !take())
            return;
        LoopGuard guard(ctx, QStringLiteral("一、项目基本情况"));
        bool joined = false;
        while (guard.next()) {
            int moved = 0;
            ctx.step([&] { moved = s.moveRight(Unit::Cell, 1); });
            if (moved == 0 && !joined && intoSplitTable(ctx)) {
                joined = true; // the second part's first cell is selected
                moved = 1;
            }
            if (moved == 0 || !take())
                break;
        }
    }

    QString text(qsizetype i) const { return i < cells.size() ? cells[i].text : QString(); }
    // What is stored from cell i is marked in that cell.
    void inCell(qsizetype i) { ctx.confineMarks(i < cells.size() ? cells[i].read : -1); }

    static bool valueLabel(const QString& label)
    {
        static const QSet<QString> labels{
            QStringLiteral("中文"),           QStringLiteral("英文"),         QStringLiteral("主要完成人"),
            QStringLiteral("主要完成单位"),   QStringLiteral("推荐单位"),     QStringLiteral("项目名称可否公布"),
            QStringLiteral("密级及保密期限"), QStringLiteral("推荐等级"),     QStringLiteral("申报等级"),
            QStringLiteral("审定等级"),       QStringLiteral("基层获奖等级"), QStringLiteral("主题词"),
            QStringLiteral("任务来源"),       QStringLiteral("计划名称"),
        };
        return labels.contains(label);
    }

    static bool formLabel(const QString& label)
    {
        return valueLabel(label) || label == QStringLiteral("项目名称") || label == QStringLiteral("项目投资") ||
               label.contains(QStringLiteral("项目起止时间"));
    }

    // The cells by their labels: a label met the first time gives the value of the cell after it, which is never
    // taken for a label itself; any other cell is passed over.
    void readCells()
    {
        QSet<QString> met;
        qsizetype i = 0;
        while (i < cells.size()) {
            const QString label = cells[i].label;
            if (label.contains(QStringLiteral("项目起止时间"))) {
                period(i);
                return;
            }
            if (label == QStringLiteral("项目投资") && !met.contains(label)) {
                met.insert(label);
                i = investment(i + 1);
                continue;
            }
            // The two spellings of one label are one.
            const QString key = label == QStringLiteral("申报等级") ? QStringLiteral("推荐等级") : label;
            if (!valueLabel(label) || met.contains(key) || i + 1 >= cells.size()) {
                ++i;
                continue;
            }
            met.insert(key);
            inCell(i + 1);
            value(label, text(i + 1));
            i += 2;
            // The plan's label after the task sources is not compared: a cell that is no label of the form there
            // is the plan's label.
            if (label == QStringLiteral("任务来源") && !met.contains(QStringLiteral("计划名称")) &&
                i + 1 < cells.size() && !formLabel(cells[i].label)) {
                met.insert(QStringLiteral("计划名称"));
                inCell(i + 1);
                value(QStringLiteral("计划名称"), text(i + 1));
                i += 2;
            }
        }
    }

    // The value of one label, its cell whole.
    void value(const QString& label, const QString& t)
    {
        if (label == QStringLiteral("中文")) {
            ctx.step([&] { setHalf(QStringLiteral("中文名称"), t); });
        } else if (label == QStringLiteral("英文")) {
            ctx.step([&] { setHalf(QStringLiteral("英文名称"), t); });
        } else if (label == QStringLiteral("主要完成人") || label == QStringLiteral("主要完成单位") ||
                   label == QStringLiteral("推荐单位") || label == QStringLiteral("主题词") ||
                   label == QStringLiteral("计划名称")) {
            ctx.step([&] { setHalf(label, t); });
        } else if (label == QStringLiteral("项目名称可否公布")) {
            ctx.step([&] {
                const std::optional<bool> open = ReadingRules::yesNo(t);
                if (coded(label, t, open))
                    row.set(label, *open);
            });
        } else if (label == QStringLiteral("密级及保密期限")) {
            // The export writes the two values into one cell, a blank between them.
            ctx.step([&] {
                if (t.isEmpty())
                    return;
                const BlockTexts::Split parts = BlockTexts::splitDuty(t);
                setHalf(QStringLiteral("密级"), parts.first);
                if (parts.second)
                    setHalf(QStringLiteral("保密期限"), *parts.second);
                ctx.consumed(t);
            });
        } else if (label == QStringLiteral("推荐等级") || label == QStringLiteral("申报等级")) {
            ctx.step([&] {
                // An empty cell is the first level, as the editor offers it first; the closing message says so.
                const std::optional<int> level = t.isEmpty() ? std::optional<int>(1) : ReadingRules::prizeLevel(t);
                if (coded(QStringLiteral("推荐等级"), t, level))
                    ctx.setOwnText(row, QStringLiteral("推荐等级"), QString::number(*level));
                if (t.isEmpty())
                    ctx.remark(QStringLiteral("项目的“推荐等级”一栏是空的，存入了“一等”。"));
            });
        } else if (label == QStringLiteral("审定等级")) {
            ctx.step([&] {
                const std::optional<int> level = ReadingRules::prizeLevel(t);
                if (coded(label, t, level))
                    ctx.setOwnText(row, label, QString::number(*level));
                else if (t.isEmpty())
                    ctx.setOwnText(row, label, QString());
            });
        } else if (label == QStringLiteral("基层获奖等级")) {
            ctx.step([&] {
                const std::optional<int> level = ReadingRules::prizeLevel(t);
                row.set(QStringLiteral("基层奖励等级"), coded(label, t, level) ? QVariant(*level) : QVariant());
            });
        } else if (label == QStringLiteral("任务来源")) {
            ctx.step([&] {
                const QStringList sources = taskSources(t);
                for (int k = 0; k < 3; ++k)
                    if (t.isEmpty() || k < sources.size())
                        ctx.setText(row, QStringLiteral("任务来源%1").arg(k + 1), sources.value(k));
                // The codes as written, separators between them: every one stored.
                static const QRegularExpression separators(QStringLiteral("[,，、 \\t\\r\\n]+"));
                if (t.split(separators, Qt::SkipEmptyParts) == sources)
                    ctx.consumed(t);
            });
        }
    }

    // A row number of the investment block as its label cell holds it: 1 to 3, in digits of either width.
    static int investmentRow(const QString& label)
    {
        const QString t = ReadingRules::asciiWidth(label);
        return t.size() == 1 && t.front() >= QLatin1Char('1') && t.front() <= QLatin1Char('3')
                   ? t.front().unicode() - '0'
                   : 0;
    }

    // The investment block from the cell after "项目投资": the column labels, then rows found by their label cells
    // (1, 2, 3, 合计), each investor and amount its own cell whole. A row deleted leaves its investor empty, a row
    // the form does not have is stored nowhere (the closing message names what it holds). The index of the cell
    // that ends the block (the period's label) is returned.
    qsizetype investment(qsizetype j)
    {
        while (j < cells.size() &&
               (cells[j].label == QStringLiteral("投资单位") || cells[j].label.startsWith(QStringLiteral("投资额"))))
            ++j;
        bool rows[4] = {false, false, false, false};
        bool total = false;
        while (j < cells.size() && !cells[j].label.contains(QStringLiteral("项目起止时间"))) {
            const int n = investmentRow(cells[j].label);
            if (n > 0 && !rows[n]) {
                rows[n] = true;
                inCell(j + 1);
                ctx.step([&] { setHalf(QStringLiteral("投资单位%1").arg(n), text(j + 1)); });
                inCell(j + 2);
                ctx.step([&] { amount(QStringLiteral("投资额%1").arg(n), text(j + 2)); });
                j += 3;
            } else if (cells[j].label == QStringLiteral("合计") && !total) {
                total = true;
                inCell(j + 1);
                ctx.step([&] { totalCell(text(j + 1)); });
                j += 2;
            } else {
                ++j;
            }
        }
        // A row taken out of the table: no investment there.
        for (int n = 1; n <= 3; ++n) {
            if (rows[n])
                continue;
            ctx.step([&] { setHalf(QStringLiteral("投资单位%1").arg(n), QString()); });
            ctx.step([&] { amount(QStringLiteral("投资额%1").arg(n), QString()); });
        }
        return j;
    }

    // An amount as every door stores it (values::readAmount): one with more decimals than the field's two of 万元
    // ("123元", "1.234") is stored rounded and named; a text that holds no number, or one beyond the range, is
    // named and leaves the field empty. An empty cell is no investment.
    void amount(const QString& field, const QString& text)
    {
        if (ImportContext::trimBlanks(text).isEmpty()) {
            row.set(field, values::storedSingle(field, 0));
            return;
        }
        const values::AmountReading amount = ReadingRules::storedAmount(text);
        if (amount.fault == values::AmountFault::OutOfRange) {
            ctx.note(QStringLiteral("%1“%2”%3，未存入")
                         .arg(where(field), ImportContext::trimBlanks(text), values::amountRangeClause()),
                     text);
            row.set(field, QVariant());
        } else if (amount.rounded) {
            ctx.note(where(field) + values::amountRoundedNote(ImportContext::trimBlanks(text), *amount.value), text);
            row.set(field, *amount.value);
        } else if (coded(field, text, amount.value)) {
            row.set(field, *amount.value);
        } else {
            row.set(field, QVariant());
        }
    }

    // The total below the amounts is theirs, not a value of its own: an amount there is passed over, anything else
    // typed into it is named.
    void totalCell(const QString& total)
    {
        if (ImportContext::trimBlanks(total).isEmpty() || ReadingRules::amount(total))
            ctx.consumed(total);
        else
            ctx.note(QStringLiteral("项目投资的“合计”“%1”不只是金额，合计由各项投资额算出，其中文字未存入")
                         .arg(ImportContext::trimBlanks(total)),
                     total);
    }

    // The period: the two cells after its label, each a label ending in a colon and the date after it.
    void period(qsizetype at)
    {
        const QString fields[] = {QStringLiteral("起始时间"), QStringLiteral("截止时间")};
        for (int k = 0; k < 2; ++k) {
            if (at + 1 + k >= cells.size())
                return;
            inCell(at + 1 + k);
            ctx.step([&] {
                const QString date = BlockTexts::trimLines(afterColon(text(at + 1 + k)));
                row.set(fields[k], dateValue(ctx.readDate(date, QStringLiteral("项目的“%1”").arg(fields[k]))));
            });
        }
    }

    // The lines looked through for the table below the heading (the form's note line and the empty paragraphs a
    // person adds), never past the next heading.
    static constexpr int SearchLines = 40;

    ImportContext& ctx;
    ImportRow& row;
    QString code;
    QList<Cell> cells;
};

} // namespace

void ReadBasicInfo(ImportContext& ctx)
{
    BasicInfoReader(ctx).run();
}
