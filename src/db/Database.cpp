#include "db/Database.h"
#include "db/DescriptionLocks.h"
#include "db/ErrorText.h"
#include "db/ValueFunctions.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QtEndian>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sqlite3.h>
#include <thread>

namespace db {

DbError::DbError(int code, const QString& message, int extendedCode)
    : std::runtime_error(message.toStdString()), m_code(code), m_extendedCode(extendedCode), m_message(message)
{
}

QString quoteName(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// ---------------------------------------------------------------------------------------------

Database::Database(const QString& path, bool create) : m_path(path)
{
    open(SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0));
}

Database::Database(const QString& path, Access) : m_path(path)
{
    open(SQLITE_OPEN_READONLY);
    // Belt and braces: the connection also refuses writes at the level of the statement.
    try {
        executeScript(QStringLiteral("PRAGMA query_only = 1"));
    } catch (...) {
        sqlite3_close_v2(m_handle);
        m_handle = nullptr;
        throw;
    }
}

void configureEngine()
{
    // The engine's memory statistics take a lock around each of its allocations, and nothing here reads them or
    // sets a heap limit: they are switched off once, before the engine is first used.
    // The engine's locks are then held so that no other descriptor's close in the process can drop them
    // (DescriptionLocks.h); the system calls are changed before the first connection, as the engine requires.
    static const bool configured = [] {
        const bool memoryStatus = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
        installDescriptionLocks();
        return memoryStatus;
    }();
    Q_UNUSED(configured);
}

void Database::open(int flags)
{
    configureEngine();
    const QString& path = m_path;
    const QByteArray p = path.toUtf8();
    // A connection that could not be set up is closed, and the refusal names the file and the cause.
    const auto refuse = [&](int rc) {
        const QString msg = m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle)) : QStringLiteral("内存不足");
        const int systemErrno = m_handle ? sqlite3_system_errno(m_handle) : 0;
        sqlite3_close(m_handle);
        m_handle = nullptr;
        throw DbError(rc, QStringLiteral("无法打开数据库文件 %1: %2").arg(path, errorText(rc, msg, systemErrno)));
    };
    if (const int rc = sqlite3_open_v2(p.constData(), &m_handle, flags, nullptr); rc != SQLITE_OK)
        refuse(rc);
    sqlite3_extended_result_codes(m_handle, 1);
    try {
        defineValueFunctions(*this);
    } catch (const DbError& e) {
        refuse(e.code());
    }
    // Several windows hold their own connection at once: wait for a lock rather than fail at once.
    sqlite3_busy_timeout(m_handle, 5000);
    // No page of a transaction goes to the log before its commit (see allowCacheSpill); the setting holds for the
    // files attached later too.
    if (!(flags & SQLITE_OPEN_READONLY)) {
        if (const int rc = sqlite3_exec(m_handle, "PRAGMA cache_spill = OFF", nullptr, nullptr, nullptr);
            rc != SQLITE_OK)
            refuse(rc);
    }
}

void Database::allowCacheSpill(bool allow)
{
    Q_ASSERT(m_depth == 0);
    execute(allow ? QStringLiteral("PRAGMA cache_spill = ON") : QStringLiteral("PRAGMA cache_spill = OFF"));
    m_spills = allow;
}

CacheSpillScope::~CacheSpillScope()
{
    try {
        m_db.allowCacheSpill(false);
    } catch (const DbError&) {
        // The connection then still counts as spilling: a transaction of it taken back in part is never kept.
    }
}

std::unique_ptr<Database> Database::openUntrusted(const QString& path, int maxValueBytes)
{
    std::unique_ptr<Database> db(new Database);
    db->m_path = path;
    db->open(SQLITE_OPEN_READONLY);
    sqlite3* h = db->m_handle;
    int ignored = 0;
    sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, &ignored);
    sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &ignored);
    sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &ignored);
    sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_VIEW, 0, &ignored);
    sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &ignored);
    sqlite3_limit(h, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(h, SQLITE_LIMIT_LENGTH, maxValueBytes);
    db->execute(QStringLiteral("PRAGMA query_only=1"));
    return db;
}

