#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace db {
class Database;
}

// The detail fields of a project's 完成单位 rows, as the completing-unit window reads and writes them. Rows are
// addressed by their ID within the project; this store never adds, ranks, renames or deletes rows except
// through remove(). Failures reach the caller as db::DbError.
class CompletingUnitStore
{
public:
    // A row as the list shows it.
    struct ListRow
    {
        qint64 id = 0;
        QString rankText; // empty when 名次 is Null
        QString name;
        QString contact;
        QString address;
    };

    // The detail fields in the order of the window's inputs; a Null stays a null QVariant.
    static const QStringList& detailFields(); // 单位性质 联系人 联系电话 传真 电子信箱 通讯地址 邮政编码 主要贡献

    struct Unit
    {
        QVariant name;        // 完成单位, never written
        QVariantList details; // in detailFields() order
    };

    explicit CompletingUnitStore(db::Database& db);

    // "代码.单位性质" for every row of 单位性质 in table order.
    QStringList unitKinds();
    // The project's rows by 名次 (Null first), then in table order.
    QList<ListRow> rows(const QString& projectId);
    std::optional<ListRow> listRow(qint64 id, const QString& projectId);
    std::optional<Unit> unit(qint64 id, const QString& projectId);
    // Writes the detail fields of the project's row id; false when that row is gone.
    bool saveDetails(qint64 id, const QString& projectId, const QVariantList& details);
    bool remove(qint64 id, const QString& projectId);
    // Text cut to the declared size of a field of 完成单位, counted in characters; the long text is not cut.
    QString fitField(const QString& field, const QString& text);

private:
    db::Database& m_db;
};
