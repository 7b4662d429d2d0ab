#include "exchange/ImportStore.h"

#include "core/SideFileJournal.h"
#include "core/SideFiles.h"
#include "core/TextRules.h"
#include "db/Database.h"
#include "db/FaultPoint.h"
#include "db/GroupedCommit.h"
#include "db/Schema.h"
#include "db/Upgrade.h"
#include "exchange/ExchangeFile.h"
#include "exchange/ImportGroupCopy.h"
#include "exchange/ImportValueRule.h"
#include "platform/files/AtomicFile.h"
#include "values/Gbk.h"
#include "values/LongText.h"
#include "values/SingleText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <limits>
#include <optional>

namespace ImportStore {

namespace {

QStringList fileFields(db::Database& file, const QString& table)
{
    return file.fieldNames(table);
}

// A side file copied under its staged name beside its place (SideFileJournal::stagedPath) before the commit that
// holds the project's rows. Removed again unless the journal has taken it over (release()): from then on it is
// moved into place after the commit, or by the next start.
struct StagedFile
{
    StagedFile(QString staged, QString target, int kindBit)
        : path(std::move(staged)), place(std::move(target)), bit(kindBit)
    {
    }
    ~StagedFile()
    {
        if (!m_released)
            QFile::remove(path);
    }
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    void release() { m_released = true; }

    const QString path;
    const QString place;
    const int bit; // SideFileJournal::fileBit of its kind

private:
    bool m_released = false;
};

std::unique_ptr<StagedFile> stage(const SideCopy& copy, const QString& programFolder, const QString& targetNo)
{
    for (const auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment}) {
        const auto place = SideFiles::path(programFolder, targetNo, kind);
        if (!place || QDir::cleanPath(QFileInfo(*place).absoluteFilePath()) !=
                          QDir::cleanPath(QFileInfo(copy.target).absoluteFilePath()))
            continue;
        QString error;
        if (!SideFileJournal::stageCopy(copy.source, programFolder, targetNo, kind, &error))
            throw db::DbError(0, error);
        return std::make_unique<StagedFile>(*SideFileJournal::stagedPath(programFolder, targetNo, kind), *place,
                                            SideFileJournal::fileBit(kind));
    }
    throw db::DbError(
        0, QStringLiteral("“%1”不是项目'%2'的wrd文档。").arg(QDir::toNativeSeparators(copy.target), targetNo));
}

} // namespace

Structure checkStructure(db::Database& system, db::Database& file)
{
    if (!ExchangeFile::hasPlainTable(file, QStringLiteral("main"), db::Schema::ProjectTable))
        return Structure::NoProjectTable;
    const QStringList fields = fileFields(file, db::Schema::ProjectTable);
    if (fields.size() > system.fieldNames(db::Schema::ProjectTable).size() || !fields.contains(NumberField) ||
        !fields.contains(QStringLiteral("中文名称")))
        return Structure::Mismatch;
    return Structure::Fits;
}

int fileProjectCount(db::Database& file)
{
    return int(std::min<qint64>(file.scalar(QStringLiteral("SELECT count(*) FROM main.\"申报书\"")).toLongLong(),
                                std::numeric_limits<int>::max()));
}

FileProjects::FileProjects(db::Database& file)
    : m_query(std::make_unique<db::Statement>(
          file, QStringLiteral("SELECT \"项目编号\", \"中文名称\" FROM main.\"申报书\" ORDER BY rowid")))
{
}

FileProjects::~FileProjects() = default;

bool FileProjects::next(ListRow& row)
{
    if (!m_query->next())
        return false;
    row.projectNo = m_query->text(0);
    row.name = m_query->text(1);
    return true;
}

bool projectExists(db::Database& system, const QString& projectNo)
{
    return system.exists(QStringLiteral("SELECT 1 FROM \"申报书\" WHERE \"项目编号\" = ?"), {projectNo});
}

struct ProjectWriter::Pending
{
    QString sourceNo;
    QString targetNo;
    bool overwrite = false;
    bool cut = false;
    std::vector<std::unique_ptr<StagedFile>> staged;
    QString error;           // why it was lost when its group was written again; its rows are then not stored
    qint64 journalEntry = 0; // the entry of its staged files in the side-file journal, once recorded
};

