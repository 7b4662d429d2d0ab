/*
 * Splits a 主题词 text into keyword items, counts how many occur in another text, and formats that
 * share. Splitting repeatedly finds the first separator, keeps a non-empty piece before it and
 * trims what follows. The percentage comes from whole hundredths of a percent.
 */
#include "query/KeywordSimilarity.h"

namespace KeywordSimilarity {

namespace {

bool isSeparator(QChar c)
{
    return c == u';' || c == u',' || c == u' ' || c == u'；' || c == u'，';
}

} // namespace

QStringList splitKeywords(const QString& text)
{
    QStringList items;
    QString rest = text.trimmed();
    while (true) {
        qsizetype at = -1;
        for (qsizetype i = 0; i < rest.size(); ++i) {
            if (isSeparator(rest.at(i))) {
                at = i;
                break;
            }
        }
        if (at < 0)
            break;
        const QString item = rest.left(at);
        if (!item.isEmpty())
            items.append(item);
        // Trimming here means blanks next to a separator never yield empty items, so "a , b" gives
        // "a" and "b".
        rest = rest.mid(at + 1).trimmed();
    }
    if (!rest.isEmpty())
        items.append(rest);
    return items;
}

int countFound(const QStringList& items, const QString& keywords)
{
    int found = 0;
    for (const QString& item : items) {
        if (keywords.contains(item))
            ++found;
    }
    return found;
}

QString percentText(int found, int items)
{
    if (items <= 0)
        return {};
    // Hundredths of a percent, rounded half up in whole numbers so that no binary fraction decides a tie.
    const qint64 hundredths = (qint64(found) * 20000 + items) / (2 * qint64(items));
    // For example, 2 of 3 gives (40000+3)/6 = 6667, written "66." then 6, then the last digit 7 as
    // "66.67". 1 of 2 gives 5000, written "50.0".
    QString text = QString::number(hundredths / 100) + u'.' + QString::number(hundredths % 100 / 10);
    if (hundredths % 10 != 0)
        text += QString::number(hundredths % 10);
    return text;
}

} // namespace KeywordSimilarity
