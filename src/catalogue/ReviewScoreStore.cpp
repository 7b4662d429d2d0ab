/*
 * Reads and writes the expert review columns of one 申报书 row by rowid, and lists the 评委库 names and
 * the verdict choices the review window offers. A fixed table maps each of the four reviewer slots
 * to its name, verdict and score columns. read() and write() both walk that table in the same
 * order, so the column positions in read() and the parameter order in write() follow from it.
 * write() checks every value before it runs its single UPDATE, so a refused value leaves the row
 * as it was.
 */
#include "catalogue/ReviewScoreStore.h"

#include "core/FieldFit.h"
#include "db/Database.h"
#include "values/SingleText.h"

#include <cmath>
#include <limits>
#include <sqlite3.h>

namespace {

const QString Table = QStringLiteral("申报书");

struct Fields
{
    const char* name;
    const char* verdict;
    const char* score;
};
// One entry per reviewer slot, in the order of Review::reviewers; the array is sized by
// ReviewerCount, so a new slot needs a line here too.
const Fields ReviewerFields[ReviewScoreStore::ReviewerCount] = {
    {"主审1", "主审等级1", "主审评分1"},
    {"主审2", "主审等级2", "主审评分2"},
    {"主审3", "主审等级3", "主审评分3"},
    {"副审", "副审等级", "副审评分"},
};

QString field(const char* name)
{
    return QString::fromUtf8(name);
}

void checkField(db::Database& db, const QString& name, const QString& value)
{
    checkFieldFits(db, Table, name, value);
}

} // namespace

ReviewScoreStore::ReviewScoreStore(db::Database& db) : m_db(db) {}

const QStringList& ReviewScoreStore::verdicts()
{
    // Index 0 is the empty verdict, which is what LevelIndexOf returns for anything it cannot
    // place.
    static const QStringList list{QString(),
                                  QStringLiteral("一等"),
                                  QStringLiteral("二等"),
                                  QStringLiteral("三等"),
                                  QStringLiteral("不授奖"),
                                  QStringLiteral("缓评")};
    return list;
}

int ReviewScoreStore::LevelIndexOf(const QVariant& stored)
{
    if (stored.isNull())
        return 0;
    const int i = int(verdicts().indexOf(stored.toString()));
    // indexOf gives -1 for an unknown text and 0 for the empty one, and both become 0: "二等" gives
    // 2, "特等" gives 0.
    return i > 0 ? i : 0;
}

QStringList ReviewScoreStore::expertNames()
{
    // rowid as the second key keeps names that differ only in ASCII case in insertion order.
    return m_db.texts(QStringLiteral("SELECT \"姓名\" FROM \"评委库\" ORDER BY \"姓名\" COLLATE NOCASE, rowid"));
}

std::optional<qint64> ReviewScoreStore::findProject(const QString& projectNo)
{
    // Matching ignores ASCII case; when several rows share the number, the lowest rowid wins.
    const QVariant id = m_db.scalar(
        QStringLiteral("SELECT rowid FROM \"申报书\" WHERE \"项目编号\" = ? COLLATE NOCASE ORDER BY rowid LIMIT 1"),
        {projectNo});
    if (id.isNull())
        return std::nullopt;
    return id.toLongLong();
}

ReviewScoreStore::Review ReviewScoreStore::read(qint64 rowId)
{
    // Column 0 is the opinion, then three columns per slot: slot i has its name at 1+3i, verdict
    // at 2+3i and score at 3+3i, so 副审 (i = 3) reads columns 10, 11 and 12.
    QStringList columns{QStringLiteral("\"专家评审意见\"")};
    for (const Fields& f : ReviewerFields)
        for (const char* n : {f.name, f.verdict, f.score})
            columns.append(db::quoteName(field(n)));
    db::Statement q(
        m_db, QStringLiteral("SELECT %1 FROM \"申报书\" WHERE rowid = ?").arg(columns.join(QLatin1Char(','))), {rowId});
    Review r;
    // A missing row gives an empty Review, not an error.
    if (!q.next())
        return r;
    r.opinion = q.text(0);
    for (int i = 0; i < ReviewerCount; ++i) {
        r.reviewers[i].name = q.text(1 + 3 * i);
        r.reviewers[i].verdict = q.text(2 + 3 * i);
        // A Null score stays a null QVariant, so the window can show an empty box rather than 0.
        r.reviewers[i].score = q.isNull(3 + 3 * i) ? QVariant() : QVariant(q.real(3 + 3 * i));
    }
    return r;
}

void ReviewScoreStore::write(qint64 rowId, const Review& review)
{
    QStringList sets{QStringLiteral("\"专家评审意见\" = ?")};
    QVariantList values{review.opinion};
    for (int i = 0; i < ReviewerCount; ++i) {
        const Fields& f = ReviewerFields[i];
        const Reviewer& r = review.reviewers[i];
        checkField(m_db, field(f.name), r.name);
        checkField(m_db, field(f.verdict), r.verdict);
        // A null or non-numeric QVariant converts to 0 here.
        const double score = r.score.toDouble();
        // The bound is the largest float, matching single-precision storage; infinity and NaN are
        // refused as well, e.g. "溢出 [申报书.主审评分1]".
        if (!std::isfinite(score) || std::fabs(score) > double(std::numeric_limits<float>::max()))
            throw db::DbError(SQLITE_RANGE, QStringLiteral("溢出 [%1.%2]").arg(Table, field(f.score)));
        for (const char* n : {f.name, f.verdict, f.score})
            sets.append(db::quoteName(field(n)) + QStringLiteral(" = ?"));
        // Appended in the order of the SET pieces above (name, verdict, score per slot); the rowid
        // goes last for the WHERE.
        values << r.name << r.verdict << values::storedSingle(field(f.score), score);
    }
    values.append(rowId);
    // Zero changed rows means no row has that rowid any more, which is reported as a deletion.
    if (m_db.execute(QStringLiteral("UPDATE \"申报书\" SET %1 WHERE rowid = ?").arg(sets.join(QStringLiteral(", "))),
                     values) == 0)
        throw db::DbError(SQLITE_NOTFOUND, QStringLiteral("记录已被删除。"));
}