namespace {
// A group is committed early when it holds this many side files, or MaxGroupProjects projects: what the writer and
// the engine hold for a group (the pending projects, the list of numbers, the journals) does not grow with the run.
constexpr int MaxPendingFiles = 64;

// Whether a declared type gives its field text affinity, by the engine's rule: INT makes it a number field,
// otherwise CHAR, CLOB or TEXT a text field.
bool isTextType(const QString& declared)
{
    const QString type = declared.toUpper();
    if (type.contains(QLatin1String("INT")))
        return false;
    return type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
           type.contains(QLatin1String("TEXT"));
}

} // namespace

ProjectWriter::ProjectWriter(db::Database& system, db::Database& file, const QString& programFolder)
    : m_system(system), m_file(file), m_programFolder(programFolder),
      m_group(std::make_unique<db::GroupedCommit>(system))
{
    // The whole run reads one snapshot of the file under one lock, rather than locking and checking the file
    // again for each of its many small reads.
    m_file.execute(QStringLiteral("BEGIN"));
    m_readingFile = true;
    // The snapshot is taken at the first read: here, before anything else of the file is looked at.
    m_file.scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_master"));
    // The group copy's savepoint and statements journal the pages they change, megabytes for a group of thousands
    // of projects: in files, the engine keeps the first 64 KB of each journal in memory and the rest in a temporary
    // file, so that the run's memory does not grow with the group.
    m_tempStore = system.scalar(QStringLiteral("PRAGMA temp_store")).toInt();
    system.execute(QStringLiteral("PRAGMA temp_store = FILE"));
    // Each commit is safe in the write-ahead log; copying the log into the database file, which the engine would
    // do after every large commit before returning, is left to a thread of its own once the run is over, so that
    // the run writes each page once.
    m_autoCheckpoint = system.scalar(QStringLiteral("PRAGMA wal_autocheckpoint")).toInt();
    system.execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    db::Statement numbers(system, QStringLiteral("SELECT rowid, \"项目编号\" FROM \"申报书\" ORDER BY rowid"));
    while (numbers.next())
        if (!numbers.isNull(1) && !m_systemNumbers.contains(numbers.text(1)))
            m_systemNumbers.insert(numbers.text(1), numbers.integer(0));
    for (const QString& name : ExchangeFile::tables()) {
        if (!ExchangeFile::hasPlainTable(file, QStringLiteral("main"), name))
            continue;
        const QStringList inFile = fileFields(file, name);
        auto t = std::make_shared<Table>();
        t->name = name;
        t->fileFields = inFile;
        t->isProjectTable = name == db::Schema::ProjectTable;
        for (const QString& f : inFile)
            if (f.contains(NumberField)) {
                t->keyField = f;
                break;
            }
        if (t->keyField.isEmpty())
            continue;
        for (const QString& s : system.fieldNames(name)) {
            if (!t->isProjectTable && s == QLatin1String("ID"))
                continue;
            for (const QString& f : inFile)
                if (f.contains(s)) {
                    if (s == NumberField)
                        t->numberPosition = int(t->systemFields.size());
                    t->systemFields.append(s);
                    t->sizes.append(system.declaredSize(name, s));
                    t->singles.append(system.declaredType(name, s).compare(db::declaredTypeOf(db::FieldType::Single, 0),
                                                                           Qt::CaseInsensitive) == 0);
                    t->texts.append(isTextType(system.declaredType(name, s)));
                    t->numbers.append(ImportValueRule::isNumberType(system.declaredType(name, s)));
                    t->dates.append(ImportValueRule::isDateType(system.declaredType(name, s)));
                    t->matchedFields.append(f);
                    break;
                }
        }
        m_tables.append(t);
    }
    // Tests that step in at each table of a project have every project written on its own.
    if (!db::faultPoint(db::fault::ImportOneByOne))
        m_copier = GroupCopy::attach(system, file, m_tables);
}
ProjectWriter::~ProjectWriter()
{
    m_copies.clear();
    m_tables.clear();
    m_pending.clear();
    m_group.reset();
    m_copier.reset();
    try {
        m_system.execute(QStringLiteral("PRAGMA temp_store = %1").arg(m_tempStore));
        m_system.execute(QStringLiteral("PRAGMA wal_autocheckpoint = %1").arg(m_autoCheckpoint));
    } catch (const db::DbError&) {
        // Only the temporary journals and the checkpoints: the data is not concerned.
    }
    // Once the whole log is in the file, so are the projects whose side files the record outside it names.
    m_system.checkpointInBackground(SideFileJournal::forgetPlacingOnCheckpoint(m_programFolder));
    if (m_readingFile) {
        try {
            m_file.execute(QStringLiteral("COMMIT"));
        } catch (const db::DbError&) {
            // Nothing was written to the file; its lock goes with the connection.
        }
    }
}

