#include "app/AppIcon.h"

#include <QPainter>
#include <QPixmap>

namespace AppIcon {

namespace {

QPixmap draw(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x00, 0x80, 0x80));
    p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
    QFont font;
    font.setBold(true);
    font.setPixelSize(size * 3 / 4);
    p.setFont(font);
    p.setPen(QColor(0xFF, 0xFF, 0x00));
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("V"));
    return pixmap;
}

} // namespace

QIcon icon()
{
    QIcon result;
    for (int size : {16, 32, 48, 64})
        result.addPixmap(draw(size));
    return result;
}

} // namespace AppIcon
