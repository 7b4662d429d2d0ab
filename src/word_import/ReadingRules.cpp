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

namespace {

QStringView trimmedForm(const QString& line)
{
    QStringView v(line);
    const auto blank = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0x3000) || c == QLatin1Char('\r') ||
               c == QLatin1Char('\n') || c == QLatin1Char('\v') || c == QChar(7);
    };
    while (!v.isEmpty() && blank(v.front()))
        v = v.mid(1);
    while (!v.isEmpty() && blank(v.back()))
        v.chop(1);
    return v;
}

} // namespace

bool isFormLine(const QString& line, const QString& formText)
{
    const QStringView v = trimmedForm(line);
    if (v == formText)
        return true;
    if (!v.endsWith(formText))
        return false;
    // The part before the form's text is its numbering: digits or Chinese numerals and one stop mark.
    static const QRegularExpression numbering(
        QStringLiteral("^[0-9\\x{FF10}-\\x{FF19}一二三四五六七八九十]+[、．.]\\s*$"));
    return numbering.match(v.left(v.size() - formText.size()).toString()).hasMatch();
}

bool beginsWithLabel(const QString& line, const QString& label)
{
    return trimmedForm(line).startsWith(label);
}

bool isDateLine(const QString& line)
{
    static const QRegularExpression date(
        QStringLiteral("^[0-9\\s\\x{3000}]*年[0-9\\s\\x{3000}]*月[0-9\\s\\x{3000}]*日$"));
    return date.match(trimmedForm(line).toString()).hasMatch();
}

} // namespace ReadingRules
