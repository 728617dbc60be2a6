#pragma once
// JPEG files as cameras write them, for the tests of the photo import.
#include <QByteArray>

namespace rendal::test {

// The JPEG with a camera's EXIF block put in front of its other segments: the
// first directory names the maker (a text stored behind the directory) and
// the orientation, in the given byte order.
inline QByteArray withExifOrientation(const QByteArray &jpeg, int orientation, bool littleEndian = false)
{
    QByteArray tiff;
    const auto u16 = [&](int v) {
        const char hi = char(v >> 8 & 0xFF), lo = char(v & 0xFF);
        tiff.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
    };
    const auto u32 = [&](quint32 v) {
        if (littleEndian) {
            u16(int(v & 0xFFFF));
            u16(int(v >> 16));
        } else {
            u16(int(v >> 16));
            u16(int(v & 0xFFFF));
        }
    };
    tiff += littleEndian ? "II" : "MM";
    u16(42);
    u32(8);  // the first directory follows the header
    u16(2);
    u16(0x010F);  // maker: 7 characters, behind the directory
    u16(2);
    u32(7);
    u32(8 + 2 + 2 * 12 + 4);
    u16(0x0112);  // orientation: one short, in the first half of its value
    u16(3);
    u32(1);
    u16(orientation);
    u16(0);
    u32(0);  // no further directory
    tiff += QByteArray("Kamera\0", 7);
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    segment += char((body.size() + 2) >> 8);
    segment += char((body.size() + 2) & 0xFF);
    return jpeg.left(2) + segment + body + jpeg.mid(2);
}

} // namespace rendal::test