bool ProjectWriter::write(const QString& sourceNo, const QString& targetNo, bool overwrite,
                          const QList<SideCopy>& sideFiles, Failure* failure)
{
    QString current;
    std::vector<std::unique_ptr<StagedFile>> staged;
    if (copyable(targetNo)) {
        // Copied with the other new projects of the group when it is settled (see GroupCopy::copy).
        try {
            for (const SideCopy& copy : sideFiles)
                if (QFileInfo(copy.source).isFile() && !files::sameFile(copy.source, copy.target))
                    staged.push_back(stage(copy, m_programFolder, targetNo));
            m_group->open();
        } catch (const db::DbError& e) {
            if (failure)
                *failure = {QString(), e.message()};
            return false;
        }
        m_copies.push_back(m_pending.size());
        m_groupNumbers.insert(targetNo);
        m_pendingFiles += int(staged.size());
        m_pending.push_back({sourceNo, targetNo, overwrite, false, std::move(staged), {}});
        return true;
    }
    // The projects before it are stored before it, in their order.
    flushCopies();
    try {
        m_group->open();
        // Written straight into the group unless the group has been written again after a failure (see
        // rewriteGroup); then each project has a savepoint of its own.
        std::optional<db::Transaction> project;
        if (m_savepoints)
            project.emplace(m_system);
        writeTables(sourceNo, targetNo, overwrite, &current);
        for (const SideCopy& copy : sideFiles)
            if (QFileInfo(copy.source).isFile() && !files::sameFile(copy.source, copy.target))
                staged.push_back(stage(copy, m_programFolder, targetNo));
        if (project)
            project->commit();
    } catch (const db::DbError& e) {
        if (failure)
            *failure = {current, e.message()};
        // Part of this project may be in the group: take the group back to the projects before it. So too when
        // the engine has ended the group's transaction by itself (a full disk): the projects before it are no
        // longer in it.
        if (m_group->isOpen() && (!m_savepoints || m_system.transactionLost()))
            rewriteGroup();
        return false;
    }
    if (m_addedRowid != 0)
        m_groupNumbers.insert(targetNo);
    m_pendingFiles += int(staged.size());
    m_pending.push_back({sourceNo, targetNo, overwrite, m_cut, std::move(staged), {}});
    return true;
}

void ProjectWriter::writeTables(const QString& sourceNo, const QString& targetNo, bool overwrite, QString* current)
{
    m_addedRowid = 0;
    m_cut = false;
    const std::optional<qint64> first = firstRow(targetNo);
    for (auto& t : m_tables) {
        *current = t->name;
        db::faultPoint(db::fault::ImportTable, *current);
        if (t->isProjectTable)
            writeProjectRow(*t, sourceNo, targetNo, overwrite ? first : std::nullopt);
        else
            writeChildRows(*t, sourceNo, targetNo, first.has_value());
    }
    current->clear();
}

