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
// converted project replaces (申报书, 完成人员, 完成单位). Statements are prepared once per run and reused. The two
// look-up tables are read whole when the store is made, so that taskSource() and investor() never touch the
// database and may be asked from another thread while this one writes.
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
    std::optional<QString> taskSource(const QString& oldCode) const;
    // "编号.投资单位" of the first 投资单位 row whose 原编号 is oldCode ("编号." when its name is empty), or nothing.
    std::optional<QString> investor(const QString& oldCode) const;

    // Declared size (GBK bytes) of a text field; 0 for fields without one.
    int declaredSize(const QString& table, const QString& field);

    void deleteProjectRows(const QString& id);
    void deleteContributors(const QString& id);
    void deleteUnits(const QString& id);
    const Shape& projectShape() const { return m_project; }
    const Shape& contributorShape() const { return m_contributor; }
    // Adds a row given in the order of its shape. Texts may come as QString or as db::Utf8Text; id is the row's
    // 项目编号.
    void insertProject(const QString& id, const QVariantList& values);
    void insertContributor(const QVariantList& values);
    void insertUnit(const QString& id, int rank, const QVariant& name);

private:
    // A look-up table by 原编号: "编号.name" of its first row in table order with that code.
    struct Lookup
    {
        QHash<QString, QString> entries;
        QString failure; // why the table could not be read; asking then fails as the query would have
    };
    Lookup readLookup(const QString& table, const QString& nameField);
    static std::optional<QString> lookUp(const Lookup& lookup, const QString& oldCode);
    Shape shapeOf(const QString& table);
    void insert(std::unique_ptr<db::Statement>& statement, const Shape& shape, const QVariantList& values);
    db::Statement& prepared(std::unique_ptr<db::Statement>& statement, const QString& sql);

    db::Database& m_db;
    Lookup m_taskSources;
    Lookup m_investors;
    QHash<QString, int> m_sizes;
    // Numbers that may have a 申报书 row: those there when the run began and those written since; the delete of a
    // number's earlier rows is spared for the numbers that cannot have one.
    std::optional<QSet<QString>> m_projectNumbers;
    Shape m_project;
    Shape m_contributor;
    std::unique_ptr<db::Statement> m_insertProject;
    std::unique_ptr<db::Statement> m_insertContributor;
    std::unique_ptr<db::Statement> m_insertUnit;
    std::unique_ptr<db::Statement> m_deleteContributors;
    std::unique_ptr<db::Statement> m_deleteUnits;
};
