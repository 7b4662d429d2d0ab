#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace db {
class Database;
}

// The SQL of the contributor window: the project's 完成人员 rows and the reference lists that its three
// tabs offer. Rows are addressed by their ID; ranks only order them, so a gap, a repeat or a Null rank never
// hides a contributor or sends a save to another one. Every value is bound; failures reach the caller as
// db::DbError.
class ContributorStore
{
public:
    // One line of the contributor list.
    struct ListRow
    {
        qint64 id = 0;
        QVariant rank; // 名次, Null when the row has none
        QString name;
        QString sex;
        QString degree;
        QString unit;
        QString homeAddress;
    };

    explicit ContributorStore(db::Database& db);

    // The detail fields that the contributor sheet writes, in the order in which it writes them.
    static const QStringList& detailFields();

    // The project's contributors ordered by 名次, then ID.
    QList<ListRow> list(const QString& projectId);
    // One contributor of the project with every field (Null kept as a null QVariant); nothing when the row
    // is gone.
    std::optional<QVariantMap> row(const QString& projectId, qint64 id);
    // The list line of one contributor as it is stored now.
    std::optional<ListRow> listRow(const QString& projectId, qint64 id);
    // Writes the detail fields present in values (names from detailFields()) into the row. False when the
    // project has no row of that ID; ID, 项目编号, 名次 and 姓名 are never written.
    bool saveDetails(const QString& projectId, qint64 id, const QVariantMap& values);

    // Text cut to the declared size of a 完成人员 field, counted in characters; unchanged for a field
    // without a size.
    QString fitField(const QString& field, const QString& text);

    // Reference lists, in the order the window offers them: 民族, 职称, 职务, 政治面貌 and 学位 in table
    // order, 文化程度 by 编号 descending.
    QStringList referenceValues(const QString& table);
    // The unit names of 单位代码 ordered by 编号.
    QStringList unitNames();

private:
    db::Database& m_db;
};
