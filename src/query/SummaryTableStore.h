#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace db {
class Database;
}

// The summary report's data: the projects that a unit recommends in a year for a prize, and the scratch table
// 项目汇总表 that the printed report reads. Works on the window's connection; database failures reach the caller
// as db::DbError. A Null value reads as empty text.
class SummaryTableStore
{
public:
    explicit SummaryTableStore(db::Database& db) : m_db(db) {}

    struct Project
    {
        QString name;  // 中文名称
        QString level; // 推荐等级
        QString kind;  // 成果类别
    };

    // The 申报书 rows whose 年度 equals year exactly, whose 推荐单位 contains unit and whose 推荐等级, as text,
    // lies in ("0", "3"], in table order. rowRead, when given, is called after each row with the number read.
    QList<Project> recommended(const QString& year, const QString& unit, const std::function<void(int)>& rowRead = {});

    // Replaces the rows of 项目汇总表 with the given projects, numbered 1 to n, each with unit and year; all or none.
    // rowWritten, when given, is called after each row with the number written.
    void fill(const QList<Project>& projects, const QString& unit, const QString& year,
              const std::function<void(int)>& rowWritten = {});

    // Deletes every row of 项目汇总表.
    void empty();

    struct Row
    {
        int number = 0; // 序号
        QString name;
        QString level;
        QString kind;
        QString unit;
        QString year;
    };
    // The rows of 项目汇总表 ordered by 序号.
    QList<Row> rows();

private:
    db::Database& m_db;
};
