#include "word_import/ImportContext.h"
#include "word_import/Readers.h"
#include "word_import/ReadingRules.h"

#include "core/MyGlobal.h"
#include "core/TextRules.h"
#include "core/TypedDecimal.h"
#include "db/Database.h"
#include "platform/dialogs/Dialogs.h"

#include <QDate>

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

// A whole number as the level fields hold it: no leading zeros, the empty text for 0.
QString levelText(double value)
{
    const qint64 n = qRound64(value);
    return n == 0 ? QString() : QString::number(n);
}

// A date text as the date fields take it: Null when there is none.
QVariant dateValue(const QString& text)
{
    for (const char* form : {"yyyy-MM-dd", "yyyy-M-d"}) {
        const QDate d = QDate::fromString(text, QString::fromLatin1(form));
        if (d.isValid())
            return d;
    }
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

        QString header;
        ctx.step([&] {
            auto s = ctx.selection();
            s.moveDown(Unit::Line, 1);
            s.homeKey(Unit::Line);
            s.moveDown(Unit::Line, 1);
            s.moveDown(Unit::Paragraph, 1, Movement::Extend);
            header = ImportContext::dropParagraphMark(ctx.copyRaw());
        });

        if (const qsizetype p = header.indexOf(QStringLiteral("项目编号")); p >= 0) {
            // The number ends the line: blanks after it are layout, not part of the number.
            number = ImportContext::trimBlanks(header.mid(p + 5));
            header = ImportContext::trimBlanks(header.left(p));
            if (const qsizetype g = header.indexOf(QStringLiteral("评审组")); g >= 0) {
                MyGlobal::CurrentReviewGroup = header.mid(g + 4);
                header = ImportContext::trimBlanks(header.left(g));
            }
            if (const qsizetype c = header.indexOf(QStringLiteral("成果类别")); c >= 0)
                MyGlobal::CurrentCategory = ImportContext::trimBlanks(header.mid(c + 5));
        } else {
            MyGlobal::CurrentCategory = ImportContext::trimBlanks(afterColon(header));
            takeCodeDigits(MyGlobal::CurrentCategory, code);
            ctx.step([&] { MyGlobal::CurrentReviewGroup = afterColon(ctx.cellRead()); });
            ctx.step([&] { number = ImportContext::trimBlanks(afterColon(ctx.cellRead())); });
        }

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

        ctx.step([&] { ctx.setText(row, QStringLiteral("年度"), ctx.year); });
        ctx.step([&] {
            const int size = ctx.declaredSize(Table, QStringLiteral("成果类别"));
            if (size > 0 && 2 * MyGlobal::CurrentCategory.size() > size)
                MyGlobal::CurrentCategory = MyGlobal::CurrentCategory.left(size);
            ctx.setText(row, QStringLiteral("成果类别"), MyGlobal::CurrentCategory);
        });
        ctx.step([&] { ctx.setText(row, QStringLiteral("类别编号"), code); });
        row.set(QStringLiteral("项目编号"), ctx.projectNo());

        // The name rows by position: the Chinese name three cells on, the English name one line below it,
        // read from the start of its line.
        ctx.step([&] { setHalf(QStringLiteral("中文名称"), ctx.cellRead(3)); });
        ctx.step([&] {
            auto s = ctx.selection();
            s.moveDown(Unit::Line, 1);
            s.homeKey(Unit::Line);
            setHalf(QStringLiteral("英文名称"), ctx.paragraphRead());
        });

        labelWalk();
        investmentBlock();
        period();
    }

private:
    void setHalf(const QString& field, const QString& text)
    {
        ctx.setText(row, field, ctx.halfSize(Table, field, text));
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
            if (const QString why = ImportContext::numberRefusal(number); !why.isEmpty()) {
                ctx.dialogs().inform(
                    ctx.parent(), QStringLiteral("项目编号“%1”不能使用：%2。请另外输入一个项目编号！").arg(number, why),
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

    void labelWalk()
    {
        LoopGuard guard(ctx, QStringLiteral("一、项目基本情况"), 80, LoopGuard::AtCap::Stop);
        while (guard.next()) {
            QString label;
            ctx.step([&] { label = ctx.cellRead(); });
            if (label == QStringLiteral("项目投资"))
                return;
            if (label == QStringLiteral("主要完成人")) {
                ctx.step([&] { setHalf(QStringLiteral("主要完成人"), ctx.cellRead()); });
            } else if (label == QStringLiteral("主要完成单位") || label == QStringLiteral("推荐单位")) {
                ctx.step([&] { ctx.setText(row, label, ctx.cellRead()); });
            } else if (label == QStringLiteral("项目名称可否公布")) {
                ctx.step([&] {
                    const QString t = ctx.cellRead();
                    row.set(label, t.contains(QStringLiteral("可")) && !t.contains(QStringLiteral("不")));
                });
            } else if (label == QStringLiteral("密级及保密期限")) {
                ctx.step([&] { ctx.cellRead(); });
            } else if (label == QStringLiteral("推荐等级") || label == QStringLiteral("申报等级")) {
                ctx.step([&] {
                    double n = textNumber(ctx.cellRead());
                    if (n == 0)
                        n = 1;
                    ctx.setText(row, QStringLiteral("推荐等级"), levelText(n));
                });
            } else if (label == QStringLiteral("审定等级")) {
                ctx.step([&] { ctx.setText(row, label, levelText(textNumber(ctx.cellRead()))); });
            } else if (label == QStringLiteral("基层获奖等级")) {
                ctx.step([&] {
                    const QString t = levelText(textNumber(ctx.cellRead()));
                    row.set(QStringLiteral("基层奖励等级"), t.isEmpty() ? QVariant() : QVariant(t.toInt()));
                });
            } else if (label == QStringLiteral("主题词") || label == QStringLiteral("主 题 词")) {
                ctx.step([&] { ctx.setText(row, QStringLiteral("主题词"), ctx.cellRead()); });
            } else if (label == QStringLiteral("任务来源")) {
                ctx.step([&] {
                    const QString cell = ctx.cellRead();
                    const QStringList sources = taskSources(cell);
                    for (int i = 0; i < 3; ++i)
                        if (cell.isEmpty() || i < sources.size())
                            ctx.setText(row, QStringLiteral("任务来源%1").arg(i + 1), sources.value(i));
                });
                ctx.step([&] { ctx.setText(row, QStringLiteral("计划名称"), ctx.cellRead(2)); });
            }
        }
    }

    void investmentBlock()
    {
        const auto amount = [&](const QString& field, const QString& text) {
            row.set(field, storedSingle(field, textNumber(text)));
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
