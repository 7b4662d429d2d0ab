#include "catalogue/CatalogueStore.h"

#include "catalogue/QueryConditionCompiler.h"
#include "core/MyGlobal.h"
#include "core/SideFileJournal.h"
#include "core/SideFiles.h"
#include "core/TextRules.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "values/SingleText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

#include <cstring>
#include <utility>
#include <vector>

const QStringList CatalogueStore::ChildTableOrder = {
    QStringLiteral("完成人员"),     QStringLiteral("完成单位"),         QStringLiteral("曾获奖励情况"),
    QStringLiteral("项目评价情况"), QStringLiteral("申请获得专利情况"), QStringLiteral("审查表1"),
    QStringLiteral("审查表2"),      QStringLiteral("推广应用证明")};

namespace {

const QString ListColumns = QStringLiteral(
    "SELECT rowid, \"项目编号\", \"成果类别\", \"中文名称\", \"推荐等级\", \"审定等级\", \"基层申报等级\", "
    "\"基层奖励等级\", \"年度\", \"英文名称\", \"类别编号\" FROM \"申报书\"");

// A number as the list shows it: a stored Single without trailing zeros, a whole number as its digits.
QString numberText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
        return values::storedScoreText(v.toDouble());
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    default:
        return v.toString();
    }
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Before a renumbering is committed: the side files of the old number can be renamed to the new one. Refused
// (nothing changed yet) when the new number cannot name a file, or when something other than a file stands
// under an old or a new name.
void checkRenumberable(const QString& programFolder, const QString& oldNumber, const QString& newNumber)
{
    for (const auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment}) {
        const auto oldPath = SideFiles::path(programFolder, oldNumber, kind);
        if (!oldPath || !QFileInfo::exists(*oldPath))
            continue; // no file under the old number (a number that cannot name a file has none)
        const auto newPath = SideFiles::path(programFolder, newNumber, kind);
        if (!newPath)
            throw SideFileError(QStringLiteral("新的项目编号不能用作文件名：%1").arg(SideFiles::refusal(newNumber)));
        const auto notAFile = [](const QString& path) { return QFileInfo::exists(path) && !QFileInfo(path).isFile(); };
        if (notAFile(*oldPath) || notAFile(*newPath))
            throw SideFileError(QStringLiteral("无法把文件 %1 改名为 %2：其中一个名字是文件夹，不是文件。")
                                    .arg(nativePath(*oldPath), nativePath(*newPath)));
    }
}

} // namespace

CatalogueStore::CatalogueStore(db::Database& db, const QString& programFolder)
    : m_db(db), m_programFolder(programFolder)
{
}

CatalogueStore::Listing CatalogueStore::listByYearAndCategory(const QString& year, const QString& category,
                                                              const std::function<void(int)>& rowRead)
{
    QStringList terms;
    QVariantList params;
    if (!year.isEmpty()) {
        terms.append(QStringLiteral("trim(\"年度\") = ?"));
        params.append(year);
        if (!category.isEmpty()) {
            terms.append(QStringLiteral("\"成果类别\" = ?"));
            params.append(category);
        }
    } else if (!category.isEmpty()) {
        terms.append(QStringLiteral("trim(\"成果类别\") = ?"));
        params.append(category);
    }
    const QString where = terms.isEmpty() ? QString() : QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    return list(where + QStringLiteral(" ORDER BY \"项目编号\", rowid"), params, rowRead);
}

CatalogueStore::Listing CatalogueStore::listByCondition(const CompiledCondition& condition, const QString& year,
                                                        const std::function<void(int)>& rowRead)
{
    QStringList terms;
    QVariantList params = condition.params;
    if (!year.isEmpty()) {
        terms.append(QStringLiteral("\"年度\" = ?"));
        params.append(year);
    }
    return list(QueryConditionCompiler::whereClause(condition, terms) + QStringLiteral(" ORDER BY rowid"), params,
                rowRead);
}

namespace {

// The texts of a column whose values repeat from row to row (categories, levels, years): each distinct value is
// made once, from the engine's bytes, and every row holds a shared copy of it, which keeps a list of a hundred
// thousand rows small and spares an allocation per cell. Past a few dozen distinct values the column is taken as
// one that does not repeat, and each cell is made on its own.
class RepeatedTexts
{
public:
    template <class Make> QString text(QByteArrayView key, Make make)
    {
        for (const auto& [bytes, text] : m_seen)
            if (bytes == key)
                return text;
        if (m_seen.size() >= Kept)
            return make();
        m_seen.emplace_back(key.toByteArray(), make());
        return m_seen.back().second;
    }

private:
    static constexpr size_t Kept = 64;
    std::vector<std::pair<QByteArray, QString>> m_seen;
};

} // namespace

