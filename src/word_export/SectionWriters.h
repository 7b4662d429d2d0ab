#pragma once

#include "word_export/ExportContext.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace docengine {
class WordApplication;
class Selection;
} // namespace docengine

// The section writers of the recommendation document. Each one moves the selection of the document being
// written a fixed number of lines, cells or characters from where the writer before it left it and types the
// project's values there; the counts are the layout of the templates under doc/ (see resources/templates). The
// window frmConvert calls them in the run's order and publishes them under their own names.
//
// Failures: Page1 reports nothing and runs every step; Page8, FillUnitBlock, FillReviewSheet1/2 and
// FillAppCertificate report their own failures and go on as their contracts say; every other writer lets a
// failure reach the run (WordError, db::DbError, MissingFieldError).
class SectionWriters
{
public:
    explicit SectionWriters(ExportContext& context) : m_ctx(context) {}

    // Title block (grass-roots kind) and section 一.
    void Page1(docengine::WordApplication& objWord);
    // Texts of sections 二 and 三, the detailed-content file in place of the placeholder table of 三.2.
    void Page2(docengine::WordApplication& objWord);
    void Page3(docengine::WordApplication& objWord);
    void Page4(docengine::WordApplication& objWord);
    void Page5(docengine::WordApplication& objWord);
    void Page6(docengine::WordApplication& objWord);
    void Page7(docengine::WordApplication& objWord);
    // The award, evaluation and patent tables of sections 四 to 六.
    void Page8(docengine::WordApplication& objWord, const QString& cID);
    // Section 十 (attachment list).
    void Page9(docengine::WordApplication& objWord);
    // Section 七, one block per contributor, and section 八, one block per completing unit.
    void Page10(docengine::WordApplication& objWord);
    void Page11(docengine::WordApplication& objWord);
    // Section 九 (opinion of the recommending unit).
    void Page12(docengine::WordApplication& objWord);
    // The attachment file on a new page at the end of the document.
    void Page13(docengine::WordApplication& objWord);

    void FillContributorBlock(docengine::WordApplication& objWord, const ExportRecord& row);
    void FillUnitBlock(docengine::WordApplication& objWord, const ExportRecord& row);
    void FillReviewSheet1(docengine::WordApplication& objWord, const ExportRecord& row);
    void FillReviewSheet2(docengine::WordApplication& objWord, const ExportRecord& row);
    // One application certificate from the row held as ExportRow, into the blank certificate sheet under the
    // selection. Not part of the conversion run.
    void FillAppCertificate(docengine::WordApplication& objWord);

    // The values of a contributor block after the rank, in the order of the block's value cells.
    static QStringList contributorValues(const ExportRecord& row);

private:
    void typeField(docengine::WordApplication& word, int lines, bool toLineEnd, const QString& field);
    void findHeading(docengine::WordApplication& word, const QString& text, bool pumpEvents);
    void writeListTable(docengine::WordApplication& word, const QList<ExportRecord>& rows, const QStringList& columns,
                        const QString& dateColumn);
    // The failure rule of a filler that reports each failure of a step under title and goes on.
    std::function<void(const std::function<void()>&)> reportingRule(const QString& title);

    ExportContext& m_ctx;
};
