#include "word_import/ImportRun.h"

#include "core/MyGlobal.h"
#include "core/SideFileJournal.h"
#include "core/SideFiles.h"
#include "db/Database.h"
#include "db/DatabaseFile.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/docengine/WordApplication.h"
#include "platform/files/AtomicFile.h"
#include "values/QuotedText.h"
#include "word_import/ImportContext.h"
#include "word_import/Leftovers.h"
#include "word_import/Readers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using docengine::WordApplication;
using docengine::WordError;

namespace {
const QString RunTitle = QStringLiteral("文件转换:Word—>数据库");
const QString WalkTitle = QStringLiteral("文件转换：Word-->数据库");

QString runFailureText(int number, const QString& description)
{
    return QLatin1Char(' ') + QString::number(number) + QStringLiteral(": ") + description;
}

// Reads the title check's lines: the title ("成果奖励") must stand on one of document lines 2 to 5.
bool titleFound(ImportContext& ctx)
{
    for (int read = 1; read <= 6; ++read) {
        QString line;
        try {
            line = ctx.ReadLineText();
        } catch (const WordError& e) {
            if (e.number() != WordError::NotAvailable)
                throw;
        }
        if (line.contains(QStringLiteral("成果奖励")))
            return read <= 4;
    }
    return false;
}
} // namespace

ImportRun::Outcome ImportRun::run(const QString& fileText, const QString& year)
{
    const QString fileName = fileText.trimmed();
    if (fileName.isEmpty()) {
        m_dialogs.critical(m_parent, QStringLiteral("对不起，请先输入Word文档文件名！"), QStringLiteral("提示"));
        return Outcome::NotStarted;
    }
    // Something that is there but is no ordinary file (a named pipe, a folder) is not called missing.
    const auto refusedAsFile = [&] {
        const QFileInfo info(fileName);
        if (info.isFile())
            return false;
        m_dialogs.critical(m_parent,
                           info.exists()
                               ? QStringLiteral("对不起，“%1”不是普通文件，不能进行转换！").arg(quotedValue(fileName))
                               : QStringLiteral("对不起，文件 '") + quotedValue(fileName) +
                                     QStringLiteral("' 未找到，不能进行转换！"),
                           QStringLiteral("提示"));
        return true;
    };
    if (refusedAsFile())
        return Outcome::NotStarted;
    // Only the engine opens the database: closing a descriptor of it that the document reader opened would drop
    // the locks of the open connections.
    if (db::isDatabaseFile(fileName, MyGlobal::DatabasePath)) {
        m_dialogs.critical(m_parent, fileName + QStringLiteral(" 是系统数据库文件，不能选择系统当前数据库文件 ！"),
                           QStringLiteral("提示"));
        return Outcome::NotStarted;
    }
    MyGlobal::CurrentItemYear = year;
    // The number belongs to this run: nothing read before section 一 may fall under an earlier project's number.
    MyGlobal::CurrentItemId.clear();
    m_projectNo.clear();
    m_idCheckPending = true;

    // The document's window lays nothing out while the readers move through it, also when they let events through.
    const docengine::RunScope runScope;
    std::optional<WordApplication> word;
    try {
        word.emplace();
    } catch (const WordError& e) {
        m_dialogs.warn(m_parent, e.description() + QStringLiteral("\r\n") + QStringLiteral("系统不能文件进行转换 ！"));
        return Outcome::NotStarted;
    }
    struct Quit
    {
        std::optional<WordApplication>& word;
        ~Quit()
        {
            try {
                if (word && word->isRunning())
                    word->quit(); // without saving: the document on disk stays as it was
            } catch (...) {
            }
        }
    } quit{word};
    word->setVisible(true);

    if (refusedAsFile())
        return Outcome::NotStarted;
    try {
        word->documents().open(fileName);
    } catch (const WordError& e) {
        m_dialogs.critical(m_parent, runFailureText(e.number(), e.description()), RunTitle);
        return Outcome::NotDocument;
    }

    ImportContext ctx(*word, m_db, m_dialogs, m_parent);
    ctx.programFolder = MyGlobal::ProgramFolder;
    ctx.sourcePath = fileName;
    ctx.year = year;
    ctx.progressBar = progressBar;
    ctx.takesDetailFile = true;
    // Side files staged for the project (the detailed content taken out of the document, copies of the files beside
    // it) that no commit took over (a failed run, a refused number) go when the run ends.
    struct DropStaged
    {
        const ImportContext& ctx;
        QStringList copies;
        ~DropStaged()
        {
            if (ctx.journalEntry != 0)
                return; // the journal's now
            if (!ctx.extractedDetailFile.isEmpty())
                QFile::remove(ctx.extractedDetailFile);
            for (const QString& copy : copies)
                QFile::remove(copy);
        }
    } dropStaged{ctx, {}};

    try {
        if (!titleFound(ctx)) {
            m_dialogs.message(m_parent, {QStringLiteral("所选文件正确吗？请检查！"), RunTitle, Dialogs::Icon::Question,
                                         Dialogs::Buttons::Ok, Dialogs::Button::Ok});
            return Outcome::NotDocument;
        }
    } catch (const WordError& e) {
        m_dialogs.critical(m_parent, runFailureText(e.number(), e.description()), RunTitle);
        return Outcome::NotDocument;
    }

    ReadDocument(ctx);
    // What the readers did not account for is named in the closing message, whichever reader passed it over.
    if (!ctx.abandoned() && ctx.failureCount() == 0) {
        try {
            for (const QString& entry : Leftovers::named(ctx.places(), ctx.marks(), ctx.partStarts()))
                ctx.note(entry);
            for (const QString& entry : ctx.notesNotTaken() + ctx.dropUnreadSymbols())
                ctx.note(entry);
        } catch (const WordError& e) {
            ctx.report(e);
        }
    }
    m_projectNo = ctx.projectNo();
    m_idCheckPending = ctx.idCheckPending;

    // The side files are staged beside their places before the commit, which records their moves with the rows.
    if (!ctx.abandoned() && ctx.failureCount() == 0)
        dropStaged.copies = stageSideFiles(ctx, fileName);

    QString why;
    if (!ctx.commit(&why)) {
        MyGlobal::CurrentItemId.clear(); // no project of that number was made
        m_dialogs.critical(m_parent, QStringLiteral("转换没有完成，数据库中的记录未作任何改动。\n\n") + why, WalkTitle);
        return Outcome::NotImported;
    }
    if (ctx.journalEntry != 0)
        SideFileJournal::notePlacing(m_db, MyGlobal::ProgramFolder, {ctx.journalEntry});
    QString done = QStringLiteral("祝贺你，转换工作顺利完成 ！\n\n项目编号：") + ctx.projectNo();
    for (const QString& remark : ctx.remarks())
        done += QStringLiteral("\n\n") + remark;
    if (ctx.notes().isEmpty())
        m_dialogs.inform(m_parent, done, WalkTitle);
    else // the list however long, in an area that scrolls and can be copied
        m_dialogs.listed(m_parent,
                         {done + QStringLiteral("\n\n以下内容没有存入，请在项目中补填："), WalkTitle,
                          Dialogs::Icon::Information, Dialogs::Buttons::Ok, Dialogs::Button::Ok},
                         ctx.notes());
    if (ctx.journalEntry == 0)
        return Outcome::Imported;

    // Side files: the detailed content taken out of the document, or the files that lay beside it. One whose place
    // is taken is moved in only when the user says so; the journal entry then removes what was not moved.
    for (const auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment}) {
        const int bit = SideFileJournal::fileBit(kind);
        if ((ctx.stagedMoved & bit) == 0 && ((ctx.stagedAsked & bit) == 0 || !replaceAsked(kind)))
            continue;
        QString error;
        if (!files::moveIntoPlace(*SideFileJournal::stagedPath(MyGlobal::ProgramFolder, m_projectNo, kind),
                                  *SideFiles::path(MyGlobal::ProgramFolder, m_projectNo, kind), &error)) {
            m_dialogs.critical(m_parent, runFailureText(75, error), RunTitle);
            break;
        }
        SideFileJournal::faultPoint("file done");
    }
    try {
        SideFileJournal::carryOut(m_db, MyGlobal::ProgramFolder, ctx.journalEntry);
    } catch (const db::DbError&) {
        // The entry stays; the next start carries it out.
    }
    return Outcome::Imported;
}

