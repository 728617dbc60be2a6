/*
 * Draws the tool bar pictures and the program logo with QPainter, so no image files are needed.
 * toolPicture works on a fixed 30 x 30 pixel grid, while logoPicture derives its shapes and font
 * sizes from the requested size and so scales with it.
 */
#include "app/Pictures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace rendal {
namespace {

struct Section {
    const char *symbol;
    // Written as 0xRRGGBB without alpha; QColor ignores the alpha of a QRgb, so the colours come
    // out opaque.
    QRgb colour;
};

// A symbol on a coloured disc, one colour per section.
const Section sections[] = {
    {"§", 0x2f5d8a},  {"W", 0x8a5a2f},  {"A", 0x3f7f3f}, {"Σ", 0x6a3f8a}, {"Z", 0x8a3f3f},
    {"D", 0x2f7f8a}, {"S", 0x7f7f2f},  {"F", 0x5a5a5a}, {"E", 0x2f4f7f},
};

} // namespace

QPixmap toolPicture(int index)
{
    QPixmap pm(30, 30);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (index == DoneTickPicture) {
        p.setBrush(QColor(0x2e8b3a));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(1, 1, 28, 28));
        QPainterPath tick;
        tick.moveTo(8, 15.5);
        tick.lineTo(13, 21);
        tick.lineTo(22.5, 9);
        p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The brush is cleared because drawPath would otherwise fill the open tick as if its ends
        // were joined.
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
        return pm;
    }
    // The index must be within the nine entries of sections. Any other index, apart from the tick
    // handled above, gives a fully transparent picture instead of reading past the table.
    if (index < 0 || index > 8)
        return pm;
    const Section &s = sections[index];
    QLinearGradient g(0, 0, 0, 30);
    g.setColorAt(0, QColor(s.colour).lighter(140));
    g.setColorAt(1, QColor(s.colour));
    p.setBrush(g);
    p.setPen(QPen(QColor(s.colour).darker(130), 1));
    p.drawRoundedRect(QRectF(1.5, 1.5, 27, 27), 6, 6);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(17);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 30, 30), Qt::AlignCenter, QString::fromUtf8(s.symbol));
    return pm;
}

QPixmap logoPicture(const QSize &size)
{
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    // A separator tank in section: light liquid above the water, an inlet and an outlet.
    const QRectF tank(w * 0.08, h * 0.22, w * 0.34, h * 0.62);
    p.setPen(QPen(QColor(0x33, 0x33, 0x33), 2));
    p.setBrush(QColor(0xdd, 0xea, 0xf5));
    p.drawRect(tank);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4a, 0x86, 0xc5));
    // The water takes the tank from 35% of its height down, and the light liquid the band from 25%
    // to 35% above it. The one-pixel insets at the sides and bottom keep the fill off the outline.
    p.drawRect(QRectF(tank.left() + 1, tank.top() + tank.height() * 0.35, tank.width() - 2, tank.height() * 0.65 - 1));
    p.setBrush(QColor(0xe0, 0xb0, 0x30));
    p.drawRect(QRectF(tank.left() + 1, tank.top() + tank.height() * 0.25, tank.width() - 2, tank.height() * 0.1));
    p.setPen(QPen(QColor(0x33, 0x33, 0x33), 2));
    p.drawLine(QPointF(tank.left() - w * 0.06, tank.top() + tank.height() * 0.2), QPointF(tank.left(), tank.top() + tank.height() * 0.2));
    p.drawLine(QPointF(tank.right(), tank.top() + tank.height() * 0.3), QPointF(tank.right() + w * 0.06, tank.top() + tank.height() * 0.3));

    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(int(h * 0.2));
    p.setFont(f);
    p.setPen(QColor(0x1f, 0x4e, 0x79));
    p.drawText(QRectF(w * 0.48, h * 0.15, w * 0.5, h * 0.35), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Rendal"));
    f.setBold(false);
    // Small enough that the longest word fits the room beside the tank whole.
    const QRectF room(w * 0.48, h * 0.5, w * 0.5, h * 0.45);
    // Starts at 6.5% of the height, but at least 8 pixels, and shrinks one pixel at a time until
    // the word fits or 5 is reached. At 396 x 220 it starts at 14 pixels with a room 198 wide. The
    // font is set in the loop's start and step, so it carries the final size afterwards.
    int pixels = std::max(8, int(h * 0.065));
    for (f.setPixelSize(pixels); pixels > 5 && QFontMetricsF(f).horizontalAdvance(QStringLiteral("Leichtflüssigkeitsabscheidern")) > room.width();
         f.setPixelSize(--pixels)) {
    }
    p.setFont(f);
    p.setPen(QColor(0x44, 0x44, 0x44));
    p.drawText(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("Generalinspektion von Leichtflüssigkeitsabscheidern"));
    return pm;
}

} // namespace rendal