// A project failed part-way in a group written without savepoints. The group is rolled back and its projects
// written again from the file, now each as a savepoint of its own, so that the failure takes its own project
// only; the rest of the group goes on with savepoints. A project that fails again is marked lost and reported
// when the group is settled. Where the engine ends the whole transaction with that failure (a full disk), the
// projects written before it went with it: the group is written again without the lost one, and so on, each round
// one project fewer.
void ProjectWriter::rewriteGroup()
{
    for (bool again = true; again;) {
        again = false;
        m_groupNumbers.clear();
        try {
            m_group->rollback();
        } catch (const db::DbError& e) {
            // The connection is unusable: nothing of the group is stored.
            for (Pending& p : m_pending)
                if (p.error.isEmpty())
                    p.error = e.message();
        }
        m_savepoints = true;
        for (Pending& p : m_pending) {
            if (!p.error.isEmpty()) {
                p.staged.clear();
                continue;
            }
            try {
                m_group->open();
            } catch (const db::DbError& e) {
                p.error = e.message();
                p.staged.clear();
                continue;
            }
            if (!writeInSavepoint(p) && m_system.transactionLost()) {
                again = true;
                break;
            }
        }
    }
}

// Writes one waiting project as a savepoint of its own in the open group: stored whole (true), or marked lost with
// the table it failed at.
bool ProjectWriter::writeInSavepoint(Pending& p)
{
    QString current;
    try {
        db::Transaction project(m_system);
        writeTables(p.sourceNo, p.targetNo, p.overwrite, &current);
        project.commit();
    } catch (const db::DbError& e) {
        p.error = current.isEmpty() ? e.message() : current + QStringLiteral("：") + e.message();
        p.staged.clear();
        return false;
    }
    p.cut = m_cut;
    if (m_addedRowid != 0)
        m_groupNumbers.insert(p.targetNo);
    return true;
}

QList<Outcome> ProjectWriter::settle(bool now)
{
    QList<Outcome> outcomes;
    if (m_pending.empty() && !m_group->isOpen())
        return outcomes;
    if (!now && !m_group->due() && m_pendingFiles < MaxPendingFiles && m_pending.size() < MaxGroupProjects)
        return outcomes;
    std::optional<db::DbError> copyFailure;
    try {
        flushCopies();
    } catch (const db::DbError& e) {
        copyFailure = e;
    }
    std::vector<Pending> pending = std::move(m_pending);
    m_pending.clear();
    m_pendingFiles = 0;
    m_savepoints = false;
    try {
        if (copyFailure)
            throw *copyFailure;
        db::faultPoint(db::fault::ImportCommit);
        // The moves of the staged side files are recorded with the rows: a crash after the commit leaves them to
        // the next start, one before it leaves staged files that the next start removes.
        for (Pending& p : pending) {
            int files = 0;
            for (const auto& file : p.staged)
                files |= file->bit;
            if (p.error.isEmpty() && files != 0)
                p.journalEntry = SideFileJournal::recordImport(m_system, m_programFolder, p.targetNo, files);
        }
        SideFileJournal::faultPoint("rows changed");
        m_group->commit();
        SideFileJournal::faultPoint("committed");
    } catch (const db::DbError& e) {
        try {
            m_group->rollback();
        } catch (const db::DbError&) {
            // The connection is unusable; the projects are reported with the failure that brought us here.
        }
        m_groupNumbers.clear();
        for (const Pending& p : pending) {
            outcomes.append({p.targetNo, p.overwrite, false, false, p.error.isEmpty() ? e.message() : p.error});
        }
        return outcomes; // the staged files are removed with `pending`
    }
    keepGroupNumbers();
    QList<qint64> entries;
    for (const Pending& p : pending)
        if (p.error.isEmpty() && p.journalEntry != 0)
            entries.append(p.journalEntry);
    SideFileJournal::notePlacing(m_system, m_programFolder, entries);
    for (Pending& p : pending) {
        if (!p.error.isEmpty()) {
            outcomes.append({p.targetNo, p.overwrite, false, false, p.error});
            continue;
        }
        Outcome o{p.targetNo, p.overwrite, true, p.cut, {}};
        for (auto& file : p.staged) {
            file->release(); // the journal's now: a file that cannot be moved now is moved by the next start
            QString error;
            if (!files::moveIntoPlace(file->path, file->place, &error) && o.error.isEmpty())
                o.error = error;
            SideFileJournal::faultPoint("file done");
        }
        outcomes.append(o);
    }
    // The entries whose files are in place go; the others stay for the next start.
    try {
        SideFileJournal::carryOut(m_system, m_programFolder, entries);
    } catch (const db::DbError&) {
    }
    return outcomes;
}

