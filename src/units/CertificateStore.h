#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace db {
class Database;
}

// The application certificates (推广应用证明) of a project, addressed by project and ID. Values are kept as
// QVariant so that a Null read is written back as Null. Failures reach the caller as db::DbError.
class CertificateStore
{
public:
    // The written fields, in the order of a Certificate's values.
    static const QStringList&
    fields(); // 项目名称 推广单位 通讯地址 起始时间 截止时间 年度 新增利税 新增产值 增收节支总额 推广应用情况

    struct Certificate
    {
        qint64 id = 0;
        QVariantList values; // in fields() order
        QVariant value(const QString& field) const { return values.value(fields().indexOf(field)); }
    };

    explicit CertificateStore(db::Database& db);

    // The project's certificates in ID order.
    QList<Certificate> certificates(const QString& projectId);
    std::optional<Certificate> certificate(qint64 id, const QString& projectId);
    // Adds a row for the project and returns its ID.
    qint64 add(const QString& projectId, const QVariantList& values);
    // Rewrites the project's row id; false when that row is gone.
    bool update(qint64 id, const QString& projectId, const QVariantList& values);
    bool remove(qint64 id, const QString& projectId);
    // Text cut to the declared size of a field of 推广应用证明, counted in characters.
    QString fitField(const QString& field, const QString& text);

private:
    db::Database& m_db;
};
