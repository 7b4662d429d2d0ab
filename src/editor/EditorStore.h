#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>

namespace db {
class Database;
}

// One child row as the editor's lists show it: the row's ID (kept with the list item, never shown) and the
// texts of its fields in column order. A Null field reads as empty text.
struct EditorChildRow
{
    qint64 id = 0;
    QStringList cells;
};

// The reference lists from which the editor fills its pick lists. Null names read as empty text.
struct EditorChoices
{
    QStringList taskSources;      // "编号.任务来源", table order
    QStringList investingBodies;  // "编号.投资单位", by 编号
    QStringList unitNames;        // 单位代码.名称, by 编号
    QStringList evaluationForms;  // 评价形式, table order
    QStringList evaluationLevels; // 评价水平, table order
    QStringList awardNames;       // 曾获奖励名称.奖励名称, by 编号
};

// The SQL of the editor frmQXTJ: its own connection, the project's 申报书 row, the reference lists and the
// three child lists that it shows, and the writes of its save and of the two picker lines.
//
// The store keeps the project's row as last read or written by itself, and writes only the columns that it
// is given: the detailed-content window and the pickers write other columns of the same row through their
// own connections while the editor is open. Every failure reaches the caller as db::DbError.
class EditorStore
{
public:
    // The fields of the save's basic data, in the order in which the editor takes them from its controls.
    static const QStringList& basicFields();
    // The four long texts that the save writes after the basic data.
    static const QStringList& longTextFields();

    // Opens the connection. Throws db::DbError when the file cannot be opened.
    explicit EditorStore(const QString& databasePath);
    ~EditorStore();
    EditorStore(const EditorStore&) = delete;
    EditorStore& operator=(const EditorStore&) = delete;

    db::Database& database();

    // Reads the first 申报书 row numbered projectNo (ordered by 项目编号) and makes it the project's row.
    // False when no row has the number.
    bool openProject(const QString& projectNo);
    QString projectNo() const { return m_projectNo; }
    // A field of the project's row as last read or written; a null QVariant for Null.
    QVariant field(const QString& name) const { return m_row.value(name); }

    EditorChoices readChoices();

    // The project's rows of each child table in the order in which the table returns them.
    QList<EditorChildRow> awards();      // 获奖时间, 获奖项目名称, 奖励名称, 奖励等级, 授奖部门
    QList<EditorChildRow> evaluations(); // 评价时间, 项目名称, 评价形式, 评价水平, 组织评价单位
    QList<EditorChildRow> patents();     // 国别, 申请号, 专利号, 项目名称

    // Number of 完成人员 rows of the project.
    int contributorCount();

    // Declared size in bytes of a text field of 申报书; 0 for memo and number fields.
    int declaredSize(const QString& field);

    // Writes the given fields (names from basicFields() and longTextFields()) into the project's row in one
    // transaction; nothing is written when any of them fails. A text that differs from the stored value and
    // is longer than its field is refused: values are never cut here, and a stored value that was already
    // longer (written by an import) is written back unchanged.
    void save(const QVariantMap& values);

private:
    QList<EditorChildRow> childRows(const QString& table, const QStringList& fields);
    void checkSizes(const QVariantMap& values);

    std::unique_ptr<db::Database> m_db;
    QString m_projectNo;
    qint64 m_rowId = -1;
    QVariantMap m_row;
};