bool ProjectWriter::exists(const QString& projectNo) const
{
    if (m_systemNumbers.contains(projectNo) || m_groupNumbers.contains(projectNo))
        return true;
    if (!storedInRun(projectNo))
        return false;
    try {
        return firstRow(projectNo).has_value();
    } catch (const db::DbError&) {
        // Counted as found: the write that follows reads it again and fails with the reason, where a number taken
        // as new could be stored twice.
        return true;
    }
}

// Whether a committed group of this run may have stored the number: its key is among theirs.
bool ProjectWriter::storedInRun(const QString& projectNo) const
{
    return std::binary_search(m_storedKeys.cbegin(), m_storedKeys.cend(), numberKey(projectNo.toUtf8()));
}

// The rowid of the number's first 申报书 row, when the system holds the number; nothing for a number that only a
// copy still waiting holds.
std::optional<qint64> ProjectWriter::firstRow(const QString& projectNo) const
{
    if (const auto held = m_systemNumbers.constFind(projectNo); held != m_systemNumbers.cend())
        return *held;
    if (!m_groupNumbers.contains(projectNo) && !storedInRun(projectNo))
        return std::nullopt;
    db::Statement& first =
        m_system.cached(QStringLiteral("SELECT min(rowid) FROM main.\"申报书\" WHERE \"项目编号\" = ?"));
    first.bind(1, projectNo);
    std::optional<qint64> rowid;
    if (first.next() && !first.isNull(0))
        rowid = first.integer(0);
    first.reset();
    return rowid;
}

// The numbers of the group just committed join the keys of those stored in the run, merged in one step.
void ProjectWriter::keepGroupNumbers()
{
    const auto before = qsizetype(m_storedKeys.size());
    for (const QString& number : std::as_const(m_groupNumbers))
        if (!m_systemNumbers.contains(number))
            m_storedKeys.push_back(numberKey(number.toUtf8()));
    std::sort(m_storedKeys.begin() + before, m_storedKeys.end());
    std::inplace_merge(m_storedKeys.begin(), m_storedKeys.begin() + before, m_storedKeys.end());
    m_storedKeys.erase(std::unique(m_storedKeys.begin(), m_storedKeys.end()), m_storedKeys.end());
    m_groupNumbers.clear();
}

bool ProjectWriter::copyable(const QString& targetNo)
{
    if (!m_copier || exists(targetNo))
        return false;
    for (auto& t : m_tables) {
        if (t->isProjectTable)
            continue;
        loadSystemNumbers(*t);
        if (t->inSystem.contains(targetNo))
            return false;
    }
    return true;
}

// Copies the projects waiting to be copied, as a savepoint of its own in the open group. When that fails, each
// of them is written again on its own, as a savepoint of its own; one that fails then is marked lost, with the
// table it failed at, and reported when the group is settled.
void ProjectWriter::flushCopies()
{
    if (m_copies.empty())
        return;
    const std::vector<size_t> copies = std::move(m_copies);
    m_copies.clear();
    m_group->open();
    try {
        std::vector<GroupCopy::Project> projects;
        projects.reserve(copies.size());
        for (const size_t index : copies)
            projects.push_back({m_pending[index].sourceNo, m_pending[index].targetNo});
        QSet<QString> cut;
        db::Transaction copy(m_system);
        m_copier->copy(projects, &cut);
        copy.commit();
        for (const size_t index : copies)
            m_pending[index].cut = cut.contains(m_pending[index].targetNo);
        return;
    } catch (const db::DbError&) {
        // The engine ended the group's transaction with the copy: the projects written before them went with it.
        if (m_system.transactionLost()) {
            rewriteGroup();
            return;
        }
    }
    for (size_t index : copies) {
        Pending& p = m_pending[index];
        m_groupNumbers.remove(p.targetNo);
        // A failure with which the engine ended the group's transaction took the projects before it along.
        if (!writeInSavepoint(p) && m_system.transactionLost()) {
            rewriteGroup();
            return;
        }
    }
}
void ProjectWriter::loadSystemNumbers(Table& t)
{
    if (t.numbersLoaded)
        return;
    db::Statement numbers(m_system,
                          QStringLiteral("SELECT DISTINCT \"项目编号\" FROM main.%1").arg(db::quoteName(t.name)));
    while (numbers.next())
        t.inSystem.insert(numbers.text(0));
    t.numbersLoaded = true;
}

