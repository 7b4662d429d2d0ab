#include "word_export/ExportContext.h"

#include "db/Database.h"
#include "platform/docengine/WordTypes.h"

namespace {
// The number that the database engine of the original system gave to a field missing from a record.
constexpr int ItemNotFound = 3265;
// The number of an application-defined failure.
constexpr int ApplicationDefined = 1004;
} // namespace

ExportFailure describeFailure(const std::exception& e)
{
    if (const auto* w = dynamic_cast<const docengine::WordError*>(&e))
        return {w->number(), w->description()};
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        return {d->code(), d->message()};
    if (const auto* m = dynamic_cast<const MissingFieldError*>(&e))
        return {ItemNotFound, m->description()};
    if (const auto* s = dynamic_cast<const SectionNotFound*>(&e))
        return {ApplicationDefined, s->description()};
    return {ApplicationDefined, QString::fromUtf8(e.what())};
}

QString runFailureText(const ExportFailure& failure)
{
    return QLatin1Char(' ') + QString::number(failure.number) + QLatin1Char(':') + failure.description;
}

SectionNotFound::SectionNotFound(const QString& heading) : std::runtime_error(heading.toStdString()), m_heading(heading)
{
}

QString SectionNotFound::description() const
{
    return QStringLiteral("文档中未找到“%1”，该部分未能转换。").arg(m_heading);
}
