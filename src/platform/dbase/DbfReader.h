#pragma once

#include "platform/dbase/DbfField.h"
#include "platform/dbase/HeldFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace dbase {

// Reads a dBASE table (dBASE III and IV, with its memo file) whose text is GBK.
//
// The file is outside input: every count, length and pointer in it is checked against the bytes that are
// really there, and a file that lies (a record count past the end of the file, a field past the record, a memo
// pointer past the end of the memo file, a memo text without its end) is refused with a Chinese reason in
// errorString(); nothing is ever read outside the file.
//
// Values, by field type (a field that holds only blanks is Null for every type):
//   C  QString, trailing blanks removed        N, F  qlonglong without decimals, else double; "***" is Null
//   D  QDate; "00000000" and an invalid date are Null
//   L  bool (T t Y y / F f N n); "?" is Null   M  QString from the memo file; block 0 or blank is Null
//
// Reading: open(), then either next() to walk the records in file order, deleted records skipped, or seek() to
// one record by its position in the file (0-based; deleted records count). After either, value() gives a field
// by position or by name, values() the whole record.
//
//   DbfReader r;
//   if (!r.open(path)) show(r.errorString());
//   while (r.next()) use(r.value(0), r.value("XMMC"));
//   if (r.hasError()) show(r.errorString());
class DbfReader
{
public:
    DbfReader();

    // How open() reads: the table and its memo file read whole, memo fields giving their texts; or both files
    // held open, the records read a few hundred kilobytes at a time, and memo fields giving their places, a
    // dbase::MemoPlace in the QVariant (Null as for a text), the memo file (memoFile()) read only as far as is
    // needed to find where each text ends. Either way a memo that runs past the end of the file is an error of
    // the record. Copies of a reader share the files held open.
    enum class Memos { Texts, Places };

    // Opens path. A table with memo fields needs its memo file: the file beside it with the same name and the
    // extension .dbt, found without regard to the case of the name (sb.DBF finds SB.dbt).
    bool open(const QString& path, Memos memos = Memos::Texts);
    // The same from bytes in memory (the memo file's bytes, or a null array when there is none).
    bool openData(const QByteArray& table, const QByteArray& memo = QByteArray());

    bool hasError() const { return !m_error.isEmpty(); }
    QString errorString() const { return m_error; }

    // The path of the memo file that open() found, or empty.
    QString memoPath() const { return m_memoPath; }
    // The memo file that open() holds open when it gives memo places; null otherwise.
    std::shared_ptr<const HeldFile> memoFile() const { return m_memoFile; }

    const QList<DbfField>& fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    // The position of the field of that name, compared without regard to the case of ASCII letters; -1 if none.
    int fieldIndex(const QString& name) const;

    // The number of records in the file, deleted ones included.
    qint64 recordCount() const { return m_recordCount; }

    // Moves to the next record that is not deleted; false at the end or on an error (hasError() tells).
    bool next();
    // Moves back before the first record, so that next() starts again.
    void rewind();
    // Moves to the record at position index (0-based, deleted records included); false when out of range or on
    // an error. isDeleted() tells whether that record is marked deleted.
    bool seek(qint64 index);
    // The position of the current record in the file, -1 before the first.
    qint64 position() const { return m_position; }
    bool isDeleted() const { return m_deleted; }

    // Values of the current record; an invalid QVariant for a position or name that does not exist.
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    const QVariantList& values() const { return m_values; }

private:
    bool fail(const QString& reason);
    bool parseHeader();
    bool readRecord(qint64 index);
    bool readMemo(QByteArrayView pointer, QVariant* out);
    qint64 memoSize() const;
    bool memoBytes(qint64 offset, qint64 length, QByteArray* out);
    qint64 tableSize() const;
    const char* recordData(qint64 index);

    QByteArray m_table; // the whole file; only its header when the file is held open
    std::shared_ptr<const HeldFile> m_tableFile;
    QByteArray m_window; // of a table held open: the records from m_windowFirst on
    qint64 m_windowFirst = 0;
    qint64 m_windowCount = 0;
    QByteArray m_memo;
    std::shared_ptr<const HeldFile> m_memoFile;
    QByteArray m_memoWindow; // of a memo file held open: its bytes from m_memoWindowStart on
    qint64 m_memoWindowStart = 0;
    bool m_hasMemoFile = false;
    QString m_memoPath;
    QString m_error;
    QList<DbfField> m_fields;
    QList<int> m_offsets;
    int m_version = 0;
    int m_headerLength = 0;
    int m_recordLength = 0;
    qint64 m_recordCount = 0;
    int m_memoBlockSize = 512;
    qint64 m_position = -1;
    bool m_deleted = false;
    QVariantList m_values;
};

} // namespace dbase
