#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// A failure of the database: its SQLite result code and the engine's description. The engine's extended result
// code for it (sqlite3_extended_errcode: which file call failed, say) is kept for diagnosis; the user reads only
// the message.
class DbError : public std::runtime_error
{
public:
    DbError(int code, const QString& message, int extendedCode = 0);
    int code() const { return m_code; }
    // The engine's extended code, or code() where the failure did not come from the engine's connection.
    int extendedCode() const { return m_extendedCode ? m_extendedCode : m_code; }
    QString message() const { return m_message; }

private:
    int m_code;
    int m_extendedCode;
    QString m_message;
};

class Database;

// A text already in UTF-8, bound as text as it stands: a view of bytes that the caller keeps unchanged until the
// statement is reset or the parameter bound again (it is bound without a copy). A bulk writer encodes its texts
// on another thread than the one that runs the statements, so that the writing thread does not encode tens of
// megabytes of text itself.
struct Utf8Text
{
    const char* data = nullptr;
    qsizetype size = 0;

    // Writes the UTF-8 of text at out, which has room for three bytes per UTF-16 unit and one more, and returns
    // the text written there.
    static Utf8Text encode(QStringView text, char* out);
};

// A prepared statement. Values are always bound as parameters ("?"), never pasted into the SQL.
// Reading: while (q.next()) { q.text(0); q.value("姓名"); }
class Statement
{
public:
    Statement(Database& db, const QString& sql, const QVariantList& params = {});
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept;

    // Binds by 1-based position. QVariant types: null, bool, integers, double/float, QString, Utf8Text (text),
    // QByteArray (blob), QDate/QDateTime (stored as ISO text).
    void bind(int position, const QVariant& value);
    void bindAll(const QVariantList& params);
    // Binds the current value of a column of another statement as it stands (type, Null, text and blob bytes),
    // without going through QVariant: the fast path of table-to-table copies.
    void bindColumn(int position, const Statement& source, int column);
    // The same for a text field, which always holds text: a blob value is bound as text of the same bytes.
    void bindColumnAsText(int position, const Statement& source, int column);

    // Steps to the next row; false at the end. Throws DbError on failure.
    bool next();
    // Runs a statement that returns no rows; returns the number of rows changed.
    int exec();
    // Makes the statement ready to run again, its parameters unbound.
    void reset();
    // Makes the statement ready to run again with the values bound as they are (for a statement run many times
    // over that binds every parameter each time).
    void rewind();

    int columnCount() const;
    QString columnName(int i) const;
    int columnIndex(const QString& name) const; // -1 when absent
    QVariant value(int i) const;
    QVariant value(const QString& name) const;
    bool isNull(int i) const;
    // Column as text; a Null value reads as empty text.
    QString text(int i) const;
    QString text(const QString& name) const;
    qint64 integer(int i) const;
    double real(int i) const;
    // The size in bytes of a text (UTF-8) or blob value; -1 for Null and numbers, which it leaves as they are.
    qsizetype byteSize(int i) const;
    // Column as the engine's UTF-8 text, valid until the next step or reset; a Null value reads as empty, a number
    // as the engine writes it.
    QByteArrayView utf8(int i) const;

private:
    int bindText(int position, QStringView text);
    int bindDate(int position, QDate date);

    Database* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// A connection to one database file. Each window opens its own and closes it when it closes.
class Database
{
public:
    // Opens an existing file (create = false) or creates it. Throws DbError when it cannot be opened.
    explicit Database(const QString& path, bool create = false);
    // Opens an existing file for reading only: any statement that would write fails with SQLITE_READONLY,
    // whatever text reached it. Throws DbError when it cannot be opened.
    enum class Access { ReadOnly };
    Database(const QString& path, Access access);

    // A file that came from outside (an exchange file someone sent): opened read-only, with nothing in its
    // schema allowed to run: no triggers, no views, only innocuous functions in what the schema holds
    // (trusted_schema off), defensive mode on, no ATTACH, and values limited to maxValueBytes so that a
    // huge row fails with an error instead of exhausting memory.
    static std::unique_ptr<Database> openUntrusted(const QString& path, int maxValueBytes = 64 * 1024 * 1024);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const { return m_path; }
    sqlite3* handle() const { return m_handle; }

    // Runs one statement with bound parameters; returns the number of rows changed.
    int execute(const QString& sql, const QVariantList& params = {});
    // Runs a script of several statements without parameters (schema scripts only).
    void executeScript(const QString& sql);
    // First column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // First column of every row as text (Null as empty text), in the order of the statement.
    QStringList texts(const QString& sql, const QVariantList& params = {});
    bool exists(const QString& sql, const QVariantList& params = {});
    qint64 lastInsertId() const;

    // A statement prepared once for this connection and kept until it closes, handed out reset and without
    // bindings. For SQL run many times over (an insert in a loop, the transaction commands): bind, run it to its
    // end, and do not hold it across a call that may ask for the same text.
    Statement& cached(const QString& sql);

