/*
 * Rewrites the text layer of a PDF that QPdfWriter produced, so that radicals sharing a glyph with
 * a drawn ideograph are named as that ideograph. radicalNames asks the font's Chinese face which
 * radicals come out as the same glyph as a character of the drawn text. withNamedRadicals then
 * finds the trailer, the single cross-reference table and every ToUnicode stream, and hands each
 * stream to renamed. It splices the rewritten streams back in with their new lengths and shifts
 * the table's offsets and the startxref value by what the edits added before them. Any layout it
 * does not recognise leaves the bytes unchanged.
 */
#include "platform/report/PdfTextLayer.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace report {

namespace {

bool isRadical(char16_t c)
{
    return c >= 0x2E80 && c <= 0x2FDF;
}

QByteArray hex4(uint value)
{
    // Upper-case hexadecimal padded to four digits, the form a CMap writes: 0x41 gives "0041".
    return QByteArray::number(value, 16).toUpper().rightJustified(4, '0');
}

// One ToUnicode CMap with radicals renamed. Each bfrange line keeps its source range, so the counts in front of
// the blocks stay true; a sequential range that holds a renamed radical becomes an array.
QByteArray renamed(const QByteArray& cmap, const QHash<char16_t, char16_t>& names, bool* changed)
{
    // A bfrange line in sequential form: first source, last source, first target.
    static const QRegularExpression sequential(
        QStringLiteral("^<([0-9A-Fa-f]{4})> <([0-9A-Fa-f]{4})> <([0-9A-Fa-f]{4})>$"));
    // A bfrange line whose targets are listed one by one in brackets.
    static const QRegularExpression array(QStringLiteral("^<([0-9A-Fa-f]{4})> <([0-9A-Fa-f]{4})> \\[(.*)\\]$"));
    static const QRegularExpression entry(QStringLiteral("<([0-9A-Fa-f]{4})>"));
    // A code's new name, or the code itself when names does not hold it.
    const auto name = [&names](uint code) { return uint(names.value(char16_t(code), char16_t(code))); };

    QList<QByteArray> lines = cmap.split('\n');
    for (QByteArray& line : lines) {
        // Matching works on the trimmed line. A rewritten line is replaced whole, and a line that
        // matches neither pattern is kept as it is.
        const QString text = QString::fromLatin1(line.trimmed());
        if (const auto m = sequential.match(text); m.hasMatch()) {
            const uint first = m.captured(1).toUInt(nullptr, 16);
            const uint last = m.captured(2).toUInt(nullptr, 16);
            const uint target = m.captured(3).toUInt(nullptr, 16);
            bool touched = false;
            // Source g maps to target + (g - first); the loop stops at the first target that names
            // holds.
            for (uint g = first; g <= last && !touched; ++g)
                touched = names.contains(char16_t(target + g - first));
            if (!touched)
                continue;
            // Example: with names holding 2F00 → 4E00, "<0010> <0012> <2F00>" becomes "<0010>
            // <0012> [<4E00> <2F01> <2F02> ]", where the untouched targets keep their sequential
            // values.
            QByteArray out = '<' + hex4(first) + "> <" + hex4(last) + "> [";
            for (uint g = first; g <= last; ++g)
                out += '<' + hex4(name(target + g - first)) + "> ";
            line = out + ']';
            *changed = true;
        } else if (const auto a = array.match(text); a.hasMatch()) {
            // The source range is copied as written and each listed target is renamed; the line
            // stays as it was when none of them is in names.
            QByteArray out = '<' + a.captured(1).toLatin1() + "> <" + a.captured(2).toLatin1() + "> [";
            bool touched = false;
            for (auto it = entry.globalMatch(a.captured(3)); it.hasNext();) {
                const uint code = it.next().captured(1).toUInt(nullptr, 16);
                touched = touched || names.contains(char16_t(code));
                out += '<' + hex4(name(code)) + "> ";
            }
            if (!touched)
                continue;
            line = out + ']';
            *changed = true;
        }
    }
    // Joined on the same separator it was split on, so untouched lines come out byte for byte as
    // they went in.
    return lines.join('\n');
}

// One replacement in the PDF, running from a ToUnicode stream's Length value to the end of its
// data.
struct Edit
{
    qsizetype start = 0, end = 0; // the replaced bytes [start, end)
    QByteArray bytes;
};

} // namespace

