/*
 * Drives one conversion. It reads the project's 申报书 row into the shared context and starts a
 * visible document application with a document from the main template. It then calls each section
 * writer in a fixed order through step, which turns a failure into a skip, a shown message or the
 * end of the run. Review sheets are filled in a second application from their own template and
 * reach the main document through the clipboard.
 */
#include "word_export/ConversionRun.h"

#include "core/MyGlobal.h"
#include "core/ProgramFolder.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/docengine/WordApplication.h"
#include "word_export/ExportStore.h"
#include "word_export/SectionWriters.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

using docengine::Selection;
using docengine::Unit;
using docengine::WordApplication;
using docengine::WordError;

QString ConversionRun::mainTemplatePath(const QString& programFolder)
{
    return ProgramFolder::resolve(programFolder, QStringLiteral("doc/Halvor成果奖励推荐书.dot"));
}

QString ConversionRun::sheetTemplatePath(const QString& programFolder, int kind)
{
    return ProgramFolder::resolve(programFolder, QStringLiteral("doc/完成人审查表%1.dot").arg(kind));
}

ConversionRun::Outcome ConversionRun::step(const std::function<void()>& body)
{
    try {
        body();
        return Outcome::Done;
    } catch (const std::exception& e) {
        // Only a CannotCreate failure is passed over quietly; every other std::exception is
        // described through describeFailure, shown once under 文件转换, and stops the run.
        const ExportFailure failure = describeFailure(e);
        if (failure.number == WordError::CannotCreate)
            return Outcome::Skipped;
        m_ctx.dialogs->critical(m_ctx.parent, runFailureText(failure), QStringLiteral("文件转换"));
        return Outcome::EndRun;
    }
}

void ConversionRun::run(const QString& projectNo)
{
    Dialogs& dialogs = *m_ctx.dialogs;
    // The document window shows the document once the run has ended; until then its commands are disabled.
    const docengine::RunScope runScope;
    m_ctx.projectNo = projectNo;
    MyGlobal::CurrentItemId = projectNo;

    // ExportRow lives from here to the end of the run.
    struct RowGuard
    {
        ExportContext& ctx;
        // Clearing on destruction covers every early return below as well as the normal end, so
        // nothing after the run sees this project's row.
        ~RowGuard()
        {
            ctx.exportRow = ExportRecord();
            ctx.exportCategory.clear();
        }
    } rowGuard{m_ctx};

    std::optional<ExportRecord> row;
    // Any outcome but Done returns: step has already reported a failed read, and a skipped one
    // ends the run silently.
    if (step([&] { row = ExportStore::project(*m_ctx.db, projectNo); }) != Outcome::Done)
        return;
    if (!row) {
        dialogs.critical(m_ctx.parent, QStringLiteral("未找到编号为 ") + projectNo + QStringLiteral(" 的记录 ！"),
                         QStringLiteral("数据库记录错"));
        return;
    }
    m_ctx.exportRow = *row;
    // The category is taken before the application starts; FillReviewSheet1 types it from the
    // context.
    m_ctx.exportCategory = row->text(QStringLiteral("成果类别"));

    std::optional<WordApplication> word;
    try {
        word.emplace();
    } catch (const WordError& e) {
        dialogs.warn(m_ctx.parent, e.description() + QStringLiteral("\r\n") + QStringLiteral("系统不能文件进行转换 ！"),
                     QStringLiteral("警告"));
        return;
    }
    if (step([&] { word->setVisible(true); }) == Outcome::EndRun)
        return;

    const QString mainTemplate = mainTemplatePath(m_ctx.programFolder);
    if (!QFileInfo(mainTemplate).isFile()) {
        // Word stays open without a document.
        dialogs.critical(m_ctx.parent,
                         QStringLiteral("对不起，模板文件 '") + QDir::toNativeSeparators(mainTemplate) +
                             QStringLiteral("' 未找到，不能转换推荐书！"),
                         QStringLiteral("提示"));
        return;
    }
    if (step([&] { word->documents().add(mainTemplate); }) != Outcome::Done)
        return;

    // The order fixes where the selection stands for each writer, since each moves on from where
    // the previous one left it, so the review sheets follow Page10 and Page9 runs after Page12.
    const QList<std::function<void()>> first{
        [&] { m_writers.Page1(*word); },  [&] { m_writers.Page2(*word); },
        [&] { m_writers.Page3(*word); },  [&] { m_writers.Page4(*word); },
        [&] { m_writers.Page5(*word); },  [&] { m_writers.Page6(*word); },
        [&] { m_writers.Page7(*word); },  [&] { m_writers.Page8(*word, m_ctx.projectNo); },
        [&] { m_writers.Page10(*word); }, [&] { reviewSheets(*word, 1); },
        [&] { reviewSheets(*word, 2); },  [&] { m_writers.Page11(*word); },
        [&] { m_writers.Page12(*word); }, [&] { m_writers.Page9(*word); },
        [&] { m_writers.Page13(*word); },
    };
    for (const auto& writer : first)
        if (step(writer) == Outcome::EndRun)
            return;
    // The document stays open, unsaved, in the visible application that outlives this handle.
}

