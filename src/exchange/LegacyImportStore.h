#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>

namespace db {
class Database;
class Statement;
} // namespace db

// The SQL of the legacy import: the look-ups of old task-source and investor codes, and the rows that one
// converted project replaces (申报书, 完成人员, 完成单位). Statements are prepared once per run and reused.
class LegacyImportStore
{
public:
    // The fields of a table in the schema's order with their declared sizes. A row to insert is a QVariantList in
    // this order, Null where the conversion sets nothing, so one prepared statement serves every row.
    struct Shape
    {
        QString table;
        QStringList fields;
        QHash<QString, int> index;
        QList<int> sizes; // GBK bytes; 0 for fields without a size

        // The position of a field of this program's own naming; db::DbError when the database lacks it.
        int at(const QString& field) const;
        QVariantList emptyRow() const { return QVariantList(fields.size()); }
    };

    explicit LegacyImportStore(db::Database& db);
    ~LegacyImportStore();

    // "编号.任务来源" of the first 任务来源 row whose 原编号 is oldCode, or nothing.
    std::optional<QString> taskSource(const QString& oldCode);
    // "编号.投资单位" of the first 投资单位 row whose 原编号 is oldCode ("编号." when its name is empty), or nothing.
    std::optional<QString> investor(const QString& oldCode);

    // Declared size (GBK bytes) of a text field; 0 for fields without one.
    int declaredSize(const QString& table, const QString& field);

    void deleteProjectRows(const QString& id);
    void deleteContributors(const QString& id);
    void deleteUnits(const QString& id);
    const Shape& projectShape() const { return m_project; }
    const Shape& contributorShape() const { return m_contributor; }
    // Adds a row given in the order of its shape.
    void insertProject(const QVariantList& values);
    void insertContributor(const QVariantList& values);
    void insertUnit(const QString& id, int rank, const QVariant& name);

private:
    std::optional<QString> lookUp(QHash<QString, std::optional<QString>>& cache, const QString& table,
                                  const QString& nameField, const QString& oldCode);
    Shape shapeOf(const QString& table);
    void insert(std::unique_ptr<db::Statement>& statement, const Shape& shape, const QVariantList& values);
    db::Statement& prepared(std::unique_ptr<db::Statement>& statement, const QString& sql);

    db::Database& m_db;
    QHash<QString, std::optional<QString>> m_taskSources;
    QHash<QString, std::optional<QString>> m_investors;
    QHash<QString, int> m_sizes;
    // Numbers that may have a 申报书 row: those there when the run began and those written since. The table has no
    // index on 项目编号, so the delete is spared for the numbers that cannot have a row.
    std::optional<QSet<QString>> m_projectNumbers;
    Shape m_project;
    Shape m_contributor;
    std::unique_ptr<db::Statement> m_insertProject;
    std::unique_ptr<db::Statement> m_insertContributor;
    std::unique_ptr<db::Statement> m_insertUnit;
    std::unique_ptr<db::Statement> m_deleteContributors;
    std::unique_ptr<db::Statement> m_deleteUnits;
};