QHash<char16_t, char16_t> radicalNames(const QFont& font, const QString& drawn)
{
    QHash<char16_t, char16_t> names;
    // The raw font of the face Qt uses for Simplified Chinese in this font; without one there is
    // nothing to compare.
    const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
    if (!raw.isValid())
        return names;
    // Most faces map no radical at all.
    QString radicals;
    for (char16_t r = 0x2E80; r <= 0x2FDF; ++r)
        radicals.append(QChar(r));
    // Glyph index 0 means the face does not map that code point. The radicals all lie in the BMP,
    // so indexes and radicals line up one for one.
    const QList<quint32> radicalGlyphs = raw.glyphIndexesForString(radicals);
    if (std::all_of(radicalGlyphs.begin(), radicalGlyphs.end(), [](quint32 g) { return g == 0; }))
        return names;
    QSet<char16_t> seen;
    QString characters;
    // The distinct drawn characters from U+2E80 up that are not radicals themselves. Surrogates
    // are left out so that each kept unit is a whole character with its own glyph index.
    for (QChar c : drawn)
        if (!c.isSurrogate() && c.unicode() >= 0x2E80 && !isRadical(c.unicode()) && !seen.contains(c.unicode())) {
            seen.insert(c.unicode());
            characters.append(c);
        }
    QHash<quint32, char16_t> byGlyph;
    const QList<quint32> glyphs = raw.glyphIndexesForString(characters);
    // The first character seen with each glyph wins; glyph 0 is skipped.
    for (qsizetype i = 0; i < characters.size() && i < glyphs.size(); ++i)
        if (glyphs[i] != 0 && !byGlyph.contains(glyphs[i]))
            byGlyph.insert(glyphs[i], characters[i].unicode());
    if (byGlyph.isEmpty())
        return names;
    // Example: if radical 2F00 and drawn 4E00 both come out as glyph 57, names gets 2F00 → 4E00;
    // radicals sharing no glyph with the text are left out.
    for (qsizetype i = 0; i < radicals.size() && i < radicalGlyphs.size(); ++i) {
        const auto it = byGlyph.constFind(radicalGlyphs[i]);
        if (radicalGlyphs[i] != 0 && it != byGlyph.constEnd())
            names.insert(radicals[i].unicode(), it.value());
    }
    return names;
}

