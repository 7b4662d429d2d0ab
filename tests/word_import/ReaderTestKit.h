#pragma once

// Shared set-up of the section readers' tests: a document (exported from a fixture project, or built from a
// description), an import context over it on the test folder's database, and the walk's way to a heading.

#include "ExportTestKit.h"

#include "db/Database.h"
#include "platform/docengine/WordApplication.h"
#include "word_import/ImportContext.h"
#include "word_import/Readers.h"

#include <QDir>
#include <memory>

namespace readerkit {

// The application that holds doc as its active document.
inline docengine::WordApplication applicationOf(const docengine::Document& doc)
{
    for (const docengine::WordApplication& app : docengine::WordApplication::instances())
        if (app.isRunning() && app.documents().count() > 0 && app.activeDocument() == doc)
            return app;
    QTest::qFail("no application holds the document", __FILE__, __LINE__);
    return docengine::WordApplication::instances().last();
}

// The titles of the critical boxes shown, in order.
inline QStringList criticalTitles(const ScriptedDialogs& dialogs)
{
    QStringList titles;
    for (const auto& m : dialogs.messages())
        if (m.message.icon == Dialogs::Icon::Critical)
            titles.append(m.message.title);
    return titles;
}

// One import context over a document, on the folder's database.
struct Reading
{
    Reading(TestProgramFolder& folder, const docengine::Document& doc)
        : word(applicationOf(doc)), db(MyGlobal::DatabasePath), ctx(word, db, folder.dialogs)
    {
        ctx.selection().homeKey(docengine::Unit::Story);
    }

    // The walk's reading up to the next line that is exactly heading (one tab dropped at each end), which is then
    // selected, as the walk leaves it for a reader. False when the document ends first.
    bool toHeading(const QString& heading, int maxLines = 5000)
    {
        if (ctx.selection().start() == 0 && ctx.lineText() == heading)
            return true; // the document's first line
        for (int i = 0; i < maxLines; ++i) {
            const int before = ctx.selection().end();
            QString line = ctx.ReadLineText();
            if (line.startsWith(QLatin1Char('\t')))
                line = ImportContext::trimBlanks(line.mid(1));
            if (line.endsWith(QLatin1Char('\t')))
                line = ImportContext::trimBlanks(line.chopped(1));
            if (line == heading)
                return true;
            if (ctx.selection().end() == before && i > 0)
                return false;
        }
        return false;
    }

    // The walk's next line after a reader returned.
    QString nextLine()
    {
        QString line = ctx.ReadLineText();
        if (line.startsWith(QLatin1Char('\t')))
            line = ImportContext::trimBlanks(line.mid(1));
        if (line.endsWith(QLatin1Char('\t')))
            line = ImportContext::trimBlanks(line.chopped(1));
        return line;
    }

    // Calls a reader as the walk does: with its page set for the failure titles.
    void read(void (*reader)(ImportContext&), int page)
    {
        ctx.setPage(page);
        reader(ctx);
    }

    docengine::WordApplication word;
    db::Database db;
    ImportContext ctx;
};

// A document built from a description, opened in a new headless application.
inline docengine::Document documentFrom(TestProgramFolder& folder, const QString& script,
                                        const QString& name = QStringLiteral("fixture.docx"))
{
    const QString path = folder.filePath(QStringLiteral("work/") + name);
    exportkit::buildFromScript(script, path);
    // The document handle keeps its application alive; cleanup() quits every instance.
    docengine::WordApplication word;
    return word.documents().open(path);
}

inline QString field(const ImportRow& row, const char* name)
{
    return row.text(QString::fromUtf8(name));
}

} // namespace readerkit
