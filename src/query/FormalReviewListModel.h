#pragma once

#include "query/FormalReviewStore.h"

#include <QAbstractTableModel>
#include <QList>

// The formal review's list of projects (lvw) as a model over the rows the store read: nine columns, "序号" (the
// running number) and the project's texts. No item is made per row or cell; the list is not sorted.
class FormalReviewListModel : public QAbstractTableModel
{
public:
    enum Column {
        ColNumber,
        ColYear,
        ColProjectNo,
        ColName,
        ColLevel,
        ColKind,
        ColContributors,
        ColUnits,
        ColKeywords
    };
    static constexpr int ColumnCount = ColKeywords + 1;

    explicit FormalReviewListModel(QObject* parent = nullptr);

    void setProjects(QList<FormalReviewStore::Project> projects);
    const FormalReviewStore::Project& project(int row) const { return m_projects.at(row); }
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<FormalReviewStore::Project> m_projects;
};
