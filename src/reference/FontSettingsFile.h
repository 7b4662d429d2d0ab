#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The font of the filling-instructions text, kept in <program folder>/config/myfont.fnt as one record of
// exactly 40 bytes, little-endian:
//   0  8  signature, the ASCII text "VELKFONT"
//   8 20  font name in GBK, padded with blanks (0x20); a longer name is cut at a character boundary
//  28  4  size in points, IEEE 754 single precision
//  32  2  underline      16-bit flag: 0 off, -1 on
//  34  2  bold
//  36  2  italic
//  38  2  strikethrough
// Bytes after the record are neither read nor removed.
namespace FontSettingsFile {

constexpr int RecordSize = 40;
constexpr int NameSize = 20;

struct Record
{
    QString name;
    float size = 0;
    bool underline = false;
    bool bold = false;
    bool italic = false;
    bool strikeOut = false;
};

// The record of the first 40 bytes; nothing when there are fewer or the signature differs. The name comes
// with its padding blanks removed at both ends.
std::optional<Record> decode(const QByteArray& bytes);
// The 40 bytes of a record.
QByteArray encode(const Record& record);

// The name in GBK, cut to at most maxBytes without splitting a character.
QByteArray encodeName(const QString& name, int maxBytes);

// <programFolder>/config/myfont.fnt, the folder and file names matched without regard to case.
QString pathIn(const QString& programFolder);

// Reads the record of the file; nothing when the file is missing, short or not a font record.
std::optional<Record> read(const QString& path);
// Puts the record at the start of the file and keeps any bytes after it. Creates the file when missing but
// never its folder. The file is replaced whole or not at all. Returns false when nothing was written: without
// the folder silently, otherwise with a sentence naming the file and the system's reason in *error.
bool write(const QString& path, const Record& record, QString* error = nullptr);

} // namespace FontSettingsFile
