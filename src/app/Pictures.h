#pragma once
// The program's own pictures, drawn rather than shipped: the tool bar's
// section pictures (image list sAlphaImageList1, 30 x 30) and the logo.
#include <QPixmap>

namespace rendal {

// Index 0..8: the sections of the tool bar; 9: the done tick.
QPixmap toolPicture(int index);
constexpr int DoneTickPicture = 9;

// The program logo at the given size, for the about box and the splash window.
QPixmap logoPicture(const QSize &size);

} // namespace rendal
