#include "word_import/ImportContext.h"
#include "word_import/Readers.h"
#include "word_import/ReadingRules.h"

#include "platform/dialogs/BusyPointer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>

using docengine::Unit;

namespace {

struct Heading
{
    const char16_t* text;
    void (*reader)(ImportContext&);
    int page;
};

// Older numberings stand beside the current ones. The review-sheet subtitles use ASCII parentheses.
const Heading Headings[] = {
    {u"一、项目基本情况", ReadBasicInfo, 1},
    {u"二、项目简介", ReadSummary, 2},
    {u"三、项目详细技术内容及推荐理由", ReadDetailedContent, 3},
    {u"四、本项目曾获奖励情况", ReadAwards, 4},
    {u"五、本项目评价情况", ReadEvaluations, 5},
    {u"四、本项目评价情况", ReadEvaluations, 5},
    {u"六、申请、获得专利情况", ReadPatents, 6},
    {u"五、申请、获得专利情况", ReadPatents, 6},
    {u"七、主要完成人情况表", ReadContributor, 7},
    {u"八、主要完成单位情况表", ReadUnit, 8},
    {u"九、推荐单位意见", ReadRecommendOpinion, 9},
    {u"十、附件资料目录", ReadMaterialList, 10},
    {u"六、资料目录", ReadMaterialList, 10},
    {u"推广应用证明", ReadCertificate, 11},
    {u"(该表适用于Ostrel机关工作人员)", ReadReviewSheet1, 12},
    {u"(该表适用于Ostrel基层单位司局级领导干部)", ReadReviewSheet2, 13},
};

// The walk's progress bar. A bar paints itself at once on every new value, which costs more than reading a
// short section; a new value is painted when the last painting is at least a frame or two old, and the bar
// holds its paintings back in between (its value is always the current one). Hides the bar at the end.
class ProgressShown
{
public:
    explicit ProgressShown(QProgressBar* bar) : m_bar(bar) { m_sincePaint.start(); }
    ~ProgressShown()
    {
        if (!m_bar)
            return;
        m_bar->setUpdatesEnabled(true);
        m_bar->hide();
    }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

    void set(int value)
    {
        if (!m_bar)
            return;
        const bool paint = m_sincePaint.elapsed() >= 30;
        m_bar->setUpdatesEnabled(paint);
        m_bar->setValue(value);
        if (paint)
            m_sincePaint.restart();
    }

private:
    QProgressBar* m_bar;
    QElapsedTimer m_sincePaint;
};

} // namespace

namespace {

// The heading that a line of the document is, whatever blanks stand before, after or inside it; or none.
const Heading* headingOf(const QString& line)
{
    const QString text = ReadingRules::squeezed(line);
    if (text.isEmpty())
        return nullptr;
    for (const Heading& h : Headings)
        if (text == QStringView(h.text))
            return &h;
    return nullptr;
}

} // namespace

bool isWalkHeading(const QString& line)
{
    return headingOf(line) != nullptr;
}

bool ReadDocument(ImportContext& ctx)
{
    const BusyPointer busy;
    QProgressBar* bar = ctx.progressBar;
    if (bar) {
        bar->setMaximum(13);
        bar->setValue(0);
        bar->show();
    }
    ProgressShown progress{bar};

    // The walk ends where the document ends, however long the sections between the headings are; the document's
    // size bounds the rounds.
    int rounds = 0;
    int failedReads = 0;
    bool contributorsEmptied = false;
    bool unitsEmptied = false;
    try {
        for (;;) {
            ctx.pumpEvents();
            ctx.setPage(0); // the walk's own failures carry the walk's title
            if (++rounds > 4096 && rounds > ctx.documentBound()) {
                ctx.reportCut(QStringLiteral("全文"));
                break;
            }
            QString text;
            int moved = 1;
            const int before = ctx.failureCount();
            ctx.step([&] {
                moved = ctx.selection().moveDown(Unit::Line, 1);
                text = ctx.lineText();
            });
            // A read that fails again and again would report every line: three in a row end the walk.
            failedReads = ctx.failureCount() > before ? failedReads + 1 : 0;
            if (failedReads == 3)
                break;
            // The selection could not move down: the line it stands on is the document's last, and the walk or a
            // reader has read it already.
            if (moved == 0)
                break;
            if (const Heading* found = headingOf(text)) {
                const Heading& h = *found;
                if (h.page == 7 && !contributorsEmptied) {
                    ctx.replaceProjectRows(QStringLiteral("完成人员"));
                    contributorsEmptied = true;
                }
                if (h.page == 8 && !unitsEmptied) {
                    ctx.replaceProjectRows(QStringLiteral("完成单位"));
                    unitsEmptied = true;
                }
                ctx.setPage(h.page);
                try {
                    h.reader(ctx);
                } catch (const ImportAbandoned&) {
                    throw;
                } catch (const std::exception& e) {
                    // A reader reports its own failures; one that escapes is reported under its title here.
                    ctx.report(e);
                }
                progress.set(h.page);
            }
            if (ctx.abandoned())
                return false;
        }
    } catch (const ImportAbandoned&) {
        return false;
    }
    ctx.setPage(0);
    return true;
}
