// Temporary bodies so that callers can build against the public interface; replaced by the engine.
#include "platform/docengine/WordApplication.h"

namespace docengine {

namespace {
// Every stub below ends here. The [[noreturn]] mark lets bodies that declare a return value
// compile without a return statement, because control never comes back.
[[noreturn]] void notYet()
{
    // The number is NotAvailable, so callers that tell errors apart by number() see "not
    // available". The Chinese text is what description() gives them to show.
    throw WordError(WordError::NotAvailable, QStringLiteral("此功能尚未实现。"));
}
} // namespace

// The description goes to std::runtime_error as a std::string so that what() returns it. The
// number and the QString are also kept for number() and description().
WordError::WordError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
{
}

// Every Font getter and setter throws, including the toggles, so no font state is ever read or
// kept.
QString Font::name() const { notYet(); }
QString Font::nameFarEast() const { notYet(); }
void Font::setName(const QString&) { notYet(); }
void Font::setNameFarEast(const QString&) { notYet(); }
double Font::size() const { notYet(); }
void Font::setSize(double) { notYet(); }
bool Font::bold() const { notYet(); }
void Font::setBold(bool) { notYet(); }
void Font::toggleBold() { notYet(); }
bool Font::italic() const { notYet(); }
void Font::setItalic(bool) { notYet(); }
void Font::toggleItalic() { notYet(); }
Underline Font::underline() const { notYet(); }
void Font::setUnderline(Underline) { notYet(); }
// Paragraph alignment and the Table members throw in the same way.
Alignment ParagraphFormat::alignment() const { notYet(); }
void ParagraphFormat::setAlignment(Alignment) { notYet(); }
void Table::select() { notYet(); }
void Table::remove() { notYet(); }
int Table::rows() const { notYet(); }
int Table::columns() const { notYet(); }
// The moves throw instead of returning the count of units moved, so a caller never gets a partial
// count.
int Selection::moveDown(Unit, int, Movement) { notYet(); }
int Selection::moveUp(Unit, int, Movement) { notYet(); }
int Selection::moveRight(Unit, int, Movement) { notYet(); }
int Selection::moveLeft(Unit, int, Movement) { notYet(); }
int Selection::homeKey(Unit, Movement) { notYet(); }
int Selection::endKey(Unit, Movement) { notYet(); }
void Selection::typeText(const QString&) { notYet(); }
void Selection::typeParagraph() { notYet(); }
void Selection::typeBackspace() { notYet(); }
void Selection::insertBreak(BreakType) { notYet(); }
void Selection::insertFile(const QString&) { notYet(); }
void Selection::copy() { notYet(); }
void Selection::paste() { notYet(); }
void Selection::pasteAndFormat(PasteType) { notYet(); }
void Selection::wholeStory() { notYet(); }
Table Selection::tables(int) const { notYet(); }
QString Selection::text() const { notYet(); }
Font Selection::font() const { notYet(); }
ParagraphFormat Selection::paragraphFormat() const { notYet(); }
int Selection::start() const { notYet(); }
int Selection::end() const { notYet(); }
bool Selection::isCollapsed() const { notYet(); }
bool Selection::inTable() const { notYet(); }
// Document members throw, including textDocument(), so no QTextDocument is reached through this
// interface.
QString Document::fullName() const { notYet(); }
QString Document::name() const { notYet(); }
bool Document::isSaved() const { notYet(); }
void Document::saveAs(const QString&, SaveFormat) { notYet(); }
void Document::save() { notYet(); }
void Document::close() { notYet(); }
void Document::activate() { notYet(); }
Selection Document::selection() const { notYet(); }
QTextDocument* Document::textDocument() const { notYet(); }
QString Document::text() const { notYet(); }
QStringList Document::paragraphs() const { notYet(); }
QStringList Document::lines() const { notYet(); }
int Document::tableCount() const { notYet(); }
QString Document::cellText(int, int, int) const { notYet(); }
// add, open, count and item all throw, so no Document can be obtained.
Document Documents::add(const QString&) { notYet(); }
Document Documents::open(const QString&) { notYet(); }
int Documents::count() const { notYet(); }
Document Documents::item(int) const { notYet(); }
// The constructor throws, so no WordApplication is ever built. The defaulted copy, assignment and
// destructor only copy or release the shared_ptr handle.
WordApplication::WordApplication() { notYet(); }
WordApplication::WordApplication(const WordApplication& other) = default;
WordApplication& WordApplication::operator=(const WordApplication& other) = default;
WordApplication::~WordApplication() = default;
bool WordApplication::isRunning() const { notYet(); }
bool WordApplication::isVisible() const { notYet(); }
void WordApplication::setVisible(bool) { notYet(); }
Documents WordApplication::documents() const { notYet(); }
Document WordApplication::activeDocument() const { notYet(); }
Selection WordApplication::selection() const { notYet(); }
bool WordApplication::printPreview() const { notYet(); }
void WordApplication::setPrintPreview(bool) { notYet(); }
int WordApplication::zoom() const { notYet(); }
void WordApplication::setZoom(int) { notYet(); }
void WordApplication::quit() { notYet(); }
// These static members return without throwing. No instances are listed, quitAll does nothing,
// headless mode is always reported on, and the blocking and headless setters are ignored.
QList<WordApplication> WordApplication::instances() { return {}; }
void WordApplication::quitAll() {}
void WordApplication::setHeadless(bool) {}
bool WordApplication::isHeadless() { return true; }
void WordApplication::setCreationBlocked(bool) {}
// The clipboard always reads as empty, with no text, and clearing it does nothing.
QString Clipboard::text() { return {}; }
bool Clipboard::isEmpty() { return true; }
void Clipboard::clear() {}

} // namespace docengine
