// velk-templates <output folder> <description>...
// Writes each described document (resources/templates/<name>.txt) as <output folder>/<name>.
#include "platform/docengine/DocumentScript.h"
#include "platform/docengine/DocxWriter.h"
#include "platform/docengine/WordTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: velk-templates <output folder> <description>...\n");
        return 2;
    }
    const QDir out(args.at(1));
    // mkpath also succeeds when the folder already exists, so an earlier output folder is reused.
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "velk-templates: cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    int failures = 0;
    // Every argument after the output folder is a description. A failure is counted and the loop
    // moves on to the next one, so a single bad description does not stop the others; the exit
    // code is 1 if any failed.
    for (const QString& source : args.mid(2)) {
        const QFileInfo info(source);
        QFile f(source);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "velk-templates: cannot read %s\n", qPrintable(source));
            ++failures;
            continue;
        }
        QString name = info.fileName();
        // This drops the last four characters whatever they are, so "报告.docx.txt" becomes
        // "报告.docx".
        name.chop(4); // ".txt"
        // Only WordError is caught here, from either the parse or the write, and it is reported
        // with the source file's path.
        try {
            const docengine::ScriptResult r =
                docengine::parseDocumentScript(QString::fromUtf8(f.readAll()), info.absolutePath());
            docengine::writeDocx(r.tree, r.page, out.filePath(name));
        } catch (const docengine::WordError& e) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(source), qPrintable(e.description()));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
