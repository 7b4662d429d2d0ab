#pragma once

#include "platform/dbase/DbfField.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace dbase {

// Writes a dBASE IV table with GBK text, and its memo file (.dbt, dBASE IV entries) when it has memo fields.
//
// Field names are cut to 10 bytes of GBK at a character boundary; when two names become equal (compared without
// regard to ASCII case) the later one is cut further and ends in a number, 1, 2, ... (主要完成单位1 and
// 主要完成单位2 become 主要完成单 and 主要完成1). fields() gives the names as written.
//
// Values are converted by field type; Null, and a value that does not convert, is written as a blank field
// (which a reader takes as no value):
//   C  the text, cut at a character boundary to the field's width (truncatedValues() counts the cuts)
//   N, F  a number with the field's decimals; a number too wide for the field is an error
//   D  a QDate, QDateTime or a text that the program's one date reading reads (2003-05-01, 20030501,
//      2003年5月1日, a time of day after it): its day. A text that is no date is written blank, and a time of day
//      cannot be written; dateLosses() names both.
//   L  T or F
//   M  the text, into the memo file (an empty text is written as no value)
//
//   DbfWriter w({DbfField::character("XMBH", 9), DbfField::memo("XMJJ")});
//   w.addRecord({"200301001", longText});
//   if (!w.save(path)) show(w.errorString());
//
// save() writes the table and the memo file each to a temporary file beside its target; only when both are
// complete and synced are they renamed into place, and a failure at any point leaves both old files as they were.
class DbfWriter
{
public:
    explicit DbfWriter(const QList<DbfField>& fields);

    // False when the field definitions cannot be written (no field, more than 255, a width out of range);
    // errorString() says why. Nothing can be added or saved then.
    bool isValid() const { return m_valid; }
    QString errorString() const { return m_error; }

    // The fields as they are written: names cut and made unique, fixed widths applied.
    const QList<DbfField>& fields() const { return m_fields; }

    // Appends one record; values by field position, missing ones Null. False on an error (the record is not
    // added; errorString() says which value of which field).
    bool addRecord(const QVariantList& values);
    // An error of addRecord as the user is told it: after the project whose record it was ("项目“2023001”："),
    // when known.
    static QString inRecord(const QString& projectNo, const QString& error);
    qint64 recordCount() const { return m_count; }
    int truncatedValues() const { return m_truncated; }
    // What the date fields could not hold, in sentences for the user (one a line), naming the first few values
    // and their records; empty when every date was written whole.
    QString dateLosses() const;

    // The file images as they stand (the memo image is empty when the table has no memo field).
    QByteArray tableBytes() const;
    QByteArray memoBytes() const;

    // For a table written as its records come, without holding them (a table without memo fields): the header
    // for the records added so far, and the records added since the last clearRecords(). The file is the header,
    // the records in order and the end mark 1A; written before the records, the header must be written again at
    // the end, when recordCount() is final. clearRecords() keeps the room the records took, so that the next
    // ones are formed in memory already in use: a fresh buffer for every piece would pay again for new pages and
    // for the copies of its growth.
    QByteArray headerBytes() const { return header(); }
    const QByteArray& records() const { return m_records; }
    void clearRecords() { m_records.resize(0); }

    // Writes path (a .dbf) and, when the table has memo fields, the memo file beside it (the same name with the
    // extension .dbt, or .DBT when the table's extension is upper case).
    bool save(const QString& path);

    static QString memoPathFor(const QString& tablePath);

private:
    bool fail(const QString& reason);
    QByteArray header() const;
    bool appendMemo(const QString& text, QByteArray* pointer);
    struct DateLoss
    {
        int count = 0;
        QStringList named;
    };
    void noteDateLoss(DateLoss* loss, const QString& field, const QVariant& value);

    QList<DbfField> m_fields;
    bool m_valid = true;
    bool m_hasMemo = false;
    QString m_error;
    int m_recordLength = 1;
    qint64 m_count = 0;
    int m_truncated = 0;
    DateLoss m_notDates;
    DateLoss m_timesLeftOut;
    QByteArray m_records;
    QByteArray m_memo;
};

} // namespace dbase
