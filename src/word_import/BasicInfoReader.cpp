#include "word_import/BlockTexts.h"
#include "word_import/ImportContext.h"
#include "word_import/LabelledTable.h"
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
        const LabelledTable::Below found = findBelow(&headerText);
        // The section's table deleted: only the number is asked for; the walk goes on from the heading, and the
        // closing message says that the basic information was not read.
        if (found == LabelledTable::Below::Nothing) {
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
        } else if (found == LabelledTable::Below::Line) {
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
        if (found == LabelledTable::Below::Line && !LabelledTable::enterBelow(ctx, [](const QString&) { return true; }))
            return;
        cells = LabelledTable::read(ctx, QStringLiteral("一、项目基本情况"), labels(),
                                    found == LabelledTable::Below::Line || bodyFromHere);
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

    // From the selection down to the table, its first cell selected and read into *header, or to a line of its own
    // that holds the header's labels (its paragraph in *header); empty paragraphs and the form's note line are passed
    // over. Nothing before the next heading: the selection goes back to where it was.
    LabelledTable::Below findBelow(QString* header)
    {
        const LabelledTable::Below found = LabelledTable::findBelow(
            ctx, [](const QString&) { return true; }, true,
            [](const QString& line) {
                return line.contains(QStringLiteral("项目编号")) || line.contains(QStringLiteral("成果类别"));
            });
        auto s = ctx.selection();
        if (found == LabelledTable::Below::Table) {
            ctx.step([&] { *header = ctx.cellText(0); });
        } else if (found == LabelledTable::Below::Line) {
            ctx.step([&] {
                // The header written as one text: the whole paragraph, not trimmed.
                s.homeKey(Unit::Line);
                s.moveDown(Unit::Paragraph, 1, Movement::Extend);
                // The paragraph alone: right above a table the extension reaches into the table.
                *header = ctx.copyRaw();
                static const QRegularExpression lineEnd(QStringLiteral("[\r\n\a]"));
                if (const qsizetype end = header->indexOf(lineEnd); end >= 0)
                    header->truncate(end);
                s.moveLeft(Unit::Character, 1); // back to the header's first line, the table searched below it
            });
        }
        return found;
    }

    // The header as a row of three cells, each with its label and value: the first cell read already (category),
    // then the review group and the number, each known by its label, else by its place. A cell that holds a label
    // of the table's body is no header cell (a header row deleted or cut short): true when the selected cell is
    // such a cell, the first that the body's reading takes.
    bool threeCellHeader(const QString& first, QString& number)
    {
        const auto isHeader = [](const QString& t) {
            return t.contains(QStringLiteral("成果类别")) || t.contains(QStringLiteral("评审组")) ||
                   t.contains(QStringLiteral("项目编号")) || labels().of(t) < 0;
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

    // The labels of the table's body, as the template prints them.
    enum Label {
        ProjectName,
        Chinese,
        English,
        Contributors,
        Units,
        Recommender,
        Public,
        Secrecy,
        Level,
        Declared,
        Approved,
        Grassroots,
        Keywords,
        Sources,
        Plan,
        Investment,
        Investor,
        Amount,
        Total,
        Period,
        Start,
        End
    };
    static const LabelledTable::Labels& labels()
    {
        static const LabelledTable::Labels l{
            {u"项目名称", false, 1},
            {u"中文", false, 1},
            {u"英文"},
            {u"主要完成人"},
            {u"主要完成单位"},
            {u"推荐单位", false, 2},
            {u"项目名称可否公布", false, 2},
            {u"密级及保密期限"},
            {u"推荐等级", false, 3},
            {u"申报等级", false, 3},
            {u"审定等级", false, 3},
            {u"基层获奖等级", false, 3},
            {u"主题词"},
            {u"任务来源"},
            {u"计划名称"},
            {u"项目投资", false, 4},
            {u"投资单位", false, 4},
            {u"投资额[（万元）]", false, 4},
            {u"合计"},
            {u"[项目]起止时间", false, 5},
            {u"起始", true, 5},
            {u"截止", true, 5},
        };
        return l;
    }

    // What is stored from cell i is marked in that cell.
    void inCell(int i) { ctx.confineMarks(i >= 0 && i < cells.size() ? cells[i].read : -1); }

    // The cells by their labels: each label's value is the cells after it in its row (LabelledTable::values); the
    // investment block's rows are found by their row labels.
    void readCells()
    {
        const QList<LabelledTable::Value> labelled = LabelledTable::values(cells, labels());
        const auto read = [&](Label label, const QString& name) {
            const LabelledTable::Value& v = labelled[label];
            if (!v.found())
                return false;
            inCell(v.cell);
            value(name, v.text);
            return true;
        };
        read(Chinese, QStringLiteral("中文"));
        read(English, QStringLiteral("英文"));
        read(Contributors, QStringLiteral("主要完成人"));
        read(Units, QStringLiteral("主要完成单位"));
        read(Recommender, QStringLiteral("推荐单位"));
        read(Public, QStringLiteral("项目名称可否公布"));
        read(Secrecy, QStringLiteral("密级及保密期限"));
        // The two spellings of one label are one.
        if (!read(Level, QStringLiteral("推荐等级")))
            read(Declared, QStringLiteral("申报等级"));
        read(Approved, QStringLiteral("审定等级"));
        read(Grassroots, QStringLiteral("基层获奖等级"));
        read(Keywords, QStringLiteral("主题词"));
        read(Sources, QStringLiteral("任务来源"));
        if (!read(Plan, QStringLiteral("计划名称")) && labelled[Sources].found()) {
            // The plan's label after the task sources is not compared: the first cell of the row below theirs, when
            // it is no label of the form, is the plan's label.
            const int row = cells[labelled[Sources].labelCell].row;
            int at = labelled[Sources].labelCell + 1;
            while (at < cells.size() && cells[at].row == row)
                ++at;
            if (at < cells.size() && cells[at].label < 0) {
                inCell(at);
                ctx.consumed(cells[at].text);
                int valueCell = -1;
                for (int j = at + 1; j < cells.size() && cells[j].row == cells[at].row && cells[j].label < 0; ++j)
                    if (valueCell < 0 || BlockTexts::trimLines(cells[valueCell].text).isEmpty())
                        valueCell = j;
                inCell(valueCell);
                value(QStringLiteral("计划名称"), valueCell >= 0 ? cells[valueCell].text : QString());
            }
        }
        if (labelled[Investment].found())
            investment(labelled);
        period(labelled);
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

    // A row number of the investment block as its label cell holds it: 1 to 3, in digits of either width or in
    // Chinese numerals, alone or numbered ("1.", "1、", "(1)", "（一）"); 0 for anything else.
    static int investmentRow(const QString& text)
    {
        QString t = LabelledTable::Labels::folded(text);
        if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')')))
            t = t.mid(1, t.size() - 2);
        while (t.endsWith(QLatin1Char('.')) || t.endsWith(QChar(u'、')))
            t.chop(1);
        int n = 0;
        if (t.size() == 1 && t.front() >= QLatin1Char('1') && t.front() <= QLatin1Char('3'))
            n = t.front().unicode() - '0';
        else
            n = ReadingRules::numeralValue(t);
        return n >= 1 && n <= 3 ? n : 0;
    }

    // The investment block: the rows below the one of "项目投资", each found by its row label (1, 2, 3 however written,
    // in any order), its investor and amount the two cells after the label in its row, each whole. A cell that holds
    // both places (the two merged) gives its first paragraph to the investor; the rest is named. A row deleted leaves
    // its investor empty; a row the form does not have, or a second row of one number, is stored nowhere (the
    // closing message names what it holds). The total below is checked against the amounts read.
    void investment(const QList<LabelledTable::Value>& labelled)
    {
        const int from = labelled[Investment].labelCell;
        const int to = labelled[Period].found() && labelled[Period].labelCell > from ? labelled[Period].labelCell
                                                                                     : int(cells.size());
        bool rows[4] = {false, false, false, false};
        std::optional<double> amounts[4] = {0.0, 0.0, 0.0, 0.0};
        for (int j = from + 1; j < to; ++j) {
            // A row's first cell, no label of the form.
            if (cells[j].row == cells[j - 1].row || cells[j].label >= 0)
                continue;
            const int n = investmentRow(cells[j].text);
            if (n == 0 || rows[n])
                continue;
            rows[n] = true;
            inCell(j);
            ctx.consumed(cells[j].text); // the row's label, however written, is the form's
            QList<int> placed;
            for (int k = j + 1; k < to && cells[k].row == cells[j].row && cells[k].label < 0; ++k)
                placed.append(k);
            const int investor = placed.value(0, -1);
            const int amountCell = placed.value(1, -1);
            QString investorText = investor >= 0 ? cells[investor].text : QString();
            if (investor >= 0 && amountCell < 0)
                investorText = investorText.section(QStringLiteral("\r\n"), 0, 0); // the merged cell's first place
            inCell(investor);
            ctx.step([&] { setHalf(QStringLiteral("投资单位%1").arg(n), investorText); });
            inCell(amountCell);
            ctx.step([&] {
                amounts[n] =
                    amount(QStringLiteral("投资额%1").arg(n), amountCell >= 0 ? cells[amountCell].text : QString());
            });
        }
        // A row taken out of the table: no investment there.
        for (int n = 1; n <= 3; ++n) {
            if (rows[n])
                continue;
            ctx.confineMarks(-1);
            ctx.step([&] { setHalf(QStringLiteral("投资单位%1").arg(n), QString()); });
            ctx.step([&] { amount(QStringLiteral("投资额%1").arg(n), QString()); });
        }
        if (const LabelledTable::Value& total = labelled[Total]; total.found()) {
            inCell(total.cell);
            std::optional<double> sum;
            if (amounts[1] && amounts[2] && amounts[3])
                sum = values::amountTotal({*amounts[1], *amounts[2], *amounts[3]});
            ctx.step([&] { totalCell(total.text, sum); });
        }
    }

    // An amount as every door stores it (values::readAmount): one with more decimals than the field's two of 万元
    // ("123元", "1.234") is stored rounded and named; a text that holds no number, or one beyond the range, is
    // named and leaves the field empty (nothing returned). An empty cell is no investment.
    std::optional<double> amount(const QString& field, const QString& text)
    {
        if (ImportContext::trimBlanks(text).isEmpty()) {
            row.set(field, values::storedSingle(field, 0));
            return 0.0;
        }
        const values::AmountReading amount = ReadingRules::storedAmount(text);
        if (amount.fault == values::AmountFault::OutOfRange) {
            ctx.note(QStringLiteral("%1“%2”%3，未存入")
                         .arg(where(field), ImportContext::trimBlanks(text), values::amountRangeClause()),
                     text);
            row.set(field, QVariant());
            return std::nullopt;
        }
        if (amount.rounded) {
            ctx.note(where(field) + values::amountRoundedNote(ImportContext::trimBlanks(text), *amount.value), text);
            row.set(field, *amount.value);
            return amount.value;
        }
        if (coded(field, text, amount.value)) {
            row.set(field, *amount.value);
            return amount.value;
        }
        row.set(field, QVariant());
        return std::nullopt;
    }

    // The total below the amounts is theirs, not a value of its own: an amount there that is their sum (sum, when
    // every amount was read) is passed over; another amount is named with the sum, and anything else typed into it is
    // named.
    void totalCell(const QString& total, const std::optional<double>& sum)
    {
        const QString typed = ImportContext::trimBlanks(total);
        const std::optional<double> value = ReadingRules::amount(total);
        if (typed.isEmpty() || (value && (!sum || std::abs(*value - *sum) <= 0.01 + 1e-9)))
            ctx.consumed(total);
        else if (value)
            ctx.note(QStringLiteral("项目投资的“合计”“%1”与各项投资额之和%2不符，合计由各项投资额算出，未存入")
                         .arg(typed, values::amountTotalText({*sum})),
                     total);
        else
            ctx.note(QStringLiteral("项目投资的“合计”“%1”不只是金额，合计由各项投资额算出，其中文字未存入").arg(typed),
                     total);
    }

    // The period: the cells after its label, each a label ending in a colon and the date after it; a cell whose label
    // was deleted gives the date in its place (the start first).
    void period(const QList<LabelledTable::Value>& labelled)
    {
        const QString fields[] = {QStringLiteral("起始时间"), QStringLiteral("截止时间")};
        const LabelledTable::Value* parts[] = {&labelled[Start], &labelled[End]};
        const QList<int> placed = labelled[Period].found() ? labelled[Period].cells : QList<int>();
        for (int k = 0; k < 2; ++k) {
            int cell = -1;
            QString text;
            if (parts[k]->found()) {
                cell = parts[k]->cell;
                text = parts[k]->text;
            } else if (k < placed.size()) {
                cell = placed[k];
                text = afterColon(cells[cell].text);
            } else {
                continue;
            }
            inCell(cell);
            ctx.step([&] {
                const QString date = BlockTexts::trimLines(text);
                row.set(fields[k], dateValue(ctx.readDate(date, QStringLiteral("项目的“%1”").arg(fields[k]))));
            });
        }
    }

    ImportContext& ctx;
    ImportRow& row;
    QString code;
    QList<LabelledTable::Cell> cells;
};

} // namespace

void ReadBasicInfo(ImportContext& ctx)
{
    BasicInfoReader(ctx).run();
}
