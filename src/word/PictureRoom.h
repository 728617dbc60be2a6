#pragma once
// The room a caller gives a picture, beyond the column and the page it stands
// on: a picture larger in either direction is scaled down whole, its shape kept.

namespace rendal::word {

struct PictureRoom {
    double widthMm = 0;   // 0: the column alone bounds the width
    double heightMm = 0;  // 0: the page's text height alone bounds the height
};

} // namespace rendal::word
