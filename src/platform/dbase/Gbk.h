#pragma once

#include <QByteArray>

// GBK bytes as the dBASE files hold them. The codec itself is values/Gbk.h.
namespace gbk {

// The longest beginning of the GBK bytes that is at most maxBytes long and does not end inside a character.
QByteArray cutAtCharacter(const QByteArray& bytes, int maxBytes);

} // namespace gbk