void ProjectWriter::prepare(Table& t)
{
    if (t.indexed)
        return;
    db::Statement scan(m_file, QStringLiteral("SELECT rowid, %1 FROM main.%2 ORDER BY rowid")
                                   .arg(db::quoteName(t.keyField), db::quoteName(t.name)));
    // A project's rows usually follow one another: one look-up per project, and one run of rows.
    QString lastKey;
    QList<Table::Run>* runs = nullptr;
    while (scan.next()) {
        if (scan.isNull(1))
            continue;
        const qint64 rowid = scan.integer(0);
        const QString key = scan.text(1);
        if (!runs || key != lastKey) {
            runs = &t.runsByKey[key];
            lastKey = key;
        }
        if (!runs->isEmpty() && runs->last().last + 1 == rowid)
            runs->last().last = rowid;
        else
            runs->append({rowid, rowid});
    }
    t.indexed = true;
    t.read = std::make_unique<db::Statement>(
        m_file, QStringLiteral("SELECT %1 FROM main.%2 WHERE rowid BETWEEN ? AND ? ORDER BY rowid")
                    .arg(joinedNames(t.matchedFields), db::quoteName(t.name)));
    QStringList marks, sets;
    for (const QString& f : t.systemFields) {
        marks.append(QStringLiteral("?"));
        sets.append(QStringLiteral("%1 = coalesce(?, %1)").arg(db::quoteName(f)));
    }
    t.insert = std::make_unique<db::Statement>(
        m_system, QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                      .arg(db::quoteName(t.name), joinedNames(t.systemFields), marks.join(QLatin1Char(','))));
    if (t.isProjectTable) {
        t.update =
            std::make_unique<db::Statement>(m_system, QStringLiteral("UPDATE main.%1 SET %2 WHERE rowid = ?")
                                                          .arg(db::quoteName(t.name), sets.join(QStringLiteral(", "))));
        return;
    }
    t.remove = std::make_unique<db::Statement>(
        m_system, QStringLiteral("DELETE FROM main.%1 WHERE \"项目编号\" = ?").arg(db::quoteName(t.name)));
    loadSystemNumbers(t);
}

void ProjectWriter::writeProjectRow(Table& t, const QString& sourceNo, const QString& targetNo,
                                    std::optional<qint64> overwritten)
{
    prepare(t);
    const auto runs = t.runsByKey.constFind(sourceNo);
    if (runs == t.runsByKey.cend())
        throw db::DbError(0, QStringLiteral("数据文件中没有找到项目编号为'%1'的记录").arg(sourceNo));
    const qint64 first = runs->first().first;
    t.read->rewind();
    t.read->bind(1, first);
    t.read->bind(2, first);
    if (!t.read->next())
        throw db::DbError(0, QStringLiteral("数据文件中没有找到项目编号为'%1'的记录").arg(sourceNo));

    db::Statement* out = t.insert.get();
    if (overwritten) {
        out = t.update.get();
        out->rewind();
        out->bind(int(t.systemFields.size()) + 1, *overwritten);
    } else {
        out->rewind();
    }
    bindRow(t, *out, targetNo);
    out->exec();
    if (out == t.insert.get())
        m_addedRowid = m_system.lastInsertId();
    t.read->rewind();
}

