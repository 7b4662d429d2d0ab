/*
 * Draws the program icon and the toolbar icons at run time with QPainter, from no image files.
 * icon() paints a teal rounded square with a yellow bold V at four sizes. toolbarIcon() checks the
 * key against six names, then paints that key's picture on a 32 x 32 grid, scaled to each of four
 * sizes through drawKey and its shape helpers page, arrow and tray. It adds each pixmap for the
 * normal and active states, and a pale, half-transparent grey copy for the disabled state.
 */
#include "app/AppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace AppIcon {

namespace {

// The corner radius is a sixth of the side and the letter's pixel size three quarters of it: for
// size 48, a radius of 8 and a letter 36 pixels high.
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

// The toolbar pictures are drawn on a 32 x 32 grid and scaled.
void page(QPainter& p, const QColor& edge, const QColor& lines)
{
    // A sheet with its top-right corner cut: the outline runs from (20,3) diagonally to (26,9) and
    // down to the bottom at y = 29.
    QPainterPath sheet;
    sheet.moveTo(7, 3);
    sheet.lineTo(20, 3);
    sheet.lineTo(26, 9);
    sheet.lineTo(26, 29);
    sheet.lineTo(7, 29);
    sheet.closeSubpath();
    p.setPen(QPen(edge, 1.5));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.setPen(QPen(lines, 2));
    for (int y : {12, 16, 20, 24})
        p.drawLine(QPointF(10, y), QPointF(23, y));
}

void arrow(QPainter& p, const QColor& colour, bool up)
{
    QPainterPath a;
    // Both arrows are seven-point outlines between x = 6 and x = 26; the up arrow's point is at
    // (16,2), the down arrow's at (16,20).
    if (up) {
        a.moveTo(16, 2);
        a.lineTo(26, 12);
        a.lineTo(20, 12);
        a.lineTo(20, 20);
        a.lineTo(12, 20);
        a.lineTo(12, 12);
        a.lineTo(6, 12);
    } else {
        a.moveTo(12, 2);
        a.lineTo(20, 2);
        a.lineTo(20, 10);
        a.lineTo(26, 10);
        a.lineTo(16, 20);
        a.lineTo(6, 10);
        a.lineTo(12, 10);
    }
    a.closeSubpath();
    // The outline is the fill colour darkened, so each shape keeps a thin edge on either a light
    // or a dark toolbar.
    p.setPen(QPen(colour.darker(130), 1));
    p.setBrush(colour);
    p.drawPath(a);
}

void tray(QPainter& p, const QColor& colour)
{
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(3, 22, 26, 7), 2, 2);
}

void drawKey(QPainter& p, const QString& key)
{
    const QColor blue(0x1F, 0x5F, 0xBF), green(0x2E, 0x9D, 0x3A), orange(0xE0, 0x8A, 0x1E), red(0xC8, 0x2A, 0x2A);
    // A key that matches no branch draws nothing and leaves the pixmap transparent; toolbarIcon()
    // turns such keys away before calling this.
    if (key == QLatin1String("VELKML")) {
        // A folder holding a list.
        p.setPen(QPen(orange.darker(130), 1));
        p.setBrush(orange);
        p.drawRoundedRect(QRectF(2, 6, 12, 6), 2, 2);
        p.drawRoundedRect(QRectF(2, 9, 28, 20), 2, 2);
        p.setPen(QPen(Qt::white, 2.2));
        for (int y : {15, 20, 25})
            p.drawLine(QPointF(7, y), QPointF(25, y));
    } else if (key == QLatin1String("VELKquery")) {
        // A magnifying glass.
        p.setPen(QPen(blue, 3.5));
        p.setBrush(QColor(0xCF, 0xE6, 0xFF));
        p.drawEllipse(QPointF(13, 13), 9, 9);
        p.setPen(QPen(orange.darker(120), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(20, 20), QPointF(28, 28));
    } else if (key == QLatin1String("VELKword")) {
        // A written page with a green arrow into it.
        page(p, blue.darker(120), blue);
        // save() and restore() keep these transforms to the arrow alone. Traced through them, the
        // arrow's point (16,2) lands at (-0.8,20) and its base at x = 10, so the arrow lies on its
        // side across the page's left edge at x = 7.
        p.save();
        p.translate(-2, 14);
        p.scale(0.6, 0.6);
        p.rotate(-90);
        p.translate(-26, 0);
        arrow(p, green, true);
        p.restore();
    } else if (key == QLatin1String("OUTPORT")) {
        tray(p, blue);
        arrow(p, green, true);
    } else if (key == QLatin1String("IMPORT")) {
        tray(p, blue);
        arrow(p, orange, false);
    } else if (key == QLatin1String("EXIT")) {
        p.setPen(QPen(red.darker(130), 1));
        p.setBrush(red);
        p.drawEllipse(QPointF(16, 16), 13, 13);
        p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 11), QPointF(21, 21));
        p.drawLine(QPointF(21, 11), QPointF(11, 21));
    }
}

// Every shape uses 32-unit coordinates, and the scale maps them to size; for size 24 the factor is
// 0.75. The painter lives in its own block, so it has finished with the pixmap before the pixmap
// is returned.
QPixmap drawToolbarKey(const QString& key, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 32.0, size / 32.0);
        drawKey(p, key);
    }
    return pixmap;
}

// Disabled: the same shapes in a pale grey, so the key reads as unavailable at a glance.
QPixmap greyed(const QPixmap& pixmap)
{
    // Converting to ARGB32 lets each scan line be read as QRgb values. Each pixel's grey level is
    // squeezed into 150..240 and its alpha cut to 55 %: black becomes 150, white 240, and full
    // alpha 255 becomes 140, while transparent pixels stay transparent.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = 150 + qGray(line[x]) * 90 / 255;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 55 / 100);
        }
    }
    return QPixmap::fromImage(image);
}

} // namespace

QIcon icon()
{
    QIcon result;
    // Only these four sizes are drawn; QIcon picks among them for whatever size is asked.
    for (int size : {16, 32, 48, 64})
        result.addPixmap(draw(size));
    return result;
}

QIcon toolbarIcon(const QString& key)
{
    static const QStringList keys{QStringLiteral("VELKML"),  QStringLiteral("VELKquery"), QStringLiteral("VELKword"),
                                  QStringLiteral("OUTPORT"), QStringLiteral("IMPORT"),    QStringLiteral("EXIT")};
    // An unknown key returns an empty icon before any drawing.
    if (!keys.contains(key))
        return {};
    QIcon result;
    // Each size is drawn once: the pointed-at key shows the same picture, the disabled one its grey copy.
    for (int size : {16, 24, 32, 48}) {
        const QPixmap pixmap = drawToolbarKey(key, size);
        result.addPixmap(pixmap, QIcon::Normal);
        result.addPixmap(pixmap, QIcon::Active);
        result.addPixmap(greyed(pixmap), QIcon::Disabled);
    }
    return result;
}

} // namespace AppIcon