void ConversionRun::reviewSheets(WordApplication& word, int kind)
{
    const QString templatePath = sheetTemplatePath(m_ctx.programFolder, kind);
    if (!QFileInfo(templatePath).isFile()) {
        m_ctx.dialogs->critical(m_ctx.parent,
                                QStringLiteral("对不起，模板文件 '") + QDir::toNativeSeparators(templatePath) +
                                    (kind == 1 ? QStringLiteral("' 未找到，不能转换局机关工作人员审查表！")
                                               : QStringLiteral("' 未找到，不能转换基层厅局级领导干部审查表！")),
                                QStringLiteral("提示"));
        return;
    }
    const QList<ExportRecord> rows = kind == 1 ? ExportStore::reviewSheets1(*m_ctx.db, m_ctx.projectNo)
                                               : ExportStore::reviewSheets2(*m_ctx.db, m_ctx.projectNo);
    // With no rows of this kind no second application is started and the main document is left
    // unchanged.
    if (rows.isEmpty())
        return;

    // The sheets are filled in an application of their own; a failure part-way quits it, as nothing of it is
    // kept but what reaches the main document through the clipboard.
    WordApplication sheets;
    // The guard quits the sheet application on any exit and swallows a failure of quit itself;
    // after the normal quit below, isRunning is checked first.
    struct QuitGuard
    {
        WordApplication& app;
        ~QuitGuard()
        {
            try {
                if (app.isRunning())
                    app.quit();
            } catch (const std::exception&) {
            }
        }
    } quitGuard{sheets};

    sheets.setVisible(true);
    sheets.documents().add(templatePath);
    Selection s = sheets.selection();
    // The clipboard holds one blank sheet while the set is filled.
    s.wholeStory();
    s.copy();
    s.endKey(Unit::Story);
    s.homeKey(Unit::Story);
    if (kind == 1)
        sheets.setZoom(100);

    // From the end of a freshly pasted sheet the selection goes up this many lines and then down
    // one to reach where fill starts: 25 lines for kind 1, 21 for kind 2.
    const int linesBack = kind == 1 ? 25 : 21;
    const auto fill = [&](const ExportRecord& row) {
        if (kind == 1)
            m_writers.FillReviewSheet1(sheets, row);
        else
            m_writers.FillReviewSheet2(sheets, row);
    };
    fill(rows.first());
    // Each further row gets a page break and a pasted blank sheet at the end of the story, so
    // three rows give three sheets separated by two page breaks.
    for (int i = 1; i < rows.size(); ++i) {
        s.endKey(Unit::Story);
        s.insertBreak(docengine::BreakType::Page);
        s.paste();
        s.moveUp(Unit::Line, linesBack);
        s.moveDown(Unit::Line, 1);
        fill(rows[i]);
    }
    s.wholeStory();
    s.copy();
    sheets.quit();

    Selection main = word.selection();
    // The filled set goes in at the start of the main selection's current line, wherever the
    // previous writer left it.
    main.homeKey(Unit::Line);
    main.pasteAndFormat(docengine::PasteType::Default);
}