void ProjectWriter::writeChildRows(Table& t, const QString& sourceNo, const QString& targetNo, bool known)
{
    prepare(t);
    const auto runs = t.runsByKey.constFind(sourceNo);
    // A table without rows of the project leaves the project's rows in the system as they are.
    if (runs == t.runsByKey.cend())
        return;
    // Only a number the table holds rows of has rows to remove: one the system held, or one stored in this run
    // (a group copy does not note its numbers in inSystem).
    if (t.inSystem.contains(targetNo) || known) {
        t.remove->reset();
        t.remove->bind(1, targetNo);
        t.remove->exec();
    } else {
        t.inSystem.insert(targetNo);
    }
    for (const Table::Run& run : *runs) {
        t.read->rewind();
        t.read->bind(1, run.first);
        t.read->bind(2, run.last);
        qint64 left = run.last - run.first + 1;
        while (left > 0) {
            const int rows = int(std::min<qint64>(left, MaxRowsPerInsert));
            db::Statement& out = insertStatement(t, rows);
            out.rewind();
            int bound = 0;
            for (; bound < rows && t.read->next(); ++bound)
                bindRow(t, out, targetNo, bound * int(t.systemFields.size()));
            if (bound < rows)
                throw db::DbError(0, QStringLiteral("数据文件中没有找到项目编号为'%1'的记录").arg(sourceNo));
            out.exec();
            left -= rows;
        }
    }
    t.read->rewind();
}

db::Statement& ProjectWriter::insertStatement(Table& t, int rows)
{
    auto& s = t.insertMany[rows - 1];
    if (!s) {
        QStringList marks;
        for (int i = 0; i < t.systemFields.size(); ++i)
            marks.append(QStringLiteral("?"));
        const QString row = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        QStringList values;
        for (int r = 0; r < rows; ++r)
            values.append(row);
        s = std::make_unique<db::Statement>(
            m_system, QStringLiteral("INSERT INTO main.%1 (%2) VALUES %3")
                          .arg(db::quoteName(t.name), joinedNames(t.systemFields), values.join(QLatin1Char(','))));
    }
    return *s;
}

// Binds the file's row in hand to the system fields of `out`, the project number as `targetNo`, each text cut
// to the declared size of its field (a memo's to the long text the program keeps), each real number of a
// single-precision field within its decimals, each text of a number field as the number it holds
// (ImportValueRule::numberOfText, which throws for one that holds none), each value of a date field as the date it
// gives (ImportValueRule::dateOfText, which throws for one that is none).
void ProjectWriter::bindRow(Table& t, db::Statement& out, const QString& targetNo, int offset)
{
    for (int i = 0; i < t.systemFields.size(); ++i) {
        if (i == t.numberPosition) {
            out.bind(offset + i + 1, targetNo);
            continue;
        }
        if (t.dates[i]) {
            // Any value of a date field is read by the one date reading and stored in the one text of its moment,
            // or refuses the project: never stored as text that is no date, nor as a number.
            if (t.read->isNull(i))
                out.bind(offset + i + 1, QVariant());
            else
                out.bind(offset + i + 1, ImportValueRule::dateOfText(t.read->utf8(i), t.systemFields[i]));
            continue;
        }
        if (t.numbers[i]) {
            // A text in a number field is read by the one number rule, or refuses the project: never stored as
            // text in a number field.
            if (const QVariant v = t.read->value(i);
                v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
                out.bind(offset + i + 1,
                         ImportValueRule::numberOfText(t.read->utf8(i), t.systemFields[i], t.singles[i]));
                continue;
            } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong) {
                ImportValueRule::checkFinite(t.systemFields[i], v.toDouble());
            }
        }
        const int size = t.sizes[i];
        if (size > 0 && t.read->byteSize(i) > size) {
            if (const auto cut = ImportValueRule::cutToField(t.read->utf8(i), size)) {
                out.bind(offset + i + 1, *cut);
                m_cut = true;
                continue;
            }
        } else if (size <= 0 && t.texts[i] && t.read->byteSize(i) > values::LongTextChars) {
            if (const auto cut = ImportValueRule::cutLongText(t.read->utf8(i))) {
                out.bind(offset + i + 1, *cut);
                m_cut = true;
                continue;
            }
        }
        if (t.singles[i]) {
            if (const QVariant v = t.read->value(i); v.typeId() == QMetaType::Double) {
                out.bind(offset + i + 1, ImportValueRule::storedDecimal(t.systemFields[i], v.toDouble()));
                continue;
            }
        }
        if (t.texts[i])
            out.bindColumnAsText(offset + i + 1, *t.read, i);
        else
            out.bindColumn(offset + i + 1, *t.read, i);
    }
}

} // namespace ImportStore