Database::~Database()
{
    m_cached.clear(); // statements go before their connection
    if (m_handle)
        sqlite3_close_v2(m_handle);
}

void Database::fail(int code) const
{
    const DbError error(code,
                        errorText(code, QString::fromUtf8(sqlite3_errmsg(m_handle)), sqlite3_system_errno(m_handle)),
                        sqlite3_extended_errcode(m_handle));
    noteFailure(error);
    throw error;
}

// Keeps the failure after which the engine has ended the open transaction, to be given as the reason for
// everything refused until it is rolled back.
void Database::noteFailure(const DbError& error) const
{
    // A failed statement inside a transaction that may spill has undone its own changes: the rest of the
    // transaction must not be committed after it.
    if (m_spills && m_depth > 0 && !sqlite3_get_autocommit(m_handle))
        m_partlyUndone = true;
    if (!m_lostBy && transactionLost())
        m_lostBy = error;
}

bool Database::transactionLost() const
{
    return m_depth > 0 && (m_partlyUndone || sqlite3_get_autocommit(m_handle));
}

void Database::failLostTransaction() const
{
    const QString lost = QStringLiteral("数据库已撤销这次尚未保存的全部修改。");
    if (m_lostBy)
        throw DbError(m_lostBy->code(), lost + QLatin1Char('\n') + m_lostBy->message(), m_lostBy->extendedCode());
    throw DbError(SQLITE_ABORT, lost);
}

int Database::execute(const QString& sql, const QVariantList& params)
{
    Statement q(*this, sql, params);
    return q.exec();
}

void Database::executeScript(const QString& sql)
{
    if (transactionLost())
        failLostTransaction();
    char* err = nullptr;
    const QByteArray s = sql.toUtf8();
    const int rc = sqlite3_exec(m_handle, s.constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : QString();
        sqlite3_free(err);
        const DbError error(rc, errorText(rc, msg, sqlite3_system_errno(m_handle)), sqlite3_extended_errcode(m_handle));
        noteFailure(error);
        throw error;
    }
}

QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    Statement q(*this, sql, params);
    if (q.next())
        return q.value(0);
    return {};
}

QStringList Database::texts(const QString& sql, const QVariantList& params)
{
    QStringList out;
    Statement q(*this, sql, params);
    while (q.next())
        out.append(q.text(0));
    return out;
}

bool Database::exists(const QString& sql, const QVariantList& params)
{
    Statement q(*this, sql, params);
    return q.next();
}

Statement& Database::cached(const QString& sql)
{
    auto it = m_cached.find(sql);
    if (it == m_cached.end())
        it = m_cached.emplace(sql, std::make_unique<Statement>(*this, sql)).first;
    it->second->reset();
    return *it->second;
}

namespace {

// The checkpoint after a large run: a thread of the process, which no connection waits for when it closes. Its
// connection keeps the log open meanwhile, so that no other connection's closing folds the log in itself.
struct BackgroundCheckpoint
{
    std::mutex lock; // held while the thread is started or joined
    std::thread thread;
    std::atomic<bool> running{false};

    void join()
    {
        const std::lock_guard<std::mutex> hold(lock);
        if (thread.joinable())
            thread.join();
    }
    // The process ends only once the log has been copied as far as it could be.
    ~BackgroundCheckpoint() { join(); }
};

BackgroundCheckpoint& backgroundCheckpoint()
{
    static BackgroundCheckpoint checkpoint;
    return checkpoint;
}

} // namespace

