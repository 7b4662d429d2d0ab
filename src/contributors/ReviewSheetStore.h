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

// The SQL of the two review-sheet tabs: 审查表1 (staff of the administration's organs) and 审查表2 (leaders
// of grass-roots units). A sheet belongs to a project and a contributor's name, but it is read, written and
// deleted by its ID, so that two sheets of one name (rows appended by an import) stay apart. Every value is
// bound; failures reach the caller as db::DbError.
class ReviewSheetStore
{
public:
    enum class Kind { Organs, Leaders };

    // One line of a sheet list.
    struct ListRow
    {
        qint64 id = 0;
        QString name;
        QString post;  // 职务
        QString title; // 职称
        QString unit;  // 所属司室 or 所在单位
    };

    ReviewSheetStore(db::Database& db, Kind kind);

    QString table() const;
    // 所属司室 on the first sheet, 所在单位 on the second.
    QString unitField() const { return unitField(m_kind); }
    static QString unitField(Kind kind);
    // The fields that a save writes on every save (not 项目编号, 项目名称, 姓名).
    QStringList sheetFields() const;

    // The project's sheets in table order.
    QList<ListRow> list(const QString& projectId);
    std::optional<ListRow> listRow(const QString& projectId, qint64 id);
    // Every field of one sheet of the project (Null kept as a null QVariant); nothing when it is gone.
    std::optional<QVariantMap> sheet(const QString& projectId, qint64 id);
    // The first sheet (table order) of a name in the project.
    std::optional<qint64> idOfName(const QString& projectId, const QString& name);

    // Adds a sheet; 项目编号, 项目名称 and 姓名 are cut to their declared sizes. Returns the new ID.
    qint64 insert(const QString& projectId, const QString& projectName, const QString& name, const QVariantMap& values);
    // Writes the fields of sheetFields() present in values into the sheet. False when it is gone.
    bool update(const QString& projectId, qint64 id, const QVariantMap& values);
    // Deletes one sheet. False when it was gone already.
    bool remove(const QString& projectId, qint64 id);

    // Text cut to the declared size of a field of the table, counted in characters.
    QString fitField(const QString& field, const QString& text);

private:
    db::Database& m_db;
    Kind m_kind;
};