    // Schema look-ups.
    bool hasTable(const QString& table);
    QStringList fieldNames(const QString& table);
    // Declared type as written in the schema, e.g. "TEXT(150)", "LONGTEXT", "SMALLINT".
    QString declaredType(const QString& table, const QString& field);
    // Declared size of a text field in bytes of the system code page; 0 when the field has none (memo,
    // numbers) or does not exist.
    int declaredSize(const QString& table, const QString& field);
    // The size in a declared type "TEXT(n)"; 0 for any other type.
    static int sizeOfDeclaredType(const QString& declaredType);

    // Copies what the write-ahead log holds into the database file (a passive checkpoint) on a thread and a
    // connection of its own, so that a long run that switched the automatic checkpoints off for its connection
    // need not wait for it. What was committed is safe in the log either way. The checkpoint is the process's,
    // not this connection's: closing the connection does not wait for it (see waitForBackgroundCheckpoint). A
    // second call, from any connection, waits for the first. whenComplete, where given, is called on that thread
    // once the whole log is in the database file (and the file synced), not when the checkpoint stopped short.
    void checkpointInBackground(std::function<void()> whenComplete = {});
    // The same copy here and now, on this connection; true when the whole log is in the database file (also when
    // the database keeps no log), false when a reader held part of it back or the copy failed.
    bool checkpoint();

    // A connection opened for writing keeps every page a transaction changes in its cache until the commit,
    // however far past the cache's size: the engine never writes them to the log before. Written there early (a
    // page given up to make room, or the cache written out), a page changed again is written over its frame, and
    // the engine of this system then leaves the checksums of the frames after it unwritten until the commit; a
    // savepoint rolled back in between (ROLLBACK TO, or a failed statement's own rollback) leaves frames that no
    // commit sums, and a crash's recovery drops everything from the first of them, committed transactions with it.
    //
    // allowCacheSpill() lets the cache write a transaction's pages to the log when it outgrows its size, for one
    // transaction of many pages that is never kept in part (the start-up upgrade, and CacheSpillScope): once part of it
    // has been taken back, a statement that failed inside it or a savepoint rolled back, the whole transaction counts
    // as lost (see below) and only its rollback remains. Call it outside a transaction. allowCacheSpill(false) keeps
    // the pages until the commit again (see CacheSpillScope).
    void allowCacheSpill(bool allow = true);

    // Nested transactions are savepoints; see Transaction.
    //
    // After a failed statement the engine may have rolled the whole transaction back by itself (a full disk, a
    // write or temporary-file error). The connection then no longer holds what it began: begin() and commit()
    // throw the failure that ended it, as does every statement started before the outermost transaction is
    // rolled back (rollback() then has nothing left to undo), so that nothing written afterwards is committed on
    // its own, outside the transaction its caller believes open.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }
    // Whether a transaction begun here has been ended by the engine, or taken back in part while it may spill (see
    // allowCacheSpill), and not yet rolled back by its owner.
    bool transactionLost() const;
    [[noreturn]] void failLostTransaction() const;

    [[noreturn]] void fail(int code) const;

private:
    void open(int flags);

    Database() = default;
    QString m_path;
    sqlite3* m_handle = nullptr;
    int m_depth = 0;
    bool m_spills = false;
    // A part of the open transaction was taken back while its pages may have been written to the log.
    mutable bool m_partlyUndone = false;
    // The failure after which the engine ended the open transaction (see begin()).
    mutable std::optional<DbError> m_lostBy;
    void noteFailure(const DbError& error) const;
    std::unordered_map<QString, std::unique_ptr<Statement>> m_cached;
};

// Whether the checkpoint that checkpointInBackground() started is still copying the log into the database file.
bool backgroundCheckpointRunning();
// Waits until it has ended (at once when none runs). The program waits for it before it ends, showing what it
// waits for; the end of the process waits for it in any case.
void waitForBackgroundCheckpoint();

// A scope in which a connection lets its cache spill (Database::allowCacheSpill), for a transaction of many pages
// that is kept whole or thrown away, never taken back in part (no savepoint of it rolled back, no failed statement
// inside it kept): an export or a backup into a file of its own, the system initialisation, the catalogue's
// renumbering and its deletion of a project. Such a transaction may outgrow memory. The connection keeps its pages
// until the commit again when the scope ends. Taken outside a transaction.
class CacheSpillScope
{
public:
    explicit CacheSpillScope(Database& db) : m_db(db) { m_db.allowCacheSpill(true); }
    ~CacheSpillScope();
    CacheSpillScope(const CacheSpillScope&) = delete;
    CacheSpillScope& operator=(const CacheSpillScope&) = delete;

private:
    Database& m_db;
};

// Rolls back unless commit() was called. Every operation that writes more than one row uses one.
class Transaction
{
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& m_db;
    bool m_done = false;
};

// The program-wide settings of the engine, made once before its first use; every opening of a connection here
// calls it first.
void configureEngine();

// Quotes a schema name (table or field) for SQL text. Names come from the schema, never from input.
QString quoteName(const QString& name);

} // namespace db

Q_DECLARE_TYPEINFO(db::Utf8Text, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(db::Utf8Text)
