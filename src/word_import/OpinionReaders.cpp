#include "word_import/BlockTexts.h"
#include "word_import/ImportContext.h"
#include "word_import/Readers.h"

using namespace docengine;

namespace {

const QChar CellMark(7);

// The selection's own text of the line that holds the insertion point (HomeKey, EndKey extend).
QString lineOfText(ImportContext& ctx)
{
    QString line;
    ctx.step([&] {
        ctx.selectLine();
        line = ctx.selection().text();
    });
    return line;
}

bool isListHeading(const QString& line)
{
    const QString t = ImportContext::trimBlanks(line);
    return t.contains(QStringLiteral("附件资料目录")) || t == QStringLiteral("六、资料目录");
}

} // namespace

// Section 九: the opinion lines from two lines below the heading, gathered paragraph by paragraph, up to the seal
// line, the limit hint or the heading of section 十. Text typed on the seal line before the seal mark belongs to
// the opinion.
void ReadRecommendOpinion(ImportContext& ctx)
{
    static const QString Seal = QStringLiteral("推荐单位公章");
    Selection s = ctx.selection();
    ctx.step([&] { s.moveDown(Unit::Line, 1); });
    ctx.step([&] { s.homeKey(Unit::Line); });

    BlockTexts::GatheredText opinion;
    QString line;
    LoopGuard guard(ctx, QStringLiteral("九、推荐单位意见"), 200);
    while (guard.next()) {
        int moved = 1;
        ctx.step([&] { moved = s.moveDown(Unit::Line, 1); });
        if (moved == 0) {
            // The document ended before the seal line: what was gathered is the opinion.
            line.clear();
            ctx.reportBound(QStringLiteral("九、推荐单位意见"));
            break;
        }
        TextLine read;
        ctx.step([&] { read = readTextLine(ctx); });
        line = read.text;
        if (line.contains(Seal)) {
            QString typed = BlockTexts::trimBlanks(BlockTexts::before(line, Seal));
            if (typed.endsWith(QStringLiteral("（")) || typed.endsWith(QLatin1Char('(')))
                typed.chop(1);
            opinion.addLine(typed, true);
            break;
        }
        if (line.contains(QStringLiteral("不超过600个汉字")) || line.contains(QStringLiteral("附件资料目录")))
            break;
        opinion.addLine(line, read.endsParagraph);
    }
    if (line.contains(QStringLiteral("附件资料目录")))
        ctx.step([&] { s.moveUp(Unit::Line, 1); });

    QString text = opinion.text();
    text.replace(CellMark, QLatin1Char(' '));
    ctx.step([&] { s.endKey(Unit::Line); });
    // Blanks and empty lines go at both ends: an empty section stores the empty text.
    ctx.projectRow().set(QStringLiteral("推荐意见"), BlockTexts::trimLines(text));

    // Two lines on, but never past the heading of section 十: the walk reads the line below where this stops.
    for (int i = 0; i < 2; ++i) {
        int moved = 0;
        ctx.step([&] { moved = s.moveDown(Unit::Line, 1); });
        if (moved == 0)
            break;
        if (isListHeading(lineOfText(ctx))) {
            ctx.step([&] { s.moveUp(Unit::Line, 1); });
            break;
        }
    }
}

// Section 十: the list lines from two lines below the heading, gathered paragraph by paragraph, up to the line of
// "十一、附件" or of the heading of section 七 or 八 (older numbering), or to the end of the document.
void ReadMaterialList(ImportContext& ctx)
{
    Selection s = ctx.selection();
    ctx.step([&] { s.moveDown(Unit::Line, 2); });

    const auto isStop = [](const QString& line) {
        return line.contains(QStringLiteral("十一、附件")) || line.contains(QStringLiteral("主要完成单位情况表")) ||
               line.contains(QStringLiteral("主要完成人情况表"));
    };
    BlockTexts::GatheredText list;
    bool stopped = false;
    LoopGuard guard(ctx, QStringLiteral("十、附件资料目录"), 2000);
    while (guard.next()) {
        TextLine line;
        ctx.step([&] { line = readTextLine(ctx); });
        if (isStop(line.text)) {
            stopped = true;
            break;
        }
        list.addLine(line.text, line.endsParagraph);
        int moved = 1;
        ctx.step([&] { moved = s.moveDown(Unit::Line, 1); });
        if (moved == 0)
            break; // the end of the document ends the list
    }
    if (stopped)
        ctx.step([&] { s.moveUp(Unit::Line, 1); });
    ctx.step([&] { s.endKey(Unit::Line); });

    QString text = list.text();
    const qsizetype mark = text.indexOf(CellMark);
    if (mark >= 0)
        text[mark] = QLatin1Char(' ');
    ctx.projectRow().set(QStringLiteral("资料目录"), BlockTexts::trimLines(text));
}
