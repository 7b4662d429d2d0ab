/*
 * Serves the store's project rows to Qt views as a flat read-only table: setProjects swaps the
 * whole list inside a model reset, and data() and headerData() answer only the display role,
 * taking cell text from text().
 */
#include "query/FormalReviewListModel.h"

FormalReviewListModel::FormalReviewListModel(QObject* parent) : QAbstractTableModel(parent) {}

void FormalReviewListModel::setProjects(QList<FormalReviewStore::Project> projects)
{
    // The reset brackets the swap so attached views drop their indexes before the old rows go.
    beginResetModel();
    m_projects = std::move(projects);
    endResetModel();
}

QString FormalReviewListModel::text(int row, int column) const
{
    const FormalReviewStore::Project& p = m_projects.at(row);
    switch (column) {
    case ColNumber:
        // The running number is the row's position, so row 0 shows "1"; it follows the list's
        // order, not any stored value.
        return QString::number(row + 1);
    case ColYear:
        return p.year;
    case ColProjectNo:
        return p.projectNo;
    case ColName:
        return p.name;
    case ColLevel:
        return p.level;
    case ColKind:
        return p.kind;
    case ColContributors:
        return p.contributors;
    case ColUnits:
        return p.units;
    case ColKeywords:
        return p.keywords;
    default:
        return {};
    }
}

int FormalReviewListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_projects.size());
}

int FormalReviewListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FormalReviewListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return text(index.row(), index.column());
}

QVariant FormalReviewListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Indexed by Column, so its order must match the enum's.
    static const char* const Headers[ColumnCount] = {"序号",     "年度",     "项目编号", "项目名称", "推荐等级",
                                                     "项目类别", "完成人员", "完成单位", "主题词"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return QString::fromUtf8(Headers[section]);
}
