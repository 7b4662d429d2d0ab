#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>

namespace db {
class Database;
}

// The expert review of one project, kept in its 申报书 row: three main reviewers and one second reviewer,
// each with name, verdict and score, and the experts' opinion. Failures, a text too long for its field
// among them, reach the caller as db::DbError.
class ReviewScoreStore
{
public:
    static constexpr int ReviewerCount = 4; // 主审1, 主审2, 主审3, 副审

    struct Reviewer
    {
        QString name;
        QString verdict;
        QVariant score; // null, or the stored number
    };

    struct Review
    {
        std::array<Reviewer, ReviewerCount> reviewers;
        QString opinion;
    };

    explicit ReviewScoreStore(db::Database& db);

    // The verdicts in list order: "", "一等", "二等", "三等", "不授奖", "缓评".
    static const QStringList& verdicts();
    // Position of a stored verdict in verdicts(): 0 for Null, empty text and any text not in the list.
    static int LevelIndexOf(const QVariant& stored);

    // Every 姓名 of 评委库 sorted by name; a Null name reads as "".
    QStringList expertNames();
    // rowid of the 申报书 row of the project, or nothing.
    std::optional<qint64> findProject(const QString& projectNo);
    // Null texts read as "".
    Review read(qint64 rowId);
    // Writes every field of the review into the row in one statement. A score is stored as the decimal typed,
    // within the seven significant digits it is shown with; one beyond the single-precision range is refused.
    void write(qint64 rowId, const Review& review);

private:
    db::Database& m_db;
};
