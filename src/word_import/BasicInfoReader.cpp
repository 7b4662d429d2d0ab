#include "word_import/BlockTexts.h"
#include "word_import/ImportContext.h"
#include "word_import/Readers.h"
#include "word_import/ReadingRules.h"

#include "core/MyGlobal.h"
#include "core/TextRules.h"
#include "db/Database.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/QuotedValue.h"
#include "values/DateText.h"
#include "values/SingleText.h"

#include <QDate>
#include <QRegularExpression>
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

        // The section's table deleted: only the number is asked for; the walk goes on from the heading, and the
        // closing message says that the basic information was not read.
        const auto header = [](const QString& line) {
            return line.contains(QStringLiteral("项目编号")) || line.contains(QStringLiteral("成果类别"));
        };
        if (!tableBelow(
                ctx, [](const QString&) { return true; }, 4, header)) {
            settleNumber(QString());
            ctx.step([&] { ctx.setOwnText(row, QStringLiteral("年度"), ctx.year); });
            row.set(QStringLiteral("项目编号"), ctx.projectNo());
            ctx.note(QStringLiteral("一、项目基本情况：文档中没有基本情况表，其中各项没有读入"));
            return;
        }

        QString headerText;
        ctx.step([&] {
            auto s = ctx.selection();
            s.moveDown(Unit::Line, 1);
            s.homeKey(Unit::Line);
            s.moveDown(Unit::Line, 1);
            s.moveDown(Unit::Paragraph, 1, Movement::Extend);
            headerText = ImportContext::dropParagraphMark(ctx.copyRaw());
        });

        if (const qsizetype p = headerText.indexOf(QStringLiteral("项目编号")); p >= 0) {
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
        } else {
            MyGlobal::CurrentCategory = ImportContext::trimBlanks(afterColon(headerText));
            ctx.consumed(MyGlobal::CurrentCategory);
            takeCodeDigits(MyGlobal::CurrentCategory, code);
            ctx.step([&] { MyGlobal::CurrentReviewGroup = afterColon(ctx.cellRead()); });
            ctx.step([&] { number = ImportContext::trimBlanks(afterColon(ctx.cellRead())); });
        }

        ctx.consumed(number); // stored as the project's number, or replaced by the one the user gives
        // The form's review group has no field of its own: what was typed there is named.
        if (const QString group = ImportContext::trimBlanks(MyGlobal::CurrentReviewGroup); !group.isEmpty())
            ctx.note(QStringLiteral("项目的“评审组”“%1”没有对应的栏目，未存入").arg(group), group);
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

        // The name rows by position: the Chinese name three cells on, the English name one line below it,
        // read from the start of its line.
        ctx.step([&] { setHalf(QStringLiteral("中文名称"), ctx.cellText(3)); });
        ctx.step([&] {
            auto s = ctx.selection();
            s.moveDown(Unit::Line, 1);
            s.homeKey(Unit::Line);
            setHalf(QStringLiteral("英文名称"), ctx.paragraphRead());
        });

        // The investment block is read where the label walk met its label, never from lines outside the table.
        if (labelWalk())
            investmentBlock();
        period();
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

    // True when the walk stopped at the investment block's label.
    bool labelWalk()
    {
        LoopGuard guard(ctx, QStringLiteral("一、项目基本情况"), 80, LoopGuard::AtCap::Stop);
        while (guard.next()) {
            QString label;
            ctx.step([&] { label = BlockTexts::labelText(ctx.cellRead()); });
            if (label == QStringLiteral("项目投资"))
                return true;
            if (label == QStringLiteral("主要完成人") || label == QStringLiteral("主要完成单位") ||
                label == QStringLiteral("推荐单位")) {
                ctx.step([&] { setHalf(label, ctx.cellText()); });
            } else if (label == QStringLiteral("项目名称可否公布")) {
                ctx.step([&] {
                    const QString t = ctx.cellText();
                    const std::optional<bool> open = ReadingRules::yesNo(t);
                    if (coded(label, t, open))
                        row.set(label, *open);
                });
            } else if (label == QStringLiteral("密级及保密期限")) {
                // The export writes the two values into one cell, a blank between them.
                ctx.step([&] {
                    const QString t = ctx.cellText();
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
                    const QString t = ctx.cellText();
                    // An empty cell is the first level, as the editor offers it first; the closing message says so.
                    const std::optional<int> level = t.isEmpty() ? std::optional<int>(1) : ReadingRules::prizeLevel(t);
                    if (coded(QStringLiteral("推荐等级"), t, level))
                        ctx.setOwnText(row, QStringLiteral("推荐等级"), QString::number(*level));
                    if (t.isEmpty())
                        ctx.remark(QStringLiteral("项目的“推荐等级”一栏是空的，存入了“一等”。"));
                });
            } else if (label == QStringLiteral("审定等级")) {
                ctx.step([&] {
                    const QString t = ctx.cellText();
                    const std::optional<int> level = ReadingRules::prizeLevel(t);
                    if (coded(label, t, level))
                        ctx.setOwnText(row, label, QString::number(*level));
                    else if (t.isEmpty())
                        ctx.setOwnText(row, label, QString());
                });
            } else if (label == QStringLiteral("基层获奖等级")) {
                ctx.step([&] {
                    const QString t = ctx.cellText();
                    const std::optional<int> level = ReadingRules::prizeLevel(t);
                    row.set(QStringLiteral("基层奖励等级"), coded(label, t, level) ? QVariant(*level) : QVariant());
                });
            } else if (label == QStringLiteral("主题词")) {
                ctx.step([&] { setHalf(QStringLiteral("主题词"), ctx.cellText()); });
            } else if (label == QStringLiteral("任务来源")) {
                ctx.step([&] {
                    const QString cell = ctx.cellText();
                    const QStringList sources = taskSources(cell);
                    for (int i = 0; i < 3; ++i)
                        if (cell.isEmpty() || i < sources.size())
                            ctx.setText(row, QStringLiteral("任务来源%1").arg(i + 1), sources.value(i));
                    // The codes as written, separators between them: every one stored.
                    static const QRegularExpression separators(QStringLiteral("[,，、 \\t\\r\\n]+"));
                    if (cell.split(separators, Qt::SkipEmptyParts) == sources)
                        ctx.consumed(cell);
                });
                ctx.step([&] { setHalf(QStringLiteral("计划名称"), ctx.cellText(2)); });
            }
        }
        return false;
    }

    void investmentBlock()
    {
        // An amount as typed; a text that holds no number is named and leaves the field empty. An empty cell is
        // no investment.
        const auto amount = [&](const QString& field, const QString& text) {
            if (ImportContext::trimBlanks(text).isEmpty()) {
                row.set(field, values::storedSingle(field, 0));
                return;
            }
            std::optional<double> value = ReadingRules::amount(text);
            // An amount that the field's two decimals of 万元 cannot hold ("123元", "1.234") is named, never
            // rounded away.
            if (value && std::abs(values::storedSingle(field, *value) - *value) > 1e-9)
                value.reset();
            if (coded(field, text, value))
                row.set(field, values::storedSingle(field, *value));
            else
                row.set(field, QVariant());
        };
        ctx.step([&] {
            auto s = ctx.selection();
            s.moveRight(Unit::Cell, 1);
            s.moveDown(Unit::Line, 1);
            setHalf(QStringLiteral("投资单位1"), ctx.lineRead());
        });
        ctx.step([&] { amount(QStringLiteral("投资额1"), ctx.cellRead()); });
        ctx.step([&] {
            ctx.selection().moveDown(Unit::Line, 1);
            amount(QStringLiteral("投资额2"), ctx.lineRead());
        });
        ctx.step([&] {
            ctx.selection().moveLeft(Unit::Cell, 1);
            setHalf(QStringLiteral("投资单位2"), ctx.lineRead());
        });
        ctx.step([&] {
            ctx.selection().moveDown(Unit::Line, 1);
            setHalf(QStringLiteral("投资单位3"), ctx.lineRead());
        });
        ctx.step([&] { amount(QStringLiteral("投资额3"), ctx.cellRead()); });
        // The total below the amounts is theirs, not a value of its own: an amount there is passed over, anything
        // else typed into it is named.
        ctx.step([&] {
            if (BlockTexts::labelText(ctx.cellRead()) != QStringLiteral("合计"))
                return;
            const QString total = ctx.cellText();
            if (ImportContext::trimBlanks(total).isEmpty() || ReadingRules::amount(total))
                ctx.consumed(total);
            else
                ctx.note(QStringLiteral("项目投资的“合计”“%1”不只是金额，合计由各项投资额算出，其中文字未存入")
                             .arg(ImportContext::trimBlanks(total)),
                         total);
        });
    }

    void period()
    {
        LoopGuard guard(ctx, QStringLiteral("项目起止时间"), 20, LoopGuard::AtCap::Stop);
        bool found = false;
        while (!found && guard.next()) {
            ctx.pumpEvents();
            ctx.step([&] { found = ctx.cellRead().contains(QStringLiteral("项目起止时间")); });
        }
        if (!found)
            return;
        for (const QString& field : {QStringLiteral("起始时间"), QStringLiteral("截止时间")})
            ctx.step([&] {
                const QString text = ImportContext::trimBlanks(afterColon(ctx.cellRead()));
                row.set(field, dateValue(ctx.readDate(text, QStringLiteral("项目的“%1”").arg(field))));
            });
    }

    ImportContext& ctx;
    ImportRow& row;
    QString code;
};

} // namespace

void ReadBasicInfo(ImportContext& ctx)
{
    BasicInfoReader(ctx).run();
}
