#pragma once

#include "word_export/ExportContext.h"

#include <QString>
#include <functional>

namespace docengine {
class WordApplication;
}
class SectionWriters;

// The conversion run of 转换: makes the recommendation document of one project from the main template, calls the
// section writers in their order, assembles the review sheets of each kind in a second application and pastes
// them in, and leaves the document open and unsaved in the visible document window. Writes nothing to the
// database. Every failure is shown through the context's dialogs; the run never throws.
class ConversionRun
{
public:
    ConversionRun(ExportContext& context, SectionWriters& writers) : m_ctx(context), m_writers(writers) {}

    // Converts the project numbered projectNo (the number captured when 转换 was pressed).
    void run(const QString& projectNo);

    // The template files under the program folder's doc/ folder.
    static QString mainTemplatePath(const QString& programFolder);
    static QString sheetTemplatePath(const QString& programFolder, int kind);

private:
    enum class Outcome { Done, Skipped, EndRun };
    // Runs one step under the run's failure rule: error 429 skips the step, any other failure is shown as
    // " n:description" under "文件转换" and ends the run.
    Outcome step(const std::function<void()>& body);
    // Steps 9 and 10: the review sheets of one kind (1 or 2), pasted at the start of the main document's
    // current line.
    void reviewSheets(docengine::WordApplication& word, int kind);

    ExportContext& m_ctx;
    SectionWriters& m_writers;
};
