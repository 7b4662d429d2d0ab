/*
 * Writes one project's brief at a Selection: a centred 16 pt 宋体 title, then label paragraphs in
 * the caller's font, ending with the reviewers' levels and scores lines. Font and paragraph
 * settings stay on the selection and hold for what is typed after them, so the order of the calls
 * decides which text each setting reaches. Null review values are written as the empty text for
 * the first reviewer and four blanks for the others.
 */
#include "word_export/BriefBlock.h"

#include "platform/docengine/Selection.h"
#include "values/SingleText.h"
#include "word_export/ExportRecord.h"
#include "word_export/ValueForms.h"

#include <QFont>

using docengine::Alignment;
using docengine::Selection;
using docengine::Underline;

namespace {

const QString Blanks4 = QStringLiteral("    ");

// A level or score; Null is the empty text for the first reviewer and four blanks for the others.
QString reviewValue(const ExportRecord& row, const QString& field, bool first, bool number)
{
    if (row.isNull(field))
        return first ? QString() : Blanks4;
    // A score is read as a double and written as storedScoreText gives it (62.2999992370605 as
    // "62.3"). A value that does not convert is written as its text.
    if (number) {
        bool ok = false;
        const double v = row.value(field).toDouble(&ok);
        if (ok)
            return values::storedScoreText(v);
    }
    return row.text(field);
}

// 基层奖励等级 as text, or nothing for 0 (a Null or empty value counts as 0).
QString grassrootsLevel(const ExportRecord& row)
{
    const QString field = QStringLiteral("基层奖励等级");
    if (row.isNull(field) || row.value(field).toDouble() == 0)
        return QString();
    return row.text(field);
}

} // namespace

QString BriefBlock::levelsLine(const ExportRecord& row)
{
    // Levels are written as text, never as numbers. With all four Null the line reads "主审   " + ""
    // + "   " + four blanks + "   " + four blanks + "   副审  " + four blanks.
    return QStringLiteral("主审   ") + reviewValue(row, QStringLiteral("主审等级1"), true, false) +
           QStringLiteral("   ") + reviewValue(row, QStringLiteral("主审等级2"), false, false) + QStringLiteral("   ") +
           reviewValue(row, QStringLiteral("主审等级3"), false, false) + QStringLiteral("   副审  ") +
           reviewValue(row, QStringLiteral("副审等级"), false, false);
}

QString BriefBlock::scoresLine(const ExportRecord& row)
{
    // The blank runs before the four scores are 12, 5, 5 and 11 wide, whatever the scores'
    // lengths.
    return QString(12, QLatin1Char(' ')) + reviewValue(row, QStringLiteral("主审评分1"), true, true) +
           QString(5, QLatin1Char(' ')) + reviewValue(row, QStringLiteral("主审评分2"), false, true) +
           QString(5, QLatin1Char(' ')) + reviewValue(row, QStringLiteral("主审评分3"), false, true) +
           QString(11, QLatin1Char(' ')) + reviewValue(row, QStringLiteral("副审评分"), false, true);
}

void BriefBlock::write(Selection& sel, const ExportRecord& row, const QFont& font)
{
    auto text = [&](const char* field) { return row.text(QString::fromUtf8(field)); };
    // A label paragraph: the bold label and its value; a label alone: the bold label, its paragraph break,
    // and the bold switched off after it.
    auto label = [&](const char* name, const QString& value) {
        // Bold goes on for the label and off again before the value, so the value is typed without
        // bold.
        sel.font().toggleBold();
        sel.typeText(QString::fromUtf8(name));
        sel.font().toggleBold();
        sel.typeText(value);
        sel.typeParagraph();
    };
    auto labelAlone = [&](const char* name) {
        sel.font().toggleBold();
        sel.typeText(QString::fromUtf8(name));
        // The break comes before bold is switched off, so the value paragraph typed next starts
        // without bold.
        sel.typeParagraph();
        sel.font().toggleBold();
    };
    auto value = [&](const QString& v) {
        sel.typeText(v);
        sel.typeParagraph();
    };

    // The title's paragraph begins after a break, and the alignment and font set next reach the
    // title typed after them.
    sel.typeParagraph();
    sel.paragraphFormat().setAlignment(Alignment::Center);
    sel.font().setName(QStringLiteral("宋体"));
    sel.font().setSize(16);
    value(text("中文名称"));

    sel.paragraphFormat().setAlignment(Alignment::Justify);
    sel.font().setName(font.family());
    // A font with no point size (pointSizeF of -1 when it was sized in pixels) gets 10 pt.
    sel.font().setSize(font.pointSizeF() > 0 ? font.pointSizeF() : 10);
    sel.font().setItalic(font.italic());
    sel.font().setUnderline(font.underline() ? Underline::Single : Underline::None);

    label("项目编号：", text("项目编号"));
    label("主要完成人：", text("主要完成人"));
    label("主要完成单位：", text("主要完成单位"));
    label("任务来源：",
          text("任务来源1") + QLatin1Char(' ') + text("任务来源2") + QLatin1Char(' ') + text("任务来源3"));
    // Start and end are each written through ValueForms::dottedMonth and joined by " - ".
    label("项目起止时间：", ValueForms::dottedMonth(text("起始时间")) + QStringLiteral(" - ") +
                                ValueForms::dottedMonth(text("截止时间")));
    label("推荐单位：", text("推荐单位"));
    label("基层奖励等级：", grassrootsLevel(row));
    label("推荐等级：", text("推荐等级"));
    labelAlone("项目简介：");
    value(text("项目简介"));
    labelAlone("附件资料目录：");
    value(text("资料目录"));
    label("项目编号：", text("项目编号"));
    labelAlone("专家评审意见：");
    value(text("专家评审意见"));
    label("专家推荐等级：", levelsLine(row));
    label("专家评分：", scoresLine(row));
}