CatalogueStore::Listing CatalogueStore::list(const QString& whereAndOrder, const QVariantList& params,
                                             const std::function<void(int)>& rowRead)
{
    Listing out;
    struct Repair
    {
        qint64 rowid;
        qsizetype row; // its place in out.rows
        QString category;
    };
    QList<Repair> repairs;
    {
        RepeatedTexts categories, categoryCodes, recommend, award, grassApply, grassAward, years;
        // A Null level shows as one blank.
        const QString blank = QStringLiteral(" ");
        const auto level = [&blank](const db::Statement& q, int i, RepeatedTexts& texts) {
            return q.isNull(i) ? blank : texts.text(q.utf8(i), [&] { return q.text(i); });
        };
        // A number keyed on its type and value; anything else (Null, a text) made as it comes.
        const auto number = [](const db::Statement& q, int i, RepeatedTexts& texts) {
            const QVariant v = q.value(i);
            char key[1 + sizeof(double)];
            if (v.typeId() == QMetaType::Double) {
                const double d = v.toDouble();
                key[0] = 'd';
                std::memcpy(key + 1, &d, sizeof d);
            } else if (v.typeId() == QMetaType::LongLong) {
                const qint64 n = v.toLongLong();
                key[0] = 'n';
                std::memcpy(key + 1, &n, sizeof n);
            } else {
                return numberText(v);
            }
            return texts.text(QByteArrayView(key, sizeof key), [&] { return numberText(v); });
        };
        db::Statement q(m_db, ListColumns + whereAndOrder, params);
        while (q.next()) {
            // Filled where it lies: a row is never copied into the list.
            Row& r = out.rows.emplaceBack();
            r.number = q.text(1);
            r.category = categories.text(q.utf8(2), [&] { return q.text(2); });
            r.cname = q.text(3);
            r.recommendLevel = level(q, 4, recommend);
            r.awardLevel = level(q, 5, award);
            r.grassApply = number(q, 6, grassApply);
            r.grassAward = number(q, 7, grassAward);
            r.year = years.text(q.utf8(8), [&] { return q.text(8); });
            r.ename = q.text(9);
            r.categoryCode = categoryCodes.text(q.utf8(10), [&] { return q.text(10); });
            if (r.categoryCode.isEmpty()) // empty text or Null
                repairs.append({q.integer(0), out.rows.size() - 1, r.category});
            if (rowRead)
                rowRead(int(out.rows.size()));
        }
    }
    if (repairs.isEmpty())
        return out;

    // Codes are looked up first (GetKindCode reads on a connection of its own), then written together.
    QVariantList codes;
    for (const Repair& r : std::as_const(repairs)) {
        if (rowRead)
            rowRead(int(out.rows.size()));
        QString failure;
        codes.append(MyGlobal::GetKindCode(r.category, &failure));
        if (!failure.isEmpty() && out.kindFailure.isEmpty())
            out.kindFailure = failure;
    }
    db::Transaction t(m_db);
    db::Statement update(m_db, QStringLiteral("UPDATE \"申报书\" SET \"类别编号\" = ? WHERE rowid = ?"));
    for (qsizetype i = 0; i < repairs.size(); ++i) {
        update.reset();
        update.bind(1, codes.at(i));
        update.bind(2, repairs.at(i).rowid);
        update.exec();
    }
    t.commit();
    for (qsizetype i = 0; i < repairs.size(); ++i)
        out.rows[repairs.at(i).row].categoryCode = codes.at(i).toString();
    return out;
}

void CatalogueStore::testCondition(const CompiledCondition& condition)
{
    db::Statement q(m_db,
                    QStringLiteral("SELECT * FROM \"申报书\"") + QueryConditionCompiler::whereClause(condition) +
                        QStringLiteral(" LIMIT 1"),
                    condition.params);
    q.next();
}

bool CatalogueStore::exists(const QString& number)
{
    return m_db.exists(QStringLiteral("SELECT 1 FROM \"申报书\" WHERE \"项目编号\" = ?"), {number});
}

