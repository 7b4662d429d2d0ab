#include "platform/docengine/DocxReaderImpl.h"

// The reader's package: the main part, the relationships of a part, and the checks of a part's XML.
namespace docengine::docx {

namespace {

// Resolves "." and ".." inside the package; a target that would leave the package gives empty text.
QString normalise(const QString& path)
{
    QStringList out;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (out.isEmpty())
                return QString();
            out.removeLast();
            continue;
        }
        out.append(part);
    }
    return out.join(QLatin1Char('/'));
}

QString resolve(const QString& base, const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return normalise(target.mid(1));
    const int slash = base.lastIndexOf(QLatin1Char('/'));
    return normalise((slash >= 0 ? base.left(slash + 1) : QString()) + target);
}

} // namespace

[[noreturn]] void fail(const QString& why)
{
    throw WordError(WordError::BadFile, QStringLiteral("文件已损坏或不是文档文件：") + why);
}

QString Reader::mainPart()
{
    const QHash<QString, Rel> rels = readRels(QString());
    for (const Rel& r : rels)
        if (r.type.endsWith(QLatin1String("/officeDocument")) && !r.target.isEmpty())
            return r.target;
    if (m_zip.contains(QStringLiteral("word/document.xml")))
        return QStringLiteral("word/document.xml");
    fail(QStringLiteral("找不到文档正文。"));
}

QHash<QString, Rel> Reader::readRels(const QString& part)
{
    QHash<QString, Rel> rels;
    QString relsName;
    if (part.isEmpty()) {
        relsName = QStringLiteral("_rels/.rels");
    } else {
        const int slash = part.lastIndexOf(QLatin1Char('/'));
        relsName = part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
    }
    const std::optional<QByteArray> xml = m_zip.read(relsName, kMaxPartBytes);
    if (!xml)
        return rels;
    XmlReader x(*xml);
    m_depth = 0;
    while (next(x)) {
        if (x.isStartElement() && x.name() == QLatin1String("Relationship") && rels.size() < 100000) {
            Rel r;
            r.type = x.attributeValue(Ns::None, QLatin1String("Type"));
            if (x.attributeValue(Ns::None, QLatin1String("TargetMode"))
                    .compare(QLatin1String("External"), Qt::CaseInsensitive) != 0)
                r.target = resolve(part, x.attributeValue(Ns::None, QLatin1String("Target")));
            rels.insert(x.attributeValue(Ns::None, QLatin1String("Id")), r);
        }
    }
    checkXml(x, relsName);
    return rels;
}

// A stream that failed (a damaged entry, or one that inflates past its limit) ends the XML early: its own
// reason is the one to give.
void Reader::checkStream()
{
    if (m_stream && streamFailed(*m_stream))
        fail(m_stream->errorString());
}

void Reader::checkXml(XmlReader& x, const QString& part)
{
    checkStream();
    if (x.hasError())
        fail(QStringLiteral("%1 的 XML 有误（第 %2 行：%3）。").arg(part).arg(x.lineNumber()).arg(x.errorString()));
}

} // namespace docengine::docx