void Database::checkpointInBackground(std::function<void()> whenComplete)
{
    BackgroundCheckpoint& c = backgroundCheckpoint();
    const std::lock_guard<std::mutex> hold(c.lock);
    if (c.thread.joinable())
        c.thread.join();
    // The checkpoint's connection is opened here, before this call returns: from then on it keeps the log open, so
    // that the closing of this connection (the last one of the process, maybe) does not copy the log itself.
    sqlite3* handle = nullptr;
    const QByteArray path = m_path.toUtf8();
    // The connection reads the schema first: only then does it know that the database keeps a log.
    if (sqlite3_open_v2(path.constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(handle, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // A checkpoint that could not run leaves the log as it is, for the next one: nothing is lost.
        sqlite3_close_v2(handle);
        return;
    }
    c.running = true;
    c.thread = std::thread([handle, &c, whenComplete = std::move(whenComplete)] {
        int logged = 0, copied = 0;
        const int rc = sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
        sqlite3_close_v2(handle);
        if (rc == SQLITE_OK && logged == copied && whenComplete)
            whenComplete();
        c.running = false;
    });
}

bool Database::checkpoint()
{
    int logged = 0, copied = 0;
    return sqlite3_wal_checkpoint_v2(m_handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied) == SQLITE_OK &&
           logged == copied;
}

bool backgroundCheckpointRunning()
{
    return backgroundCheckpoint().running;
}

void waitForBackgroundCheckpoint()
{
    backgroundCheckpoint().join();
}

qint64 Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_handle);
}

bool Database::hasTable(const QString& table)
{
    return exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?"), {table});
}

QStringList Database::fieldNames(const QString& table)
{
    QStringList names;
    Statement q(*this, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table});
    while (q.next())
        names.append(q.text(0));
    return names;
}

QString Database::declaredType(const QString& table, const QString& field)
{
    // Straight from the connection's schema: no statement to prepare (the import asks for hundreds of fields).
    const char* type = nullptr;
    if (sqlite3_table_column_metadata(m_handle, nullptr, table.toUtf8().constData(), field.toUtf8().constData(), &type,
                                      nullptr, nullptr, nullptr, nullptr) != SQLITE_OK ||
        !type)
        return {};
    return QString::fromUtf8(type);
}

int Database::declaredSize(const QString& table, const QString& field)
{
    return sizeOfDeclaredType(declaredType(table, field));
}

