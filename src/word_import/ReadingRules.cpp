#include "word_import/ReadingRules.h"

#include "word_import/ImportContext.h"

#include <QRegularExpression>

namespace ReadingRules {

QString dropOneTab(QString text)
{
    if (text.startsWith(QLatin1Char('\t')))
        text = ImportContext::trimBlanks(text.mid(1));
    if (text.endsWith(QLatin1Char('\t')))
        text = ImportContext::trimBlanks(text.chopped(1));
    return text;
}

QStringList taskSources(const QString& cell)
{
    static const QRegularExpression separators(QStringLiteral("[,，、 \\t]+"));
    QStringList sources;
    for (const QString& part : cell.split(separators, Qt::SkipEmptyParts)) {
        const QChar first = part.front().toUpper();
        if (first < QLatin1Char('A') || first > QLatin1Char('L'))
            break;
        sources.append(part);
        if (sources.size() == 3)
            break;
    }
    return sources;
}

QString afterColon(const QString& text)
{
    const qsizetype p = (text.indexOf(QLatin1Char(':')) + 1) + (text.indexOf(QStringLiteral("：")) + 1);
    return text.mid(p);
}

} // namespace ReadingRules
