#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

class QIODevice;

// A pull tokenizer for the XML that document parts hold: elements, attributes, character data with the five
// predefined entities and numeric references, CDATA sections; comments and processing instructions are passed
// over. It works on the UTF-8 bytes (UTF-16 and other declared encodings are converted first) and resolves the
// namespaces a document reader asks about to small numbers. A DTD is refused, as is anything that is not
// well-formed: mismatched or unclosed tags, undeclared prefixes and entities, repeated attributes, characters XML
// cannot carry, text outside the root element. Names and values returned stay valid until the next readNext().
namespace docengine::xml {

// The namespaces the document reader tells apart; every other namespace is Other.
enum class Ns : std::uint8_t { None, W, WStrict, R, RStrict, Mc, Math, Vml, A, Wp, Pic, Xml, Other };

// The namespace of a URI.
Ns namespaceOf(QByteArrayView uri);

class PullReader
{
public:
    enum Token { NoToken, StartElement, EndElement, Characters, EndDocument, Dtd, Invalid };

    // Reads bytes held in memory (they must outlive the reader).
    explicit PullReader(const QByteArray& bytes);
    // Reads from a device as it is needed; a device whose read fails simply ends.
    explicit PullReader(QIODevice* device);

    Token readNext();
    Token tokenType() const { return m_token; }
    bool isStartElement() const { return m_token == StartElement; }
    bool isEndElement() const { return m_token == EndElement; }
    bool atEnd() const { return m_token == EndDocument || m_token == Invalid || m_token == Dtd; }
    bool hasError() const { return !m_error.isEmpty(); }
    QString errorString() const { return m_error; }
    // The line (from 1) where reading stopped.
    qint64 lineNumber() const;

    // The element's local name and namespace (start and end elements).
    QLatin1String name() const { return QLatin1String(m_name.data, m_name.size); }
    Ns ns() const { return m_ns; }

    struct Attribute
    {
        Ns ns = Ns::None; // None: an attribute without a prefix
        QLatin1String local;
        QLatin1String qualified;
        const char* value = nullptr; // raw, as written between the quotes
        qsizetype valueSize = 0;
        bool plain = false; // nothing to decode: no references, no white space to normalise
    };
    const std::vector<Attribute>& attributes() const { return m_attrs; }
    // The attribute of that local name in namespace ns (None: without prefix); null when there is none.
    const Attribute* attribute(Ns ns, QLatin1String local) const;
    // An attribute's value with its references replaced and its white space normalised.
    static QString value(const Attribute& a);
    // The value of the attribute of that local name in namespace ns, or a null string.
    QString attributeValue(Ns ns, QLatin1String local) const;

    // The character data of a Characters token.
    QString text() const;
    // At a start element: the text it holds, its child elements passed over; stops at its end element.
    QString readElementText();

private:
    struct View
    {
        const char* data = nullptr;
        qsizetype size = 0;
    };
    struct Binding
    {
        std::string prefix;
        Ns ns;
        int depth;
    };
    struct Declaration
    {
        View prefix;
        const char* value;
        qsizetype size;
        bool plain;
    };
    enum class Step { Done, More };

    void init();
    void prepareWhole();
    bool refill();
    void checkEncoding();
    Step token();
    Step startTag(qsizetype at);
    Step endTag(qsizetype at);
    Step characters(qsizetype at);
    Step markup(qsizetype at);
    Step reference(qsizetype& i, bool& bad);
    void setError(const QString& why);
    bool resolve(View prefix, Ns& ns, bool forAttribute);
    const char* data() const { return m_buf.constData(); }

    QIODevice* m_device = nullptr;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
    bool m_eof = true;
    qint64 m_linesBefore = 0; // newlines in bytes no longer held
    qsizetype m_checked = 0;  // bytes before this are known to be UTF-8
    bool m_utf8 = false;      // the bytes are read as they are (not converted from another encoding)

    Token m_token = NoToken;
    QString m_error;
    View m_name;
    View m_text;
    bool m_cdata = false;
    bool m_textPlain = false;
    Ns m_ns = Ns::None;
    std::vector<Attribute> m_attrs;
    std::vector<Binding> m_bindings;
    std::string m_resolved; // the prefix last resolved, while the bindings stay as they are
    Ns m_resolvedNs = Ns::None;
    std::vector<Declaration> m_declarations; // of the start tag being read
    std::vector<View> m_attrPrefixes;
    std::string m_open; // qualified names of the open elements, each followed by '\0'
    std::vector<std::size_t> m_openAt;
    bool m_pendingEnd = false;
    bool m_started = false;      // past the XML declaration
    bool m_seenAnything = false; // a token or markup read: no XML declaration any more
    bool m_rootSeen = false;
    bool m_rootClosed = false;
    qsizetype m_errorAt = 0;
};

} // namespace docengine::xml
