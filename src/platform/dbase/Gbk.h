#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The system code page (GBK, code page 936) in both directions, for the files that other programs read in it
// (dBASE tables, comma-separated text). Qt's own codec is used when Qt has one for GBK, glibc's iconv otherwise.
namespace gbk {

// The GBK bytes of text. A character GBK lacks becomes "?", as the system code page would store it.
QByteArray encode(QStringView text);

// The text of GBK bytes. A byte sequence that is no GBK character becomes U+FFFD.
QString decode(QByteArrayView bytes);

// The longest beginning of the GBK bytes that is at most maxBytes long and does not end inside a character.
QByteArray cutAtCharacter(const QByteArray& bytes, int maxBytes);

} // namespace gbk
