/*
 * Streaming XML pull parser that reads from a byte array or a QIODevice and is driven one token at
 * a time by readNext(). The token scanners (characters, markup, startTag, endTag) return More when
 * the held bytes run out; readNext then calls refill() and rescans from the same m_pos. On the
 * first call, init() turns a UTF-16 byte order mark or a declared non-UTF-8 encoding into UTF-8 by
 * reading and decoding the whole input; otherwise each refill checks the new bytes as UTF-8. Open
 * elements' qualified names are concatenated in m_open, with their start offsets in m_openAt, and
 * prefix bindings are stacked with the depth that declared them. The first error is kept with its
 * position, and from then on readNext returns Invalid; a DOCTYPE leaves the reader on Dtd.
 */
#include "platform/docengine/XmlPullReader.h"

#include <QIODevice>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <string_view>

namespace docengine::xml {

namespace {

// The least number of bytes refill asks the device for; it asks for more when the bytes already
// held exceed this.
constexpr qsizetype kChunk = 256 * 1024;
// A start tag nested deeper than this many open elements sets an error, which bounds m_openAt and
// m_open.
constexpr int kMaxDepth = 1024;
// Only ordinary attributes count toward this limit; xmlns declarations are kept apart in
// m_declarations.
constexpr int kMaxAttributes = 4096;

bool isSpace(char c)
{
    // Only the four XML white-space bytes count; form feed and other control bytes do not.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Bytes that end a name: white space and the XML delimiters.
bool endsName(char c)
{
    // The colon is not among these bytes, so scanName walks through a prefixed name and finds its
    // colon itself.
    return isSpace(c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '"' || c == '\'' || c == '&';
}

bool startsName(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // Every byte of 0x80 and above is let through, so names in other scripts start without being
    // decoded. Digits, '-', '.' and ':' cannot start a name.
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u >= 0x80;
}

bool validChar(char32_t c)
{
    // The XML 1.0 Char set: tab, line feed, carriage return, and the ranges that leave out the
    // surrogates and FFFE/FFFF.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

std::string_view sv(const char* p, qsizetype n)
{
    return std::string_view(p, std::size_t(n));
}

// Encodes one code point as UTF-8. Callers pass only values that validChar accepted, so the
// four-byte branch never sees more than 10FFFF. Example: U+00E9 gives 0xC0|3 = C3, then 0x80|0x29
// = A9.
void appendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Parses the reference at p[0] == '&' within [p, end): its length through ';' and its character. 0 when it is not
// a reference XML allows; -1 when the bytes end before it does.
int parseReference(const char* p, const char* end, char32_t& out)
{
    // Numeric reference "&#...;" or "&#x...;". The 'x' must be lower case; "&#X41;" is rejected at
    // the 'X'.
    const char* q = p + 1;
    if (q < end && *q == '#') {
        ++q;
        const bool hex = q < end && *q == 'x';
        if (hex)
            ++q;
        char32_t v = 0;
        int digits = 0;
        // Any byte that is not a digit of the chosen base returns 0 at once, so "&#12a;" is
        // refused before its ';' is reached.
        for (; q < end && *q != ';'; ++q, ++digits) {
            const char c = *q;
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return 0;
            v = v * (hex ? 16 : 10) + char32_t(d);
            // The check runs after every digit, so v stays far below the limit of char32_t however
            // many digits follow.
            if (v > 0x10FFFF)
                return 0;
        }
        // No ';' before the end of the held bytes. The caller may read more and try again.
        if (q >= end)
            return -1;
        // "&#;" and "&#x;" have no digits. Values outside Char, such as 0 or D800, are refused
        // even though they parsed.
        if (digits == 0 || !validChar(v))
            return 0;
        out = v;
        return int(q - p + 1);
    }
    // The five predefined names are at most four letters long, so ';' must occur within the first
    // 8 bytes after '&'. If fewer than 8 bytes remain and none is ';', more bytes could still
    // complete the reference (-1); otherwise it is not a reference (0).
    const char* semi = static_cast<const char*>(std::memchr(q, ';', std::size_t(std::min<qsizetype>(end - q, 8))));
    if (!semi)
        return end - q < 8 ? -1 : 0;
    const std::string_view name(q, std::size_t(semi - q));
    if (name == "amp")
        out = '&';
    else if (name == "lt")
        out = '<';
    else if (name == "gt")
        out = '>';
    else if (name == "quot")
        out = '"';
    else if (name == "apos")
        out = '\'';
    else
        return 0;
    // The length counts from '&' through ';'. Example: "&lt;" returns 4 with out '<'.
    return int(semi - p + 1);
}

// Raw text or attribute value with its references replaced and its line ends normalised; an attribute's white
// space becomes spaces. The bytes were checked when they were read.
QString decode(const char* p, qsizetype n, bool attribute, bool cdata)
{
    // No replacement is longer than what it replaces (the four bytes "&#9;" become one), so n
    // bytes of room are enough.
    QByteArray out;
    out.reserve(n);
    const char* end = p + n;
    while (p < end) {
        const char c = *p;
        if (c == '&' && !cdata) {
            char32_t v = 0;
            const int len = parseReference(p, end, v);
            // The scanners already accepted every reference in these bytes, and CDATA skips this
            // branch because it has no references.
            if (len <= 0)
                break;
            appendUtf8(out, v);
            p += len;
        } else if (c == '\r') {
            // Both CR LF and a lone CR become a single line feed in text and a single space in
            // attribute values. Example: "a\r\nb" becomes "a\nb".
            out += attribute ? ' ' : '\n';
            p += (p + 1 < end && p[1] == '\n') ? 2 : 1;
        } else if (attribute && (c == '\n' || c == '\t')) {
            out += ' ';
            ++p;
        } else {
            out += c;
            ++p;
        }
    }
    return QString::fromUtf8(out);
}

// The end of the valid UTF-8 in [i, end): end when all of it is, else where the first bad or, before the end of
// the bytes (atEof false), incomplete sequence begins; bad tells which.
qsizetype checkUtf8(const char* d, qsizetype i, qsizetype end, bool atEof, bool& bad)
{
    bad = false;
    while (i < end) {
        // Fast path: eight bytes with no high bit set are all ASCII and are skipped together.
        while (i + 8 <= end) {
            quint64 w;
            std::memcpy(&w, d + i, 8);
            if (w & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= end)
            break;
        const auto b = static_cast<unsigned char>(d[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        // Only C2 to DF, E0 to EF and F0 to F4 can lead a sequence. C0, C1, F5 to FF and stray
        // continuation bytes get length 0 and are bad.
        const int length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        if (length == 0) {
            bad = true;
            return i;
        }
        // A sequence cut off by the end of the bytes read so far is not judged yet. The next check
        // starts at it once more bytes have arrived.
        if (i + length > end && !atEof)
            return i;
        // At the end of the input, a cut-off sequence fails the check and is reported as bad.
        bool ok = i + length <= end;
        for (int k = 1; ok && k < length; ++k)
            ok = (static_cast<unsigned char>(d[i + k]) & 0xC0) == 0x80;
        if (ok) {
            const auto second = static_cast<unsigned char>(d[i + 1]);
            // Rejects overlong forms (E0 followed by a byte below A0, F0 followed by a byte below
            // 90), UTF-16 surrogates (ED followed by a byte above 9F), and code points above
            // 10FFFF (F4 followed by a byte above 8F).
            ok = !(b == 0xE0 && second < 0xA0) && !(b == 0xED && second > 0x9F) && !(b == 0xF0 && second < 0x90) &&
                 !(b == 0xF4 && second > 0x8F);
        }
        if (!ok) {
            bad = true;
            return i;
        }
        i += length;
    }
    return i;
}

} // namespace

Ns namespaceOf(QByteArrayView uri)
{
    // The transitional and strict URIs of the same vocabulary map to different Ns values, so
    // callers that take both must ask for each.
    static const std::pair<const char*, Ns> known[] = {
        {"http://schemas.openxmlformats.org/wordprocessingml/2006/main", Ns::W},
        {"http://purl.oclc.org/ooxml/wordprocessingml/main", Ns::WStrict},
        {"http://schemas.openxmlformats.org/officeDocument/2006/relationships", Ns::R},
        {"http://purl.oclc.org/ooxml/officeDocument/relationships", Ns::RStrict},
        {"http://schemas.openxmlformats.org/markup-compatibility/2006", Ns::Mc},
        {"http://schemas.openxmlformats.org/officeDocument/2006/math", Ns::Math},
        {"urn:schemas-microsoft-com:vml", Ns::Vml},
        {"http://schemas.openxmlformats.org/drawingml/2006/main", Ns::A},
        {"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing", Ns::Wp},
        {"http://schemas.openxmlformats.org/drawingml/2006/picture", Ns::Pic},
        {"http://www.w3.org/XML/1998/namespace", Ns::Xml},
    };
    // An empty URI is what xmlns="" declares, and it yields None. Any URI not in the table,
    // compared byte for byte, yields Other.
    if (uri.isEmpty())
        return Ns::None;
    for (const auto& [text, ns] : known)
        if (uri == QByteArrayView(text))
            return ns;
    return Ns::Other;
}

// The whole input is in the buffer from the start, and refill has no device to read.
PullReader::PullReader(const QByteArray& bytes) : m_buf(bytes), m_end(bytes.size()) {}

// Nothing is read here; the first readNext calls init, which does the first reads.
PullReader::PullReader(QIODevice* device) : m_device(device), m_eof(false) {}

void PullReader::setError(const QString& why)
{
    // Only the first error's message and position are kept. Every later call only sets the token
    // to Invalid.
    if (m_error.isEmpty()) {
        m_error = why;
        m_errorAt = m_pos;
    }
    m_token = Invalid;
}

qint64 PullReader::lineNumber() const
{
    // The 1-based line counts the newlines refill discarded plus those held up to the error or the
    // position. Example: 10 discarded and 2 held gives 13.
    const qsizetype upTo = std::min(hasError() ? m_errorAt : m_pos, m_end);
    return m_linesBefore + std::count(data(), data() + upTo, '\n') + 1;
}

// Checks the bytes read since the last check are UTF-8.
void PullReader::checkEncoding()
{
    // m_utf8 stays false until init has looked at the start, and it also stays false after a
    // re-encoding. In both cases the bytes are not checked here.
    if (!m_utf8)
        return;
    bool bad = false;
    // m_checked moves to the end of the valid bytes. An incomplete sequence at the end waits there
    // for the next refill.
    m_checked = checkUtf8(data(), m_checked, m_end, m_eof, bad);
    if (bad) {
        m_pos = m_checked;
        setError(QStringLiteral("文档中有不是 UTF-8 编码的内容"));
    }
}

// Reads more of the device, keeping the bytes from the current position on; a token longer than what is held
// makes the next read as long as it, so that a long token is scanned a bounded number of times.
bool PullReader::refill()
{
    // The byte-array reader has no device, and a device that has ended is never read again.
    if (m_eof || !m_device)
        return false;
    // Bytes before m_pos are consumed. Their newlines are added to m_linesBefore, the rest moves
    // to the front, and every offset into the buffer is moved down by the same amount.
    if (m_pos > 0) {
        m_linesBefore += std::count(data(), data() + m_pos, '\n');
        std::memmove(m_buf.data(), m_buf.constData() + m_pos, std::size_t(m_end - m_pos));
        m_end -= m_pos;
        m_errorAt = std::max<qsizetype>(0, m_errorAt - m_pos);
        m_checked -= m_pos;
        m_pos = 0;
    }
    // Example: if a 1 MiB token is still unfinished, the reader asks for 1 MiB more, so the held
    // bytes double with each retry.
    const qsizetype want = std::max(kChunk, m_end);
    // The buffer only grows. Bytes past m_end are spare room and are never scanned.
    if (m_buf.size() < m_end + want)
        m_buf.resize(m_end + want);
    const qint64 n = m_device->read(m_buf.data() + m_end, want);
    // A read of zero bytes or an error both count as the end of the input. The final check then
    // treats a cut-off UTF-8 sequence as bad.
    if (n <= 0) {
        m_eof = true;
        checkEncoding();
        return false;
    }
    m_end += n;
    checkEncoding();
    return true;
}

// Looks at the start: a byte order mark, and an encoding declaration other than UTF-8, make the bytes UTF-8 first.
void PullReader::init()
{
    m_started = true;
    // Collects at least 512 bytes, or all of a shorter input, so the declaration search below sees
    // the whole head.
    while (m_device && !m_eof && m_end < 512)
        refill();
    const auto* b = reinterpret_cast<const unsigned char*>(data());
    // UTF-8 byte order mark: scanning and checking both start after it. A following "<?xml"
    // declaration is still the first thing seen.
    if (m_end >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        m_pos = 3;
        m_checked = 3;
        m_utf8 = true;
        checkEncoding();
        return;
    }
    QByteArray encoding;
    // For a UTF-16 byte order mark, the byte order picks the decoder. The mark itself decodes to
    // U+FEFF, and that character is removed after conversion.
    if (m_end >= 2 && ((b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0xFF && b[1] == 0xFE))) {
        encoding = b[0] == 0xFE ? "UTF-16BE" : "UTF-16LE";
    } else if (m_end >= 6 && std::memcmp(data(), "<?xml", 5) == 0 && isSpace(data()[5])) {
        // The encoding pseudo-attribute is searched for only inside the declaration, up to "?>".
        // Its value is upper-cased, so "utf-8" and "UTF-8" match alike.
        const std::string_view head = sv(data(), std::min<qsizetype>(m_end, 512));
        const std::size_t close = head.find("?>");
        const std::size_t at = head.substr(0, close).find("encoding");
        if (close != std::string_view::npos && at != std::string_view::npos) {
            std::size_t i = at + 8;
            while (i < close && isSpace(head[i]))
                ++i;
            if (i < close && head[i] == '=') {
                ++i;
                while (i < close && isSpace(head[i]))
                    ++i;
                if (i < close && (head[i] == '"' || head[i] == '\'')) {
                    const std::size_t endQuote = head.find(head[i], i + 1);
                    if (endQuote < close)
                        encoding = QByteArray(head.data() + i + 1, qsizetype(endQuote - i - 1)).toUpper();
                }
            }
        }
        // A declared UTF-8 is handled like no declaration at all, with the incremental check.
        if (encoding == "UTF-8" || encoding == "UTF8")
            encoding.clear();
    }
    if (encoding.isEmpty()) {
        m_utf8 = true;
        checkEncoding();
        return;
    }
    // QStringDecoder is looked up by the declared name; a name Qt does not know gives an invalid
    // decoder and an error.
    QStringDecoder decoder(encoding.constData());
    if (!decoder.isValid()) {
        setError(QStringLiteral("不支持的字符编码 %1").arg(QString::fromLatin1(encoding)));
        return;
    }
    // The re-encoded path decodes the whole input at once, so all of it is held in memory.
    while (m_device && !m_eof)
        refill();
    QByteArray utf8 = QString(decoder(QByteArrayView(data(), m_end))).toUtf8();
    if (utf8.startsWith("\xEF\xBB\xBF"))
        utf8.remove(0, 3);
    // The buffer is replaced by UTF-8 text. Dropping the device and setting m_eof means refill
    // never reads again. m_checked is set to m_end and m_utf8 is left false, so no UTF-8 check
    // follows. The declaration still names the old encoding, but markup skips processing
    // instructions without reading their content.
    m_buf = utf8;
    m_end = m_buf.size();
    m_pos = 0;
    m_checked = m_end;
    m_device = nullptr;
    m_eof = true;
}

PullReader::Token PullReader::readNext()
{
    // These tokens are final: every later call returns the same token without reading.
    if (m_token == Invalid || m_token == EndDocument || m_token == Dtd)
        return m_token;
    if (!m_started) {
        init();
        if (m_token == Invalid)
            return m_token;
    }
    m_attrs.clear();
    // The self-closing case is finished here without reading any bytes. m_name and m_ns are left
    // as the start tag set them.
    if (m_pendingEnd) {
        // The end of an element written as <a/>: its name and namespace are still those of its start.
        m_pendingEnd = false;
        const int depth = int(m_openAt.size());
        // The element's own declarations are popped. The one-entry prefix cache is cleared because
        // its prefix may now resolve to an outer binding.
        while (!m_bindings.empty() && m_bindings.back().depth == depth) {
            m_bindings.pop_back();
            m_resolved.clear();
        }
        m_open.resize(m_openAt.back());
        m_openAt.pop_back();
        m_rootClosed = m_openAt.empty();
        m_token = EndElement;
        return m_token;
    }
    for (;;) {
        m_token = NoToken;
        // Done with NoToken means something was skipped, so the loop scans again. More means the
        // scanner needs bytes: the loop reads and rescans from the unchanged m_pos.
        if (token() == Step::Done) {
            m_seenAnything = true;
            if (m_token != NoToken)
                return m_token;
            continue; // a comment, a processing instruction, white space outside the root
        }
        // When nothing more can be read, m_eof makes the next pass report an unfinished token as
        // an error instead of asking again.
        if (!refill())
            m_eof = true; // the token now sees the end of the bytes
        // A refill can fail the UTF-8 check and set Invalid.
        if (m_token == Invalid)
            return m_token;
    }
}

PullReader::Step PullReader::token()
{
    if (m_pos >= m_end) {
        if (!m_eof)
            return Step::More;
        // At the end of the input, any open element or a missing root element is an error;
        // otherwise the document ends cleanly.
        if (!m_openAt.empty())
            setError(QStringLiteral("文档意外结束，有元素没有结束标记"));
        else if (!m_rootSeen)
            setError(QStringLiteral("文档中没有元素"));
        else
            m_token = EndDocument;
        return Step::Done;
    }
    if (data()[m_pos] == '<')
        return markup(m_pos);
    return characters(m_pos);
}

// On success, i moves past the reference. On More, i is unchanged. bad is set when the input has
// ended or when the bytes are not a reference.
PullReader::Step PullReader::reference(qsizetype& i, bool& bad)
{
    char32_t v = 0;
    const int len = parseReference(data() + i, data() + m_end, v);
    if (len < 0) {
        if (!m_eof)
            return Step::More;
        bad = true;
        return Step::Done;
    }
    if (len == 0) {
        bad = true;
        return Step::Done;
    }
    i += len;
    return Step::Done;
}

PullReader::Step PullReader::characters(qsizetype at)
{
    const char* d = data();
    qsizetype i = at;
    // plain stays true while the run has no reference and no CR, so text() can convert the bytes
    // without decode.
    bool plain = true;
    bool more = false;
    while (i < m_end) {
        const char c = d[i];
        if (c == '<')
            break;
        if (c == '&') {
            bool bad = false;
            const qsizetype before = i;
            if (reference(i, bad) == Step::More) {
                i = before;
                more = true;
                break;
            }
            if (bad) {
                m_pos = i;
                setError(QStringLiteral("文字中有无效的实体引用"));
                return Step::Done;
            }
            plain = false;
            continue;
        }
        // Control bytes other than tab, line feed and CR are not XML characters. A CR only marks
        // the run for normalisation.
        if (static_cast<unsigned char>(c) < 0x20) {
            if (c == '\r') {
                plain = false;
            } else if (c != '\t' && c != '\n') {
                m_pos = i;
                setError(QStringLiteral("文字中有 XML 不允许的字符"));
                return Step::Done;
            }
        }
        ++i;
    }
    // The run reached the end of the held bytes. What is complete is given now, and the rest comes
    // as further Characters tokens.
    if (i >= m_end && !m_eof)
        more = true;
    if (more) {
        // Give what is complete now: never half a character, a reference or a line end.
        qsizetype lead = i - 1;
        while (lead >= at && (static_cast<unsigned char>(d[lead]) & 0xC0) == 0x80)
            --lead;
        if (lead >= at) {
            const auto b = static_cast<unsigned char>(d[lead]);
            const qsizetype length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            if (lead + length > i)
                i = lead;
        }
        // A trailing CR is held back so that a following LF arrives with it and decode turns the
        // pair into one line feed.
        if (i > at && d[i - 1] == '\r')
            --i;
        if (i == at)
            return Step::More;
    }
    // Outside the root element only white space may appear, and it yields no token.
    if (m_openAt.empty()) {
        for (qsizetype k = at; k < i; ++k)
            if (!isSpace(d[k])) {
                m_pos = k;
                setError(m_rootClosed ? QStringLiteral("根元素之后还有内容") : QStringLiteral("根元素之前有文字"));
                return Step::Done;
            }
        m_pos = i;
        return Step::Done; // white space outside the root is no token
    }
    // The view points into the buffer, so it must be read before the next readNext, which may move
    // the bytes.
    m_text = {d + at, i - at};
    m_textPlain = plain;
    m_cdata = false;
    m_pos = i;
    m_token = Characters;
    return Step::Done;
}

PullReader::Step PullReader::markup(qsizetype at)
{
    const char* d = data();
    const qsizetype avail = m_end - at;
    // Fewer than two bytes cannot tell which kind of markup follows.
    if (avail < 2)
        return m_eof ? (setError(QStringLiteral("文档意外结束")), Step::Done) : Step::More;
    const char second = d[at + 1];
    if (second == '/')
        return endTag(at);
    if (second == '?') {
        // Processing instructions are skipped whole; their target is read only to place the XML
        // declaration.
        const std::string_view rest = sv(d + at + 2, avail - 2);
        const std::size_t close = rest.find("?>");
        if (close == std::string_view::npos)
            return m_eof ? (setError(QStringLiteral("处理指令没有结束")), Step::Done) : Step::More;
        // The target "xml" counts as a declaration in any letter case when followed by white
        // space, '?' or the end. "xml-stylesheet" does not count.
        const bool isDeclaration = rest.size() >= 3 && (rest[0] | 0x20) == 'x' && (rest[1] | 0x20) == 'm' &&
                                   (rest[2] | 0x20) == 'l' && (rest.size() == 3 || isSpace(rest[3]) || rest[3] == '?');
        // m_seenAnything is set after every completed step, including white space. So even "
        // <?xml" puts the declaration too late, but a skipped byte order mark does not.
        const bool atStart = !m_seenAnything;
        if (isDeclaration && !atStart) {
            setError(QStringLiteral("XML 声明不在文档开头"));
            return Step::Done;
        }
        m_pos = at + 2 + qsizetype(close) + 2;
        return Step::Done;
    }
    if (second != '!')
        return startTag(at);
    // Nine bytes are enough to tell "<![CDATA[" and "<!DOCTYPE" apart.
    if (avail < 9 && !m_eof)
        return Step::More;
    const std::string_view rest = sv(d + at, avail);
    if (rest.substr(0, 4) == "<!--") {
        const std::size_t close = rest.find("-->", 4);
        if (close == std::string_view::npos)
            return m_eof ? (setError(QStringLiteral("注释没有结束")), Step::Done) : Step::More;
        m_pos = at + qsizetype(close) + 3;
        return Step::Done;
    }
    if (rest.substr(0, 9) == "<![CDATA[") {
        if (m_openAt.empty()) {
            setError(QStringLiteral("根元素之外有 CDATA 段"));
            return Step::Done;
        }
        const std::size_t close = rest.find("]]>", 9);
        if (close == std::string_view::npos)
            return m_eof ? (setError(QStringLiteral("CDATA 段没有结束")), Step::Done) : Step::More;
        bool plain = true;
        // CDATA content has no references to check. Only control bytes are checked, and a CR only
        // marks the text for line-end normalisation.
        for (std::size_t k = 9; k < close; ++k) {
            const auto c = static_cast<unsigned char>(rest[k]);
            if (c < 0x20 && c != '\t' && c != '\n') {
                if (c != '\r') {
                    m_pos = at + qsizetype(k);
                    setError(QStringLiteral("文字中有 XML 不允许的字符"));
                    return Step::Done;
                }
                plain = false;
            }
        }
        // Unlike ordinary text, a CDATA section is given as one token, because its end was found
        // before anything was taken.
        m_text = {d + at + 9, qsizetype(close) - 9};
        m_textPlain = plain;
        m_cdata = true;
        m_pos = at + qsizetype(close) + 3;
        m_token = Characters;
        return Step::Done;
    }
    // The error is recorded without setError, so the token stays Dtd and not Invalid. readNext
    // then returns Dtd from then on, with m_pos left on the '<'.
    if (rest.substr(0, 9) == "<!DOCTYPE") {
        m_pos = at;
        m_token = Dtd;
        m_error = QStringLiteral("文件中含有 DTD");
        m_errorAt = at;
        return Step::Done;
    }
    // Anything else after "<!" is unknown markup.
    setError(QStringLiteral("无法识别的标记"));
    return Step::Done;
}

bool PullReader::resolve(View prefix, Ns& ns, bool forAttribute)
{
    // An unprefixed attribute has no namespace. An unprefixed element takes the innermost default
    // binding, which is None after xmlns="" or when there is no default binding.
    if (prefix.size == 0) {
        ns = Ns::None;
        if (forAttribute)
            return true;
        for (auto it = m_bindings.rbegin(); it != m_bindings.rend(); ++it)
            if (it->prefix.empty()) {
                ns = it->ns;
                break;
            }
        return true;
    }
    const std::string_view p = sv(prefix.data, prefix.size);
    // The xml prefix is bound without a declaration.
    if (p == "xml") {
        ns = Ns::Xml;
        return true;
    }
    // Nearly every name has the same prefix as the one before: its binding is kept until the bindings change.
    if (!m_resolved.empty() && p == m_resolved) {
        ns = m_resolvedNs;
        return true;
    }
    // The innermost binding wins, so a prefix redeclared on an inner element shadows the outer one
    // until that element ends.
    for (auto it = m_bindings.rbegin(); it != m_bindings.rend(); ++it)
        if (it->prefix == p) {
            ns = it->ns;
            m_resolved = it->prefix;
            m_resolvedNs = ns;
            return true;
        }
    // An undeclared prefix returns false, and the caller sets the error.
    return false;
}

// The whole tag is scanned before any state changes. A More return leaves nothing to undo: the
// retry clears m_attrs and the declaration lists and rescans from the '<'.
PullReader::Step PullReader::startTag(qsizetype at)
{
    const char* d = data();
    const qsizetype end = m_end;
    auto needMore = [&](const char* what) {
        if (!m_eof)
            return Step::More;
        setError(QString::fromUtf8(what));
        return Step::Done;
    };
    // The qualified name and its colon.
    auto scanName = [&](qsizetype& i, View& prefix, View& local) -> int { // 1 ok, 0 bad, -1 more
        // Returns -1 when the name runs to the end of the held bytes, since more bytes may
        // continue it. At most one colon is allowed, not first or last, and the local part must
        // start like a name: "a:b" is accepted; ":b", "a:", "a:b:c" and "a:1" are not.
        const qsizetype start = i;
        if (i >= end)
            return -1;
        if (!startsName(d[i]))
            return 0;
        qsizetype colon = -1;
        while (i < end && !endsName(d[i])) {
            if (d[i] == ':') {
                if (colon >= 0)
                    return 0;
                colon = i;
            }
            ++i;
        }
        if (i >= end)
            return -1;
        if (colon >= 0) {
            if (colon == start || colon == i - 1 || !startsName(d[colon + 1]))
                return 0;
            prefix = {d + start, colon - start};
            local = {d + colon + 1, i - colon - 1};
        } else {
            prefix = {};
            local = {d + start, i - start};
        }
        return 1;
    };

    m_attrs.clear();
    qsizetype i = at + 1;
    View prefix, local;
    const int nameOk = scanName(i, prefix, local);
    if (nameOk < 0)
        return needMore("文档意外结束");
    if (nameOk == 0) {
        m_pos = i;
        setError(QStringLiteral("元素名无效"));
        return Step::Done;
    }
    // The qualified name, prefix included, is what an end tag must repeat exactly.
    const View qualified{d + at + 1, i - at - 1};
    std::vector<Declaration>& declarations = m_declarations;
    std::vector<View>& attrPrefixes = m_attrPrefixes;
    declarations.clear();
    attrPrefixes.clear();
    bool selfClosing = false;
    for (;;) {
        // before marks where this pass started, so an attribute written right after the previous
        // value, as in x="1"y="2", is caught.
        const qsizetype before = i;
        while (i < end && isSpace(d[i]))
            ++i;
        if (i >= end)
            return needMore("文档意外结束");
        if (d[i] == '>') {
            ++i;
            break;
        }
        if (d[i] == '/') {
            if (i + 1 >= end)
                return needMore("文档意外结束");
            if (d[i + 1] != '>') {
                m_pos = i;
                setError(QStringLiteral("标记中有多余的“/”"));
                return Step::Done;
            }
            i += 2;
            selfClosing = true;
            break;
        }
        if (i == before) {
            m_pos = i;
            setError(QStringLiteral("属性之间缺少空白"));
            return Step::Done;
        }
        View aPrefix, aLocal;
        const qsizetype nameStart = i;
        const int ok = scanName(i, aPrefix, aLocal);
        if (ok < 0)
            return needMore("文档意外结束");
        if (ok == 0) {
            m_pos = i;
            setError(QStringLiteral("属性名无效"));
            return Step::Done;
        }
        const View aQualified{d + nameStart, i - nameStart};
        while (i < end && isSpace(d[i]))
            ++i;
        if (i >= end)
            return needMore("文档意外结束");
        if (d[i] != '=') {
            m_pos = i;
            setError(QStringLiteral("属性缺少“=”"));
            return Step::Done;
        }
        ++i;
        while (i < end && isSpace(d[i]))
            ++i;
        if (i >= end)
            return needMore("文档意外结束");
        const char quote = d[i];
        if (quote != '"' && quote != '\'') {
            m_pos = i;
            setError(QStringLiteral("属性值缺少引号"));
            return Step::Done;
        }
        const qsizetype valueStart = ++i;
        bool plain = true;
        while (i < end && d[i] != quote) {
            const char c = d[i];
            if (c == '<') {
                m_pos = i;
                setError(QStringLiteral("属性值中有“<”"));
                return Step::Done;
            }
            if (c == '&') {
                bool bad = false;
                // A reference cut off by the end of the bytes sends the whole tag back for a
                // rescan.
                if (reference(i, bad) == Step::More)
                    return Step::More;
                if (bad) {
                    m_pos = i;
                    setError(QStringLiteral("属性值中有无效的实体引用"));
                    return Step::Done;
                }
                plain = false;
                continue;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                if (c != '\t' && c != '\n' && c != '\r') {
                    m_pos = i;
                    setError(QStringLiteral("属性值中有 XML 不允许的字符"));
                    return Step::Done;
                }
                plain = false;
            }
            ++i;
        }
        if (i >= end)
            return needMore("文档意外结束");
        const qsizetype valueSize = i - valueStart;
        ++i; // the closing quote
        const std::string_view q = sv(aQualified.data, aQualified.size);
        const std::string_view p = sv(aPrefix.data, aPrefix.size);
        // Both xmlns and xmlns:p are declarations. They are neither given as attributes nor
        // counted in the duplicate check.
        if (q == "xmlns") {
            declarations.push_back({View{}, d + valueStart, valueSize, plain});
        } else if (p == "xmlns") {
            declarations.push_back({aLocal, d + valueStart, valueSize, plain});
        } else {
            if (m_attrs.size() >= std::size_t(kMaxAttributes)) {
                m_pos = i;
                setError(QStringLiteral("元素的属性太多"));
                return Step::Done;
            }
            Attribute a;
            a.local = QLatin1String(aLocal.data, aLocal.size);
            a.qualified = QLatin1String(aQualified.data, aQualified.size);
            a.value = d + valueStart;
            a.valueSize = valueSize;
            a.plain = plain;
            m_attrs.push_back(a);
            attrPrefixes.push_back(aPrefix);
        }
    }

    // The whole tag is read: check it against what is open, then take it in.
    if (m_rootClosed) {
        m_pos = at;
        setError(QStringLiteral("根元素之后还有元素"));
        return Step::Done;
    }
    if (m_openAt.size() >= std::size_t(kMaxDepth)) {
        m_pos = at;
        setError(QStringLiteral("元素嵌套太深"));
        return Step::Done;
    }
    const std::size_t count = m_attrs.size();
    // Duplicates are found by comparing qualified names. Up to 32 attributes are compared pairwise
    // (at most 496 comparisons); larger sets are sorted and checked for neighbours that match.
    if (count > 1) {
        bool repeated = false;
        if (count <= 32) {
            for (std::size_t a = 0; a < count && !repeated; ++a)
                for (std::size_t b = a + 1; b < count && !repeated; ++b)
                    repeated = m_attrs[a].qualified == m_attrs[b].qualified;
        } else {
            std::vector<std::string_view> names;
            names.reserve(count);
            for (const Attribute& a : m_attrs)
                names.push_back(sv(a.qualified.data(), a.qualified.size()));
            std::sort(names.begin(), names.end());
            repeated = std::adjacent_find(names.begin(), names.end()) != names.end();
        }
        if (repeated) {
            m_pos = at;
            setError(QStringLiteral("元素的属性重复"));
            return Step::Done;
        }
    }
    const int depth = int(m_openAt.size()) + 1;
    // The bindings are pushed at this element's depth before its names are resolved, so a
    // declaration applies to the element's own name and attributes.
    for (const Declaration& decl : declarations) {
        const QByteArray uri =
            decl.plain ? QByteArray(decl.value, decl.size) : decode(decl.value, decl.size, true, false).toUtf8();
        // Only the default namespace may be set to the empty URI. Binding a prefix to it is an
        // error.
        if (uri.isEmpty() && decl.prefix.size > 0) {
            m_pos = at;
            setError(QStringLiteral("命名空间前缀不能声明为空"));
            return Step::Done;
        }
        // Only the mapped Ns is kept, not the URI text, so two unknown URIs both resolve to Other.
        m_bindings.push_back({std::string(decl.prefix.data, std::size_t(decl.prefix.size)), namespaceOf(uri), depth});
        m_resolved.clear();
    }
    if (!resolve(prefix, m_ns, false)) {
        m_pos = at;
        setError(QStringLiteral("命名空间前缀 %1 没有声明").arg(QString::fromUtf8(prefix.data, prefix.size)));
        return Step::Done;
    }
    for (std::size_t k = 0; k < count; ++k) {
        if (!resolve(attrPrefixes[k], m_attrs[k].ns, true)) {
            m_pos = at;
            setError(QStringLiteral("命名空间前缀 %1 没有声明")
                         .arg(QString::fromUtf8(attrPrefixes[k].data, attrPrefixes[k].size)));
            return Step::Done;
        }
    }
    // The element's name is recorded for the end-tag check: its start offset first, then its
    // bytes.
    m_openAt.push_back(m_open.size());
    m_open.append(qualified.data, std::size_t(qualified.size));
    m_rootSeen = true;
    m_name = local;
    // For <a/>, the next readNext gives the matching EndElement without reading.
    m_pendingEnd = selfClosing;
    m_pos = i;
    m_token = StartElement;
    return Step::Done;
}

PullReader::Step PullReader::endTag(qsizetype at)
{
    const char* d = data();
    qsizetype i = at + 2;
    const qsizetype nameStart = i;
    // The name runs to the first delimiter. White space may follow it before the '>'.
    while (i < m_end && !endsName(d[i]))
        ++i;
    const View qualified{d + nameStart, i - nameStart};
    while (i < m_end && isSpace(d[i]))
        ++i;
    if (i >= m_end) {
        if (!m_eof)
            return Step::More;
        setError(QStringLiteral("文档意外结束"));
        return Step::Done;
    }
    if (d[i] != '>') {
        m_pos = i;
        setError(QStringLiteral("结束标记无效"));
        return Step::Done;
    }
    // The match is byte for byte on the qualified name, so </w:p> closes <w:p> but not <p>, even
    // when both are in the same namespace.
    if (m_openAt.empty() || sv(m_open.data() + m_openAt.back(), qsizetype(m_open.size() - m_openAt.back())) !=
                                sv(qualified.data, qualified.size)) {
        m_pos = at;
        setError(QStringLiteral("结束标记与开始标记不符"));
        return Step::Done;
    }
    const void* colon = std::memchr(qualified.data, ':', std::size_t(qualified.size));
    View prefix, local = qualified;
    if (colon) {
        const qsizetype c = static_cast<const char*>(colon) - qualified.data;
        prefix = {qualified.data, c};
        local = {qualified.data + c + 1, qualified.size - c - 1};
    }
    // The namespace is resolved before this element's bindings are popped, while its own
    // declarations still apply.
    resolve(prefix, m_ns, false); // it resolved at the start tag
    const int depth = int(m_openAt.size());
    while (!m_bindings.empty() && m_bindings.back().depth == depth) {
        m_bindings.pop_back();
        m_resolved.clear();
    }
    m_open.resize(m_openAt.back());
    m_openAt.pop_back();
    m_rootClosed = m_openAt.empty();
    m_name = local;
    m_pos = i + 1;
    m_token = EndElement;
    return Step::Done;
}

const PullReader::Attribute* PullReader::attribute(Ns ns, QLatin1String local) const
{
    // Linear search on namespace and local name. An unprefixed attribute has Ns::None, and w:val
    // is found only under the namespace bound to w.
    for (const Attribute& a : m_attrs)
        if (a.ns == ns && a.local == local)
            return &a;
    return nullptr;
}

QString PullReader::value(const Attribute& a)
{
    // Plain values are the raw bytes. Values with references or white-space bytes go through
    // decode.
    if (a.plain)
        return QString::fromUtf8(a.value, a.valueSize);
    return decode(a.value, a.valueSize, true, false);
}

QString PullReader::attributeValue(Ns ns, QLatin1String local) const
{
    const Attribute* a = attribute(ns, local);
    return a ? value(*a) : QString();
}

QString PullReader::text() const
{
    // Empty unless the current token is Characters. The text is read from the buffer, so it must
    // be taken before the next readNext.
    if (m_token != Characters)
        return QString();
    if (m_textPlain)
        return QString::fromUtf8(m_text.data, m_text.size);
    return decode(m_text.data, m_text.size, false, m_cdata);
}

// Returns the text of the current element's direct Characters tokens; text inside child elements
// is skipped. Example: <a>x<b>y</b>z</a> gives "xz". It stops after the matching EndElement. On
// any other token (Invalid, Dtd, EndDocument) it returns what it has so far.
QString PullReader::readElementText()
{
    if (m_token != StartElement)
        return QString();
    QString out;
    int depth = 1;
    while (depth > 0) {
        switch (readNext()) {
        case Characters:
            if (depth == 1)
                out += text();
            break;
        case StartElement:
            ++depth;
            break;
        case EndElement:
            --depth;
            break;
        default:
            return out;
        }
    }
    return out;
}

} // namespace docengine::xml
