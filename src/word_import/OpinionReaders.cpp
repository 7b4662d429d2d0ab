#include "word_import/BlockTexts.h"
#include "word_import/ImportContext.h"
#include "word_import/Readers.h"
#include "word_import/ReadingRules.h"

using namespace docengine;

namespace {

const QChar CellMark(7);

const QString Seal = QStringLiteral("推荐单位公章");

// The typed part of a seal line: the text before the seal mark, without the bracket that opens the mark.
QString beforeSeal(const QString& line)
{
    QString typed = BlockTexts::trimBlanks(BlockTexts::before(line, Seal));
    if (typed.endsWith(QStringLiteral("（")) || typed.endsWith(QLatin1Char('(')))
        typed.chop(1);
    return BlockTexts::trimBlanks(typed);
}

// Where the seal mark of a seal line ends, its closing bracket included.
qsizetype sealEnd(const QString& line)
{
    qsizetype end = line.indexOf(Seal) + Seal.size();
    if (end < line.size() && (line[end] == QChar(u'）') || line[end] == QLatin1Char(')')))
        ++end;
    return end;
}

// The seal line ends with the mark in its brackets.
bool endsWithSeal(const QString& line)
{
    QString t = BlockTexts::trimBlanks(line);
    while (t.endsWith(QChar(0x3000)) || t.endsWith(QLatin1Char('\t')))
        t.chop(1);
    return t.endsWith(QStringLiteral("（推荐单位公章）")) || t.endsWith(QStringLiteral("(推荐单位公章)"));
}

// Where the opinion (九) ends: a line that is a heading the walk knows, the form's "十一、附件", or one of the
// annex titles; the line is left to the walk.
bool endsOpinion(ImportContext&, const QString& line)
{
    return isWalkHeading(line) || ReadingRules::isFormLine(line, QStringLiteral("十一、附件")) ||
           ReadingRules::isFormLine(line, QStringLiteral("主要完成单位情况表")) ||
           ReadingRules::isFormLine(line, QStringLiteral("主要完成人情况表"));
}

// Where the material list (十) ends: "十一、附件" as the form has it, or a heading the walk knows; a certificate's
// title only with its table below. A numbered line ("4、主要完成人情况表") or an item of a numbered list ("推广应用
// 证明") is a line of the list.
bool endsMaterialList(ImportContext& ctx, const QString& line)
{
    const QString text = ReadingRules::squeezed(line);
    if (text == QStringLiteral("十一、附件"))
        return true;
    if (!isWalkHeading(line))
        return false;
    return text != QStringLiteral("推广应用证明") || certificateTableBelow(ctx);
}

// How a text section of 九 or 十 ended.
enum class SectionEnd { Heading, Stop, DocumentEnd };

// The lines of a text section of 九 or 十 from the line below its heading, gathered paragraph by paragraph. Lines
// that are the form's hint are passed over by their text; the section ends at ends() (the selection
// goes back above that line), at stop() (a line that ends the section: stop() returns how many of its characters
// from its start the section read, -1 for a line that does not end it; the selection stays at its end), or at the
// end of the document.
template <typename Ends, typename Stop>
QString gatherSection(ImportContext& ctx, const QString& what, const QString& hint, Ends ends, Stop stop,
                      SectionEnd* how)
{
    Selection s = ctx.selection();
    BlockTexts::GatheredText gathered;
    bool atStart = true;
    *how = SectionEnd::DocumentEnd;
    const int from = s.end(); // the section's text is stored whole: its lines are read
    int readTo = from;
    LoopGuard guard(ctx, what);
    while (guard.next()) {
        int moved = 1;
        ctx.step([&] { moved = s.moveDown(Unit::Line, 1); });
        if (moved == 0)
            break; // the end of the document ends the section
        TextLine read;
        ctx.step([&] { read = readTextLine(ctx); });
        const bool whole = atStart && read.endsParagraph;
        atStart = read.endsParagraph;
        if (whole && ends(ctx, read.text)) {
            *how = SectionEnd::Heading;
            break;
        }
        QString table;
        if (gatherTable(ctx, &table)) {
            gathered.addLine(table, true);
            atStart = true;
            continue;
        }
        if (whole && (ReadingRules::isFormLine(read.text, hint) || read.drawingsOnly))
            continue;
        // The line that stops the section is read only as far as stop() says: what stands after that is named.
        if (const int taken = stop(read, whole, gathered); taken >= 0) {
            *how = SectionEnd::Stop;
            readTo = s.end() - int(read.text.size()) + taken;
            break;
        }
        gathered.addLine(read.text, read.endsParagraph);
    }
    const int to = *how == SectionEnd::Stop ? readTo : s.end();
    ctx.markRange(from, to);
    if (*how == SectionEnd::Heading)
        ctx.step([&] { s.moveUp(Unit::Line, 1); });
    ctx.step([&] { s.endKey(Unit::Line); });
    QString text = gathered.text();
    text.replace(CellMark, QLatin1Char(' '));
    text = ctx.withNotes(text, from, to);
    // Blanks and empty lines go at both ends: an empty section stores the empty text.
    return BlockTexts::trimLines(text);
}

// The line below the one that holds the selection is the form's date line; the selection stays where it was.
bool dateLineBelow(ImportContext& ctx)
{
    Selection s = ctx.selection();
    bool date = false;
    ctx.step([&] {
        if (s.moveDown(Unit::Line, 1) == 0)
            return;
        date = ReadingRules::isDateLine(readTextLine(ctx).text);
        s.moveUp(Unit::Line, 1);
        s.endKey(Unit::Line);
    });
    return date;
}

} // namespace

