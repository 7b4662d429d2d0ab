#include "word_import/BlockTexts.h"
#include "word_import/ImportContext.h"
#include "word_import/Readers.h"
#include "word_import/ReadingRules.h"

#include "core/SideFileJournal.h"
#include "core/SideFiles.h"
#include "platform/dialogs/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>

using docengine::Movement;
using docengine::Unit;
using docengine::WordError;

namespace {

const QChar CellMark(7);

// The line step of the section scan: one line down, the line selected, its selection text.
QString lineStep(ImportContext& ctx)
{
    ctx.selection().moveDown(Unit::Line, 1);
    ctx.selectLine();
    return ctx.selectionText();
}

// The line step of a text being gathered: one line down, the line read with its paragraph's end.
TextLine textLineStep(ImportContext& ctx)
{
    ctx.selection().moveDown(Unit::Line, 1);
    return readTextLine(ctx);
}

void replaceFirstCellMark(QString& text)
{
    if (const qsizetype p = text.indexOf(CellMark); p >= 0)
        text[p] = QLatin1Char(' ');
}

// The subsections of section 三 by their titles (each stands alone on its line, behind its number). A text
// subsection runs from its title to the next line that is a subsection's title or a section heading, whether or
// not the form's hint lines are still there; the hint lines are the form's, passed over by their text.
struct Subsection
{
    QString title;
    QString field; // empty: the detailed-content table
};

const QList<Subsection>& subsections()
{
    static const QList<Subsection> list{
        {QStringLiteral("立项背景（相关领域状况及其存在问题）"), QStringLiteral("立项背景")},
        {QStringLiteral("详细科学技术内容（总体思路、技术方案、实施效果）"), {}},
        {QStringLiteral("发现、发明及创新点"), QStringLiteral("发现发明")},
        {QStringLiteral("保密要点"), QStringLiteral("保密要点")},
        {QStringLiteral("与当前国内外同类研究、同类技术的综合比较"), QStringLiteral("综合比较")},
        {QStringLiteral("推广应用及社会效益或经济效益情况"), QStringLiteral("应用效益")},
    };
    return list;
}

// The form's hint lines inside section 三.
bool isDetailHint(const QString& line)
{
    static const QString hints[] = {QStringLiteral("（不超过600个汉字）"), QStringLiteral("（不超过400个汉字）"),
                                    QStringLiteral("（不超过100个汉字）"), QStringLiteral("（见下表）"),
                                    QStringLiteral("（以下各项按顺序填写，字数不超过各项规定。）")};
    for (const QString& hint : hints)
        if (ReadingRules::isFormLine(line, hint))
            return true;
    return false;
}

// The line's text is a whole paragraph: the line before it closed one and the line itself closes one. A line of
// a wrapped paragraph is a person's text whatever it holds.
struct ParagraphTracker
{
    bool atStart = true;
    bool wholeParagraph(const TextLine& line)
    {
        const bool whole = atStart && line.endsParagraph;
        atStart = line.endsParagraph;
        return whole;
    }
};

// ReadDetailedContent gives up after this many failures of its steps.
constexpr int FailureLimit = 4;

class GiveUp
{
};

class DetailedContentReader
{
public:
    explicit DetailedContentReader(ImportContext& ctx) : ctx(ctx) {}

    void run()
    {
        LoopGuard guard(ctx, QStringLiteral("三、项目详细技术内容及推荐理由"));
        try {
            for (;;) {
                ctx.pumpEvents();
                QString line;
                step([&] { line = lineStep(ctx); });
                if (!guard.next())
                    return;
                last = line;
                const int k = subsectionOf(line);
                if (k >= 0) {
                    if (taken[k]) {
                        step([&] {
                            auto s = ctx.selection();
                            s.endKey(Unit::Line);
                            s.moveDown(Unit::Line, 1);
                            if (++repeats[k] > 2)
                                s.moveDown(Unit::Line, 2);
                        });
                    } else {
                        if (k == 1) {
                            takeTable();
                            // The table's text belongs to the side file (or to the one beside the document).
                            QString table;
                            step([&] {
                                if (gatherTable(ctx, &table))
                                    ctx.consumed(table);
                            });
                        } else
                            readText(k);
                        taken[k] = true;
                        step([&] { ctx.selection().endKey(Unit::Line); });
                    }
                }
                if (isWalkHeading(last)) {
                    step([&] { ctx.selection().moveUp(Unit::Line, 1); });
                    return;
                }
            }
        } catch (const GiveUp&) {
        }
    }

private:
    static int subsectionOf(const QString& line)
    {
        const auto& subs = subsections();
        for (int i = 0; i < subs.size(); ++i)
            if (ReadingRules::isFormLine(line, subs[i].title))
                return i;
        return -1;
    }

