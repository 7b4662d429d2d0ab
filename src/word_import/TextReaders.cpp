#include "word_import/ImportContext.h"
#include "word_import/Readers.h"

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

// The line step of the text readers: one line down, the line selected, its selection text.
QString lineStep(ImportContext& ctx)
{
    ctx.selection().moveDown(Unit::Line, 1);
    ctx.selectLine();
    return ctx.selectionText();
}

// Drops everything up to and including the first CR found from the second character on.
void dropTitleParagraph(QString& text)
{
    const qsizetype p = text.indexOf(QLatin1Char('\r'), 1);
    if (p >= 1)
        text = text.mid(p + 1);
}

void replaceFirstCellMark(QString& text)
{
    if (const qsizetype p = text.indexOf(CellMark); p >= 0)
        text[p] = QLatin1Char(' ');
}

struct Subsection
{
    QString title;
    QString hint;
    QStringList next;
    QString field;
};

const QList<Subsection>& subsections()
{
    static const QList<Subsection> list{
        {QStringLiteral("立项背景（相关领域状况及其存在问题）"),
         QStringLiteral("（不超过600个汉字）"),
         {QStringLiteral("2．详细科学技术内容")},
         QStringLiteral("立项背景")},
        {QStringLiteral("详细科学技术内容（总体思路、技术方案、实施效果）"), {}, {}, {}},
        {QStringLiteral("发现、发明及创新点"),
         QStringLiteral("（不超过400个汉字）"),
         {QStringLiteral("4.保密要点")},
         QStringLiteral("发现发明")},
        {QStringLiteral("保密要点"),
         QStringLiteral("（不超过100个汉字）"),
         {QStringLiteral("5．与当前国内外同类研究、同类技术的综合比较")},
         QStringLiteral("保密要点")},
        {QStringLiteral("与当前国内外同类研究、同类技术的综合比较"),
         QStringLiteral("（不超过600个汉字）"),
         {QStringLiteral("6．推广应用及社会效益或经济效益情况")},
         QStringLiteral("综合比较")},
        {QStringLiteral("推广应用及社会效益或经济效益情况"),
         QStringLiteral("（不超过600个汉字）"),
         {QStringLiteral("本项目曾获奖励情况"), QStringLiteral("本项目评价情况")},
         QStringLiteral("应用效益")},
    };
    return list;
}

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
        LoopGuard guard(ctx, QStringLiteral("三、项目详细技术内容及推荐理由"), 1000);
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
                        gathered.clear();
                        if (k == 1)
                            takeTable();
                        else
                            readText(k);
                        taken[k] = true;
                        step([&] { ctx.selection().endKey(Unit::Line); });
                    }
                }
                if (last.contains(QStringLiteral("本项目曾获奖励情况")) ||
                    last.contains(QStringLiteral("本项目评价情况"))) {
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
            if (line.contains(subs[i].title))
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

    void readText(int k)
    {
        const Subsection& sub = subsections()[k];
        const auto hasNext = [&](const QString& t) {
            for (const QString& n : sub.next)
                if (t.contains(n))
                    return true;
            return false;
        };
        LoopGuard guard(ctx, sub.title, 400);
        for (;;) {
            QString line;
            step([&] { line = lineStep(ctx); });
            if (!guard.next())
                break;
            last = line;
            if (line.size() >= 100) {
                gathered = line;
                break;
            }
            if (k == 2) { // 发现、发明及创新点: the line is added before the end test
                gathered += line;
                if (line.contains(sub.hint) || hasNext(line))
                    break;
                continue;
            }
            if (k == 4) {
                const QString joined = gathered + line;
                if (joined.contains(sub.hint) || hasNext(joined))
                    break;
            } else if (line.contains(sub.hint) || hasNext(line)) {
                break;
            }
            gathered += line;
        }
        if (k == 2) {
            const qsizetype p =
                (gathered.indexOf(sub.hint) + 1) + (sub.next.isEmpty() ? 0 : gathered.indexOf(sub.next[0]) + 1);
            if (p > 0)
                gathered = p - 2 > 0 ? gathered.left(p - 2) : QString();
        }
        if (k == 4 ? last.contains(sub.title) : gathered.contains(sub.title))
            dropTitleParagraph(gathered);
        // The texts after the first stand on one of two lines kept for them; the empty one of the pair comes
        // back as one paragraph mark before or after the text.
        if (k >= 2) {
            if (gathered.startsWith(QLatin1Char('\r')))
                gathered.remove(0, 1);
            else if (gathered.endsWith(QLatin1Char('\r')))
                gathered.chop(1);
        }
        replaceFirstCellMark(gathered);
        ctx.projectRow().set(sub.field, gathered);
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
        const QString target = *SideFileJournal::stagedPath(ctx.programFolder, ctx.projectNo(),
                                                            SideFiles::Kind::DetailContent);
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
    QString gathered;
    QString last;
};

} // namespace

void ReadSummary(ImportContext& ctx)
{
    QString gathered, last;
    ctx.step([&] { ctx.selection().moveDown(Unit::Line, 3); });
    LoopGuard guard(ctx, QStringLiteral("二、项目简介"), 400);
    for (;;) {
        QString line;
        ctx.step([&] { line = lineStep(ctx); });
        if (!guard.next())
            break;
        last = line;
        if (line.size() >= 100) {
            gathered = line;
            break;
        }
        if (line.contains(QStringLiteral("不超过600个汉字")) ||
            line.contains(QStringLiteral("三、项目详细技术内容及推荐理由")))
            break;
        gathered += line;
    }
    if (last.contains(QStringLiteral("三、项目详细技术内容及推荐理由")))
        ctx.step([&] { ctx.selection().moveUp(Unit::Line, 1); });
    if (last.contains(QStringLiteral("（项目所属领域、主要内容、特点及应用推广情况等）")))
        dropTitleParagraph(gathered);
    replaceFirstCellMark(gathered);
    ctx.projectRow().set(QStringLiteral("项目简介"), ImportContext::trimBlanks(gathered));
    ctx.step([&] { ctx.selection().endKey(Unit::Line); });
}

void ReadDetailedContent(ImportContext& ctx)
{
    DetailedContentReader(ctx).run();
}