QStringList ImportRun::stageSideFiles(ImportContext& ctx, const QString& fileName)
{
    QStringList copies;
    if (!ImportContext::numberRefusal(m_projectNo).isEmpty())
        return copies;
    const QDir folder = QFileInfo(fileName).absoluteDir();
    for (const auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment}) {
        const QString target = *SideFiles::path(MyGlobal::ProgramFolder, m_projectNo, kind);
        const QString source = folder.filePath(SideFiles::fileName(m_projectNo, kind));
        const bool extracted = kind == SideFiles::Kind::DetailContent && !ctx.extractedDetailFile.isEmpty();
        if (!extracted) {
            if (!QFileInfo(source).isFile() || files::sameFile(source, target))
                continue;
            QString error;
            if (!SideFileJournal::stageCopy(source, MyGlobal::ProgramFolder, m_projectNo, kind, &error)) {
                m_dialogs.critical(m_parent, runFailureText(75, error), RunTitle);
                break;
            }
            copies.append(*SideFileJournal::stagedPath(MyGlobal::ProgramFolder, m_projectNo, kind));
        }
        (QFileInfo::exists(target) ? ctx.stagedAsked : ctx.stagedMoved) |= SideFileJournal::fileBit(kind);
    }
    return copies;
}

bool ImportRun::replaceAsked(SideFiles::Kind kind)
{
    const QString question =
        QStringLiteral("项目 ") + m_projectNo +
        (kind == SideFiles::Kind::DetailContent ? QStringLiteral(" 的详细科学技术内容文件已经存在，是否覆盖?")
                                                : QStringLiteral(" 的附件内容文件已经存在，是否覆盖?"));
    return m_dialogs.ask(m_parent, question, QStringLiteral("Word->数据库"), Dialogs::Buttons::YesNo) ==
           Dialogs::Button::Yes;
}