    // The reader's own failure rule: every failure counts, 4605 silently; a gone document ends the import.
    void step(const std::function<void()>& body)
    {
        try {
            body();
            return;
        } catch (const WordError& e) {
            ++failures;
            if (e.number() == WordError::Gone || e.number() == 3420 || e.number() == WordError::DocumentClosed) {
                ctx.dialogs().message(ctx.parent(),
                                      {QStringLiteral("抱歉，Word转换到数据库时遇到致命错误，请关闭程序后重新执行！"),
                                       QString(), Dialogs::Icon::None, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
                if (ctx.progressBar)
                    ctx.progressBar->hide();
                ctx.abandon(e.description());
                throw ImportAbandoned();
            }
            ctx.report(e);
        } catch (const std::exception& e) {
            ++failures;
            ctx.report(e);
        }
        if (failures >= FailureLimit) {
            ctx.reportBound(QStringLiteral("三、项目详细技术内容及推荐理由"));
            throw GiveUp();
        }
    }

    // A text subsection: its lines up to the next line that is a subsection's title or a section heading; that
    // line is left to the scan (the selection goes back above it), so that no subsection loses its title to the
    // one before. The hint lines are passed over by their text: a line typed over one is the person's. The empty
    // lines the form leaves to type on are layout: the text is the same whichever of them the person started on.
    void readText(int k)
    {
        const Subsection& sub = subsections()[k];
        BlockTexts::GatheredText gathered;
        ParagraphTracker paragraphs;
        const int from = ctx.selection().end(); // the subsection's text is stored whole: its lines are read
        LoopGuard guard(ctx, sub.title);
        bool handBack = false;
        for (;;) {
            TextLine line;
            step([&] { line = textLineStep(ctx); });
            if (!guard.next())
                break;
            const bool whole = paragraphs.wholeParagraph(line);
            if (whole && (subsectionOf(line.text) >= 0 || isWalkHeading(line.text))) {
                handBack = true;
                break;
            }
            // A paragraph of a figure alone leaves no empty paragraph in the text: its figure is named (Leftovers).
            if (whole && (isDetailHint(line.text) || line.drawingsOnly))
                continue;
            if (QString table; gatherTable(ctx, &table)) {
                gathered.addLine(table, true);
                paragraphs.atStart = true;
                continue;
            }
            gathered.addLine(line.text, line.endsParagraph);
        }
        const int to = ctx.selection().end();
        ctx.markRange(from, to);
        if (handBack)
            step([&] { ctx.selection().moveUp(Unit::Line, 1); });
        last.clear(); // the scan reads the line that ended the subsection again
        QString text = BlockTexts::withoutTitleParagraph(gathered.text(), sub.title);
        replaceFirstCellMark(text);
        text = ctx.withNotes(text, from, to);
        ctx.projectRow().set(sub.field, text);
    }

    // The detailed-content table becomes the project's side file, unless one lies beside the document (the run
    // copies that one). It is saved under a hidden name in the work folder; the run puts it in place after the
    // import has been written, or removes it.
    void takeTable()
    {
        if (!ctx.takesDetailFile || ctx.projectNo().isEmpty() ||
            !ImportContext::numberRefusal(ctx.projectNo()).isEmpty())
            return;
        const QString beside = QFileInfo(ctx.sourcePath)
                                   .absoluteDir()
                                   .filePath(SideFiles::fileName(ctx.projectNo(), SideFiles::Kind::DetailContent));
        const auto place = SideFiles::path(ctx.programFolder, ctx.projectNo(), SideFiles::Kind::DetailContent);
        if (QFileInfo::exists(beside) || !place)
            return;
        QDir().mkpath(QFileInfo(*place).absolutePath());
        const QString target =
            *SideFileJournal::stagedPath(ctx.programFolder, ctx.projectNo(), SideFiles::Kind::DetailContent);
        step([&] {
            auto s = ctx.selection();
            s.tables(1).select();
            s.copy();
            auto source = ctx.word().activeDocument();
            auto copy = ctx.word().documents().add();
            try {
                ctx.word().selection().pasteAndFormat();
                copy.saveAs(target);
            } catch (...) {
                copy.close();
                source.activate();
                throw;
            }
            copy.close();
            source.activate();
            ctx.extractedDetailFile = target;
        });
    }

    ImportContext& ctx;
    bool taken[6] = {};
    int repeats[6] = {};
    int failures = 0;
    QString last;
};

} // namespace

// Section 二: the lines below the heading up to the next section heading (that of section 三). The form's hint
// lines are its own, not the person's, wherever they stand; a line typed over one is the person's.
void ReadSummary(ImportContext& ctx)
{
    static const QString TitleHint = QStringLiteral("（项目所属领域、主要内容、特点及应用推广情况等）");
    static const QString LimitHint = QStringLiteral("（不超过600个汉字）");
    BlockTexts::GatheredText gathered;
    ParagraphTracker paragraphs;
    bool atHeading = false;
    const int from = ctx.selection().end(); // the section's text is stored whole: its lines are read
    LoopGuard guard(ctx, QStringLiteral("二、项目简介"));
    for (;;) {
        TextLine line;
        ctx.step([&] { line = textLineStep(ctx); });
        if (!guard.next())
            break;
        const bool whole = paragraphs.wholeParagraph(line);
        if (whole && isWalkHeading(line.text)) {
            atHeading = true;
            break;
        }
        if (whole && (ReadingRules::isFormLine(line.text, TitleHint) ||
                      ReadingRules::isFormLine(line.text, LimitHint) || line.drawingsOnly))
            continue;
        if (QString table; gatherTable(ctx, &table)) {
            gathered.addLine(table, true);
            paragraphs.atStart = true;
            continue;
        }
        gathered.addLine(line.text, line.endsParagraph);
    }
    const int to = ctx.selection().end();
    ctx.markRange(from, to);
    if (atHeading)
        ctx.step([&] { ctx.selection().moveUp(Unit::Line, 1); });
    QString text = gathered.text();
    replaceFirstCellMark(text);
    text = ctx.withNotes(text, from, to);
    ctx.projectRow().append(QStringLiteral("项目简介"), ImportContext::trimBlanks(text));
    ctx.step([&] { ctx.selection().endKey(Unit::Line); });
}

bool intoSplitTable(ImportContext& ctx)
{
    // From the first part's last cell, down out of it, past the empty lines, into the next table.
    auto s = ctx.selection();
    bool entered = false;
    int down = 0; // the lines moved down: moved back up when no second part follows, so that the walk goes on
                  // from the table's end and meets whatever stands below it
    ctx.step([&] {
        bool left = false; // the first part left, by an empty line
        for (int n = 0; n < 64; ++n) {
            if (s.moveDown(Unit::Line, 1) == 0)
                return;
            ++down;
            if (!s.inTable()) {
                ctx.selectLine();
                if (!ReadingRules::squeezed(s.text()).isEmpty())
                    return;
                left = true;
                s.endKey(Unit::Line);
                continue;
            }
            // In a table: the next one after the empty lines; else the first part's last row (a cell of several
            // lines), or the next table straight below (the engine keeps no line for the empty paragraph between
            // two tables), whose first cell has no cell before it.
            s.homeKey(Unit::Line);
            if (left || s.moveLeft(Unit::Cell, 1) == 0) {
                // The table's first cell, selected whole as the cell moves select the others.
                s.tables(1).select();
                s.moveLeft(Unit::Character, 1);
                if (s.moveRight(Unit::Cell, 1) > 0)
                    s.moveLeft(Unit::Cell, 1);
                entered = true;
                return;
            }
            s.moveRight(Unit::Cell, 1);
        }
    });
    if (!entered && down > 0)
        ctx.step([&] { s.moveUp(Unit::Line, down); });
    return entered;
}

bool gatherTable(ImportContext& ctx, QString* text)
{
    auto s = ctx.selection();
    if (!s.inTable())
        return false;
    QStringList cells;
    LoopGuard guard(ctx, QStringLiteral("表格"));
    ctx.step([&] {
        // From the table's first cell, selected whole as the cell moves select the others.
        s.tables(1).select();
        s.moveLeft(Unit::Character, 1);
        if (s.moveRight(Unit::Cell, 1) > 0)
            s.moveLeft(Unit::Cell, 1);
        while (guard.next()) {
            const QString cell =
                ImportContext::trimBlanks(BlockTexts::trimEmptyParagraphs(BlockTexts::storedCellText(s.text())));
            if (!cell.isEmpty()) {
                cells.append(cell);
                ctx.markSelection(); // the cell whole goes into the gathered text
            }
            if (s.moveRight(Unit::Cell, 1) == 0)
                break;
        }
    });
    *text = cells.join(QStringLiteral("\r\n"));
    return true;
}

TextLine readTextLine(ImportContext& ctx)
{
    auto s = ctx.selection();
    ctx.selectLine();
    TextLine line;
    if (!s.isCollapsed()) {
        line.text = s.text();
        line.drawingsOnly = line.text.isEmpty(); // the selection's text leaves them out
    }
    // Collapsed at the line's end, the selection's text is what follows the line: a paragraph mark ("\r", "\r\a"
    // at the end of a cell) or a line break ("\v"); after a soft wrap it is the next line's first character.
    s.endKey(Unit::Line);
    const QString after = s.text();
    line.endsParagraph = after.isEmpty() || after.startsWith(QLatin1Char('\r')) || after.startsWith(QLatin1Char('\v'));
    return line;
}

void ReadDetailedContent(ImportContext& ctx)
{
    DetailedContentReader(ctx).run();
}