void CatalogueStore::add(const Identity& p)
{
    m_db.execute(
        QStringLiteral("INSERT INTO \"申报书\" (\"年度\", \"项目编号\", \"成果类别\", \"类别编号\", \"评审组\", "
                       "\"中文名称\", \"英文名称\", \"项目名称可否公布\") VALUES (?, ?, ?, ?, ?, ?, ?, 1)"),
        {p.year, p.number, p.category, p.categoryCode, p.reviewGroup, p.cname, p.ename});
}

void CatalogueStore::chkOtherDbf(const QString& cOldItemCode, const QString& cNewItemCode)
{
    for (const QString& table : ChildTableOrder)
        m_db.execute(QStringLiteral("UPDATE %1 SET \"项目编号\" = ? WHERE \"项目编号\" = ?").arg(db::quoteName(table)),
                     {cNewItemCode, cOldItemCode});
}

QStringList CatalogueStore::change(const QString& oldNumber, const Identity& p)
{
    const bool renumber = p.number != oldNumber;
    qint64 journalEntry = 0;
    {
        // A project's child rows may outgrow memory: the changed pages may go to the log before the commit. No part
        // of the transaction is taken back on its own; a failure rolls all of it back.
        db::CacheSpillScope spilling(m_db);
        db::Transaction t(m_db);
        if (renumber) {
            checkRenumberable(m_programFolder, oldNumber, p.number);
            chkOtherDbf(oldNumber, p.number);
        }
        const QVariant rowid = m_db.scalar(
            QStringLiteral("SELECT rowid FROM \"申报书\" WHERE \"项目编号\" = ? ORDER BY rowid LIMIT 1"), {oldNumber});
        if (!rowid.isValid())
            throw db::DbError(0, QStringLiteral("没有当前记录：申报书中找不到编号 '%1'。").arg(oldNumber));
        m_db.execute(
            QStringLiteral("UPDATE \"申报书\" SET \"年度\" = ?, \"项目编号\" = ?, \"成果类别\" = ?, \"类别编号\" = ?, "
                           "\"评审组\" = ?, \"中文名称\" = ?, \"英文名称\" = ? WHERE rowid = ?"),
            {p.year, p.number, p.category, p.categoryCode, p.reviewGroup, p.cname, p.ename, rowid});
        // The side files follow the rows: noted here, renamed once the change is committed.
        if (renumber)
            journalEntry = SideFileJournal::recordRenumbering(m_db, m_programFolder, oldNumber, p.number);
        SideFileJournal::faultPoint("rows changed");
        t.commit();
    }
    if (!renumber)
        return {};
    SideFileJournal::faultPoint("committed");
    return SideFileJournal::carryOut(m_db, m_programFolder, journalEntry);
}

CatalogueStore::Deletion CatalogueStore::remove(const QString& number, const std::function<void(Stage)>& onStage)
{
    const auto stage = [&](Stage s) {
        if (onStage)
            onStage(s);
    };
    Deletion out;
    stage(Stage::MainRow);
    const QVariant rowid = m_db.scalar(
        QStringLiteral("SELECT rowid FROM \"申报书\" WHERE \"项目编号\" = ? ORDER BY rowid LIMIT 1"), {number});
    if (!rowid.isValid())
        return out;
    out.found = true;

    qint64 journalEntry = 0;
    {
        db::CacheSpillScope spilling(m_db); // as in change(): the deletion is kept whole or not at all
        db::Transaction t(m_db);
        m_db.execute(QStringLiteral("DELETE FROM \"申报书\" WHERE rowid = ?"), {rowid});
        const QString where = QStringLiteral("\"项目编号\" = ?");
        const auto clear = [&](const char* table) {
            MyGlobal::DeleteAllRecords(m_db, QString::fromUtf8(table), where, {number});
        };
        stage(Stage::Contributors);
        clear("完成人员");
        stage(Stage::Units);
        clear("完成单位");
        stage(Stage::AwardsAndEvaluations);
        clear("曾获奖励情况");
        clear("项目评价情况");
        stage(Stage::Patents);
        clear("申请获得专利情况");
        stage(Stage::ReviewSheets);
        clear("审查表1");
        clear("审查表2");
        stage(Stage::Certificates);
        clear("推广应用证明");
        journalEntry = SideFileJournal::recordDeletion(m_db, number);
        SideFileJournal::faultPoint("rows changed");
        t.commit();
    }
    SideFileJournal::faultPoint("committed");
    out.filesLeft = SideFileJournal::carryOut(m_db, m_programFolder, journalEntry);
    return out;
}