int Database::sizeOfDeclaredType(const QString& declaredType)
{
    if (!declaredType.contains(QLatin1Char('('))) // most types carry no size: no need for the expression
        return 0;
    static const QRegularExpression sized(QStringLiteral("^\\s*TEXT\\s*\\(\\s*(\\d+)\\s*\\)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto m = sized.match(declaredType);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The transaction commands run thousands of times in a long import: they are prepared once per connection.
void Database::begin()
{
    if (transactionLost())
        failLostTransaction();
    cached(m_depth == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT sp%1").arg(m_depth)).exec();
    ++m_depth;
}

void Database::commit()
{
    Q_ASSERT(m_depth > 0);
    // Ended by the engine: nothing of it can be committed. The depth stays for the rollback that must follow.
    if (transactionLost())
        failLostTransaction();
    if (m_depth == 1)
        cached(QStringLiteral("COMMIT")).exec();
    else
        cached(QStringLiteral("RELEASE sp%1").arg(m_depth - 1)).exec();
    --m_depth;
}

void Database::rollback()
{
    Q_ASSERT(m_depth > 0);
    --m_depth;
    // Ended by the engine already (the savepoints with it): nothing is left to undo.
    if (sqlite3_get_autocommit(m_handle)) {
        if (m_depth == 0) {
            m_lostBy.reset();
            m_partlyUndone = false;
        }
        return;
    }
    if (m_depth == 0) {
        m_partlyUndone = false;
        cached(QStringLiteral("ROLLBACK")).exec();
        m_lostBy.reset();
    } else if (m_spills) {
        // Only the whole transaction can be taken back (see allowCacheSpill); the outermost rollback does it.
        m_partlyUndone = true;
    } else {
        cached(QStringLiteral("ROLLBACK TO sp%1").arg(m_depth)).exec();
        cached(QStringLiteral("RELEASE sp%1").arg(m_depth)).exec();
    }
}

// ---------------------------------------------------------------------------------------------

Transaction::Transaction(Database& db) : m_db(db)
{
    m_db.begin();
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            m_db.rollback();
        } catch (const DbError&) {
            // The connection is unusable; the caller already has the failure that brought us here.
        }
    }
}

void Transaction::commit()
{
    m_db.commit();
    m_done = true;
}

// ---------------------------------------------------------------------------------------------

Statement::Statement(Database& db, const QString& sql, const QVariantList& params) : m_db(&db)
{
    const QByteArray s = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db.handle(), s.constData(), int(s.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        db.fail(rc);
    bindAll(params);
}

Statement::Statement(Statement&& other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt)
{
    other.m_stmt = nullptr;
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::bindAll(const QVariantList& params)
{
    for (int i = 0; i < params.size(); ++i)
        bind(i + 1, params.at(i));
}

void Statement::bind(int position, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (value.isNull() && value.typeId() != QMetaType::QString) {
        rc = sqlite3_bind_null(m_stmt, position);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(m_stmt, position, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
            rc = sqlite3_bind_int64(m_stmt, position, value.toLongLong());
            break;
        case QMetaType::Float:
        case QMetaType::Double:
            rc = sqlite3_bind_double(m_stmt, position, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            rc = sqlite3_bind_blob(m_stmt, position, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate:
            rc = bindDate(position, *static_cast<const QDate*>(value.constData()));
            break;
        case QMetaType::QDateTime:
            rc = sqlite3_bind_text(
                m_stmt, position,
                value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8().constData(), -1,
                SQLITE_TRANSIENT);
            break;
        case QMetaType::QString:
            rc = bindText(position, *static_cast<const QString*>(value.constData()));
            break;
        default: {
            if (value.metaType() == QMetaType::fromType<Utf8Text>()) {
                const auto* text = static_cast<const Utf8Text*>(value.constData());
                rc = sqlite3_bind_text64(m_stmt, position, text->size == 0 ? "" : text->data,
                                         sqlite3_uint64(text->size), SQLITE_STATIC, SQLITE_UTF8);
                break;
            }
            // Text, including the empty text (which stays "" and never becomes Null).
            rc = bindText(position, value.toString());
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        m_db->fail(rc);
}

void Statement::bindColumnAsText(int position, const Statement& source, int column)
{
    sqlite3_stmt* from = source.m_stmt;
    if (sqlite3_column_type(from, column) != SQLITE_BLOB) {
        bindColumn(position, source, column);
        return;
    }
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(from, column));
    const int size = sqlite3_column_bytes(from, column);
    const int rc = sqlite3_bind_text64(m_stmt, position, size > 0 ? bytes : "", sqlite3_uint64(size), SQLITE_TRANSIENT,
                                       SQLITE_UTF8);
    if (rc != SQLITE_OK)
        m_db->fail(rc);
}

void Statement::bindColumn(int position, const Statement& source, int column)
{
    const int rc = sqlite3_bind_value(m_stmt, position, sqlite3_column_value(source.m_stmt, column));
    if (rc != SQLITE_OK)
        m_db->fail(rc);
}

namespace {

// UTF-8 of a text without surrogates (every character of the Basic Multilingual Plane), written at out, which
// has room for three bytes per character and one more; the end of what was written, or nullptr at the first
// surrogate, which the caller leaves to Qt's encoder. Bulk imports bind tens of megabytes of Chinese text, for
// which Qt's general encoder is several times slower.
char* bmpToUtf8(QStringView text, char* out)
{
    const char16_t* s = text.utf16();
    const char16_t* const end = s + text.size();
    auto* d = reinterpret_cast<unsigned char*>(out);
    while (s < end) {
        const char16_t c = *s++;
        if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
            // Three bytes, stored as one word of four: the buffer has room for three bytes per character and one.
            const quint32 bytes =
                (0xE0u | (c >> 12)) | ((0x80u | ((c >> 6) & 0x3Fu)) << 8) | ((0x80u | (c & 0x3Fu)) << 16);
            qToUnaligned(qToLittleEndian(bytes), d);
            d += 3;
        } else if (c < 0x80) {
            *d++ = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            *d++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            return nullptr;
        }
    }
    return reinterpret_cast<char*>(d);
}

} // namespace

// The text is encoded straight into a buffer that SQLite takes over: long texts (memos) are neither copied
// once more nor encoded through a temporary.
int Statement::bindText(int position, QStringView text)
{
    if (text.isEmpty())
        return sqlite3_bind_text(m_stmt, position, "", 0, SQLITE_STATIC);
    // The system's allocator, not the engine's: the engine's counts and locks each of its allocations.
    auto* buffer = static_cast<char*>(std::malloc(size_t(text.size()) * 3 + 1));
    if (!buffer)
        return SQLITE_NOMEM;
    const char* end = bmpToUtf8(text, buffer);
    if (!end) {
        QStringEncoder utf8(QStringEncoder::Utf8);
        end = utf8.appendToBuffer(buffer, text);
    }
    return sqlite3_bind_text64(m_stmt, position, buffer, sqlite3_uint64(end - buffer), std::free, SQLITE_UTF8);
}

Utf8Text Utf8Text::encode(QStringView text, char* out)
{
    const char* end = bmpToUtf8(text, out);
    if (!end) {
        QStringEncoder utf8(QStringEncoder::Utf8);
        end = utf8.appendToBuffer(out, text);
    }
    return {out, qsizetype(end - out)};
}

// A date as ISO text, written directly for the years 1 to 9999 (Qt's own text otherwise): imports bind it
// thousands of times.
int Statement::bindDate(int position, QDate date)
{
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    if (!date.isValid() || year < 1 || year > 9999)
        return sqlite3_bind_text(m_stmt, position, date.toString(Qt::ISODate).toUtf8().constData(), -1,
                                 SQLITE_TRANSIENT);
    char text[11];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return sqlite3_bind_text(m_stmt, position, text, 10, SQLITE_TRANSIENT);
}

bool Statement::next()
{
    // A statement started after the engine ended the caller's transaction would run on its own, and a write would
    // be committed alone.
    if (!sqlite3_stmt_busy(m_stmt) && m_db->transactionLost())
        m_db->failLostTransaction();
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    m_db->fail(rc);
}

int Statement::exec()
{
    while (next()) {
    }
    return sqlite3_changes(m_db->handle());
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

void Statement::rewind()
{
    sqlite3_reset(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int i) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

int Statement::columnIndex(const QString& name) const
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i)
        if (columnName(i) == name)
            return i;
    return -1;
}

QVariant Statement::value(int i) const
{
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, i));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, i)), sqlite3_column_bytes(m_stmt, i)));
    case SQLITE_NULL:
        return {};
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i)),
                                          sqlite3_column_bytes(m_stmt, i)));
    }
}

QVariant Statement::value(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(SQLITE_ERROR, QStringLiteral("no column %1").arg(name));
    return value(i);
}

bool Statement::isNull(int i) const
{
    return sqlite3_column_type(m_stmt, i) == SQLITE_NULL;
}

QString Statement::text(int i) const
{
    if (isNull(i))
        return QString(QLatin1String(""));
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i)),
                             sqlite3_column_bytes(m_stmt, i));
}

QString Statement::text(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(SQLITE_ERROR, QStringLiteral("no column %1").arg(name));
    return text(i);
}

qint64 Statement::integer(int i) const
{
    return sqlite3_column_int64(m_stmt, i);
}

double Statement::real(int i) const
{
    return sqlite3_column_double(m_stmt, i);
}

QByteArrayView Statement::utf8(int i) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    return QByteArrayView(text, text ? sqlite3_column_bytes(m_stmt, i) : 0);
}

qsizetype Statement::byteSize(int i) const
{
    const int type = sqlite3_column_type(m_stmt, i);
    return type == SQLITE_TEXT || type == SQLITE_BLOB ? sqlite3_column_bytes(m_stmt, i) : -1;
}

} // namespace db