QByteArray withNamedRadicals(const QByteArray& pdf, const QHash<char16_t, char16_t>& names)
{
    if (names.isEmpty())
        return pdf;
    // The classic layout QPdfWriter writes: objects "N 0 obj", one cross-reference table, "startxref" at the end.
    const qsizetype startxrefAt = pdf.lastIndexOf("startxref");
    if (startxrefAt < 0)
        return pdf;
    bool ok = false;
    // The last startxref belongs to the final trailer. Skipping its 9 bytes and reading the first
    // line of the next 24, "startxref\n123456\n%%EOF" gives the table's offset 123456.
    const qsizetype xrefAt = pdf.mid(startxrefAt + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || xrefAt <= 0 || xrefAt >= startxrefAt || !QByteArrayView(pdf).sliced(xrefAt).startsWith("xref"))
        return pdf;
    // headerEnd is the end of the line after "xref". Only one subsection is accepted, and it must
    // start at object 0, written "0 N".
    const qsizetype headerEnd = pdf.indexOf('\n', pdf.indexOf('\n', xrefAt) + 1);
    const QList<QByteArray> section =
        pdf.mid(pdf.indexOf('\n', xrefAt) + 1, headerEnd - pdf.indexOf('\n', xrefAt) - 1).trimmed().split(' ');
    if (section.size() != 2 || section[0] != "0")
        return pdf;
    const int count = section[1].toInt(&ok);
    const qsizetype entriesAt = headerEnd + 1;
    // Each entry is 20 bytes: a 10-digit offset, a space, a 5-digit generation, a space, n or f,
    // and a two-byte end of line. All N entries must lie before startxref.
    if (!ok || count <= 0 || entriesAt + qsizetype(count) * 20 > startxrefAt)
        return pdf;
    QList<qsizetype> offsets;
    // offsets[i] is where object i starts; free entries are read the same way, but only in-use
    // ones are rewritten below.
    for (int i = 0; i < count; ++i)
        offsets.append(pdf.mid(entriesAt + qsizetype(i) * 20, 10).toLongLong());

    // Every ToUnicode reference before the table, read as Latin-1 so that each byte stays one
    // character.
    static const QRegularExpression toUnicode(QStringLiteral("/ToUnicode (\\d+) 0 R"));
    QList<int> maps;
    const QString latin = QString::fromLatin1(pdf.left(xrefAt));
    for (auto it = toUnicode.globalMatch(latin); it.hasNext();)
        maps.append(it.next().captured(1).toInt());
    if (maps.isEmpty())
        return pdf;

    QList<Edit> edits;
    for (int object : std::as_const(maps)) {
        // Any reference or stream outside the expected shape abandons the whole rewrite before
        // anything is copied.
        if (object <= 0 || object >= count)
            return pdf;
        const qsizetype at = offsets[object];
        // The stream must begin "N 0 obj\n<< /Length L >>\nstream\n"; the head is checked byte for
        // byte.
        const QByteArray head = QByteArray::number(object) + " 0 obj\n<< /Length ";
        if (at <= 0 || at >= xrefAt || !QByteArrayView(pdf).sliced(at).startsWith(head))
            return pdf;
        const qsizetype lengthAt = at + head.size();
        const qsizetype lengthEnd = pdf.indexOf(" >>\nstream\n", lengthAt);
        const qsizetype length = pdf.mid(lengthAt, lengthEnd - lengthAt).toLongLong(&ok);
        // Example: object 12 at 5000 has a 20-byte head, so the length starts at 5020. Then "345
        // >>\nstream\n" puts lengthEnd at 5023, and the 345 data bytes start 11 bytes later, at
        // 5034.
        const qsizetype dataAt = lengthEnd + 11;
        if (lengthEnd < 0 || !ok || dataAt + length > xrefAt)
            return pdf;
        bool changed = false;
        // Map data holding no bfrange line in the text forms renamed reads leaves changed false
        // and adds no edit.
        const QByteArray cmap = renamed(pdf.mid(dataAt, length), names, &changed);
        // The edit covers the length value through the data, so the new Length is the size of the
        // new map, and the endstream after it is kept.
        if (changed)
            edits.append({lengthAt, dataAt + length, QByteArray::number(cmap.size()) + " >>\nstream\n" + cmap});
    }
    if (edits.isEmpty())
        return pdf;
    // Sorted by position, so the copy below walks the file forward once.
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.start < b.start; });

    QByteArray out;
    out.reserve(pdf.size() + 4096);
    qsizetype from = 0;
    for (const Edit& e : std::as_const(edits)) {
        out += pdf.mid(from, e.start - from);
        out += e.bytes;
        from = e.end;
    }
    // Copies the rest up to the first entry, including the "xref" and "0 N" lines.
    out += pdf.mid(from, entriesAt - from);
    // An offset moves by the growth of every edit ending at or before it. Replacing 345 bytes with
    // 375 pushes each later object 30 bytes on. Each edit lies inside its own stream, so an object
    // starts either before or after it.
    const auto moved = [&edits](qsizetype offset) {
        qsizetype shift = 0;
        for (const Edit& e : edits)
            if (e.end <= offset)
                shift += e.bytes.size() - (e.end - e.start);
        return offset + shift;
    };
    for (int i = 0; i < count; ++i) {
        const QByteArray record = pdf.mid(entriesAt + qsizetype(i) * 20, 20);
        // Byte 17 is the entry type. In-use entries get their shifted offset, zero-padded back to
        // 10 digits so each entry stays 20 bytes; free entries are copied as they are.
        if (record.mid(17, 1) == "n")
            out += QByteArray::number(moved(offsets[i])).rightJustified(10, '0') + record.mid(10);
        else
            out += record;
    }
    out += pdf.mid(entriesAt + qsizetype(count) * 20, startxrefAt - entriesAt - qsizetype(count) * 20);
    // The table itself moved by the same rule; whatever followed the old startxref is replaced by
    // the new offset and %%EOF.
    out += "startxref\n" + QByteArray::number(moved(xrefAt)) + "\n%%EOF\n";
    return out;
}

} // namespace report
