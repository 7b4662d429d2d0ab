#pragma once

// Shared set-up of the Word-import tests: documents made by the export from its fixture project, a run of 转换
// in a fresh import window, and a snapshot of every table the import writes.

#include "ExportTestKit.h"
#include "Soffice.h"

#include "core/MyGlobal.h"
#include "db/Database.h"
#include "word_export/ExportStore.h"
#include "word_import/frmWordToDbs.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace importkit {

// The tables an import writes or deletes from.
inline const QStringList Tables{
    QStringLiteral("申报书"),       QStringLiteral("完成人员"),     QStringLiteral("完成单位"),
    QStringLiteral("曾获奖励情况"), QStringLiteral("项目评价情况"), QStringLiteral("申请获得专利情况"),
    QStringLiteral("推广应用证明"), QStringLiteral("审查表1"),      QStringLiteral("审查表2")};

// Every row of every table above, as text, in a fixed order.
inline QStringList snapshot()
{
    db::Database db(MyGlobal::DatabasePath);
    QStringList rows;
    for (const QString& t : Tables) {
        db::Statement q(db, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.columnCount(); ++i)
                cells.append(q.isNull(i) ? QStringLiteral("<null>") : q.text(i));
            rows.append(t + QLatin1Char('|') + cells.join(QLatin1Char('|')));
        }
    }
    return rows;
}

// Exports projectNo of the folder's database and saves the document as path (OOXML).
inline bool exportToFile(TestProgramFolder& folder, const QString& projectNo, bool grassroots, const QString& path)
{
    docengine::Document doc = exportkit::exportProject(folder, projectNo, grassroots);
    if (doc.isNull())
        return false;
    doc.saveAs(path);
    docengine::WordApplication::quitAll();
    return true;
}

// The side files in work/ that a project is exported with.
enum class SideFiles { None, Detail, DetailAndAttachment };

// Installs the export's templates in the folder, stores the full fixture project numbered projectNo with the side
// files asked for, and exports it as path (OOXML).
inline bool exportFullProject(TestProgramFolder& folder, const QString& projectNo, const QString& path,
                              SideFiles sideFiles = SideFiles::None, bool grassroots = false)
{
    exportkit::installTemplates(folder);
    exportkit::insertFullProject(projectNo);
    if (sideFiles != SideFiles::None)
        exportkit::writeSideFiles(folder, projectNo, true, sideFiles == SideFiles::DetailAndAttachment);
    return exportToFile(folder, projectNo, grassroots, path);
}

// Re-saves a .docx through LibreOffice Writer into outDir (made when missing); returns the new file's path, or ""
// when it failed.
inline QString resaveWithWriter(const QString& path, const QString& outDir)
{
    if (!QDir().mkpath(outDir) || !soffice::convert(path, QStringLiteral("docx"), outDir))
        return {};
    const QString out = QDir(outDir).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".docx"));
    return QFileInfo::exists(out) ? out : QString();
}

// Runs 转换 in a fresh import window on path with the year given; the folder's dialogs answer.
inline void runImport(TestProgramFolder& folder, const QString& path, const QString& year = QStringLiteral("2023"))
{
    frmWordToDbs w(folder.dialogs);
    w.cboYear->setCurrentText(year);
    w.txtFile->setText(path);
    w.cmdConvert->click();
}

// A document from a description (the format of resources/templates), saved as path.
inline void writeDocument(const QString& script, const QString& path)
{
    exportkit::buildFromScript(script, path);
}

inline QVariantMap row(const QString& table, const QString& projectNo, const QString& order = QStringLiteral("rowid"))
{
    db::Database db(MyGlobal::DatabasePath);
    db::Statement q(db, QStringLiteral("SELECT * FROM \"%1\" WHERE \"项目编号\" = ? ORDER BY %2").arg(table, order),
                    {projectNo});
    QVariantMap m;
    if (q.next())
        for (int i = 0; i < q.columnCount(); ++i)
            m.insert(q.columnName(i), q.value(i));
    return m;
}

// A text of mixed Chinese and English paragraphs joined by CR LF, as the program stores texts. Each paragraph
// starts with the field's name and wraps three or four times in the document's body, the wraps falling after
// blanks between English words and between Chinese characters.
inline QString mixedText(const QString& field, int paragraphs)
{
    QStringList list;
    for (int n = 1; n <= paragraphs; ++n)
        list.append(field +
                    QStringLiteral("第%1段：The subgrade monitoring system records temperature and settlement data, "
                                   "processing in several units before the results are compared with the design "
                                   "values. 监测数据经过多个单位处理后汇总，an early-warning model flags every "
                                   "section whose deformation exceeds the limit (2.5 mm).")
                        .arg(n));
    return list.join(QStringLiteral("\r\n"));
}

inline QList<QVariantMap> rows(const QString& table, const QString& projectNo)
{
    db::Database db(MyGlobal::DatabasePath);
    db::Statement q(db, QStringLiteral("SELECT * FROM \"%1\" WHERE \"项目编号\" = ? ORDER BY rowid").arg(table),
                    {projectNo});
    QList<QVariantMap> list;
    while (q.next()) {
        QVariantMap m;
        for (int i = 0; i < q.columnCount(); ++i)
            m.insert(q.columnName(i), q.value(i));
        list.append(m);
    }
    return list;
}

// The conversion run writes no certificate page: the certificates reach the document as the user sends them, in
// the attachment, each page filled by the export's certificate filler. The attachment file of the project is
// made of those pages.
inline bool writeCertificateAttachment(TestProgramFolder& folder, const QString& projectNo, const QString& dir)
{
    using namespace docengine;
    const QString sheet = exportkit::installCertificateSheet(folder);
    QList<ExportRecord> certificates;
    {
        db::Database db(MyGlobal::DatabasePath);
        certificates = ExportStore::certificates(db, projectNo);
    }
    QStringList pages;
    for (const ExportRecord& certificate : certificates) {
        frmConvert w(folder.dialogs);
        w.setExportRow(certificate);
        WordApplication word;
        Document page = exportkit::openTemplate(word, sheet);
        w.FillAppCertificate(word);
        pages.append(QDir(dir).filePath(QStringLiteral("certificate%1.docx").arg(pages.size() + 1)));
        page.saveAs(pages.last());
        word.quit();
    }
    if (pages.isEmpty() || !folder.dialogs.messages().isEmpty())
        return false;
    WordApplication word;
    Document attachment = exportkit::openTemplate(word, pages.first());
    Selection s = word.selection();
    for (const QString& page : pages.mid(1)) {
        s.endKey(Unit::Story);
        s.insertBreak(BreakType::Page);
        s.insertFile(page);
    }
    attachment.saveAs(folder.filePath(QStringLiteral("work/") + projectNo + QStringLiteral("_附件内容.wrd")));
    word.quit();
    return true;
}

} // namespace importkit
