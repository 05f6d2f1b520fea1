#pragma once

#include <QPixmap>

// The maker's logo, 134 x 44 pixels: a trend line over a gauge arc and the letters "MS".
QPixmap MakerLogo();
