#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The system code page (GBK, code page 936), the one codec of the program: the files that other programs read in
// it (dBASE tables, comma-separated text, the font settings) and the sizes of the database's text fields, which are
// counted in its bytes. Qt's own codec is used when Qt has one for GBK, glibc's iconv otherwise.
namespace values {

// The GBK bytes of text. A character GBK lacks (Hangul, an emoji, a character outside the Basic Multilingual Plane,
// an invisible one such as U+200B or U+FEFF) becomes one "?", as the system code page stores it.
QByteArray toGbk(QStringView text);

// The text of GBK bytes. A byte sequence that is no GBK character becomes U+FFFD.
QString fromGbk(QByteArrayView bytes);

// The size of text in GBK bytes, as toGbk encodes it: 1 for ASCII and for "€" (0x80), 2 for a Chinese
// character, 1 for a character GBK lacks (the "?" it is stored as), never 0 for a character. One pass over the text.
int gbkSize(QStringView text);

// Whether GBK stores every character of text as itself: false where toGbk would store a "?" in its place (a
// character GBK lacks, visible or not: an emoji, Hangul, U+200B, U+FEFF, a lone surrogate).
bool gbkHolds(QStringView text);

// Whether text fits maxBytes GBK bytes.
bool fitsGbk(QStringView text, int maxBytes);

// The longest beginning of text whose GBK size is at most maxBytes, never cut inside a character (a surrogate pair
// included). One pass over the text.
QString gbkLeft(QStringView text, int maxBytes);

} // namespace values
