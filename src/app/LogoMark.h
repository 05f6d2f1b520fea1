#pragma once

class QPainter;

// The picture of the maker's logo without its letters: a gauge arc with its needle and a trend
// line rising to the right, drawn in the logo's own coordinates (kLogoMarkLeft.. kLogoMarkRight
// across, kLogoMarkTop.. kLogoMarkBottom down). The About box's logo and the programs' icons are
// both drawn by it, so they never drift apart.
void PaintLogoMark(QPainter& painter);

inline constexpr double kLogoMarkLeft = 2;
inline constexpr double kLogoMarkTop = 4;
inline constexpr double kLogoMarkRight = 86;
inline constexpr double kLogoMarkBottom = 36;