// Section 九: the opinion lines below the heading up to the seal line or the date line (the form's lines, never
// the text), or the next heading. The seal line is the line that ends with the bracketed mark, or the line that
// holds the mark above the date line; text typed on it before the mark belongs to the opinion. A sentence that
// merely mentions the seal is the person's.
void ReadRecommendOpinion(ImportContext& ctx)
{
    SectionEnd how;
    bool sealed = false;
    const QString text = gatherSection(
        ctx, QStringLiteral("九、推荐单位意见"), QStringLiteral("（不超过600个汉字）"), endsOpinion,
        [&](const TextLine& line, bool whole, BlockTexts::GatheredText& gathered) {
            if (line.endsParagraph && line.text.contains(Seal) && (endsWithSeal(line.text) || dateLineBelow(ctx))) {
                gathered.addLine(beforeSeal(line.text), true);
                sealed = true;
                return int(sealEnd(line.text)); // the opinion and the mark; what follows the mark is no opinion
            }
            return whole && ReadingRules::isDateLine(line.text) ? 0 : -1;
        },
        &how);
    ctx.projectRow().append(QStringLiteral("推荐意见"), text);
    if (how == SectionEnd::DocumentEnd) {
        // The document ended before the seal line: what was gathered is the opinion.
        ctx.reportBound(QStringLiteral("九、推荐单位意见"));
        return;
    }
    if (!sealed)
        return;
    // Past the date line, two lines on, but never onto a line that ends the section: the walk reads the line
    // below where this stops.
    Selection s = ctx.selection();
    for (int i = 0; i < 2; ++i) {
        int moved = 0;
        ctx.step([&] { moved = s.moveDown(Unit::Line, 1); });
        if (moved == 0)
            break;
        QString line;
        ctx.step([&] { line = readTextLine(ctx).text; });
        if (endsOpinion(ctx, line)) {
            ctx.step([&] { s.moveUp(Unit::Line, 1); });
            break;
        }
    }
}

// Section 十: the list lines below the heading up to "十一、附件", the next heading the walk knows (a certificate's
// title with its table), or to the end of the document.
void ReadMaterialList(ImportContext& ctx)
{
    SectionEnd how;
    const QString text = gatherSection(
        ctx, QStringLiteral("十、附件资料目录"), QStringLiteral("（列出随推荐书报送的附件资料）"), endsMaterialList,
        [](const TextLine&, bool, BlockTexts::GatheredText&) { return -1; }, &how);
    ctx.projectRow().append(QStringLiteral("资料目录"), text);
}
