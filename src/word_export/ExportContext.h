#pragma once

#include "word_export/ExportRecord.h"

#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>

class Dialogs;
class QWidget;
namespace db {
class Database;
}

// What the section writers of one conversion run share. The window fills it: its own connection, its dialogs,
// and, when 转换 is pressed, the project captured from the list. Nothing in it changes while a run is going on.
struct ExportContext
{
    db::Database* db = nullptr;
    Dialogs* dialogs = nullptr;
    QWidget* parent = nullptr;
    QString programFolder;
    // The project being converted: the number shown in the list's selected row when 转换 was pressed.
    QString projectNo;
    // ExportRow: the project's 申报书 row (FillAppCertificate reads the certificate row put here instead).
    ExportRecord exportRow;
    // ExportCategory: the row's 成果类别, taken before Word starts.
    QString exportCategory;
    // Whether "基层奖" is chosen; read by Page1 when it runs.
    std::function<bool()> grassroots;
};

// A failure as the messages show it: its number and its description.
struct ExportFailure
{
    int number = 0;
    QString description;
};

// Number and description of a failure of the engine (WordError), of the database (db::DbError), of a row
// (MissingFieldError) or of the export itself (SectionNotFound).
ExportFailure describeFailure(const std::exception& e);

// " n:description", as the conversion run shows a failure.
QString runFailureText(const ExportFailure& failure);

// A section heading that a bounded heading search did not find before the end of the document.
class SectionNotFound : public std::runtime_error
{
public:
    explicit SectionNotFound(const QString& heading);
    QString heading() const { return m_heading; }
    QString description() const;

private:
    QString m_heading;
};
