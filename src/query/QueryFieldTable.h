#pragma once

#include <QList>
#include <QString>

// The fields of 申报书 that the data query searches and its save window offers, in their fixed order: the name
// shown in the lists, the field of 申报书 it stands for and the type the windows treat it as. The shown name is
// the field's name except for 项目名称, which stands for 中文名称.
struct QueryField
{
    enum class Type { Text, Integer, Single, Date };

    QString shownName;
    QString field;
    Type type = Type::Text;

    bool isNumber() const { return type == Type::Integer || type == Type::Single; }
};

namespace QueryFieldTable {

// All 36 entries; the first BasicCount are the ones the query window offers while the expert-review fields
// (from 评审组 on) are hidden.
const QList<QueryField>& entries();
constexpr int Count = 36;
constexpr int BasicCount = 23;

// The entry of a shown name, or nullptr.
const QueryField* byShownName(const QString& shownName);

} // namespace QueryFieldTable
