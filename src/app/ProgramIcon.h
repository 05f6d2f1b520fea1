#pragma once

#include <QIcon>
#include <QImage>

class QPainter;

// The programs' icon: the logo's picture (LogoMark.h) on a light tile. The build's icon maker
// draws the package's icons with it and the windows draw theirs, so the task bar and the window
// switcher show the drawing that the menu entry shows.

// The icon's own coordinates run from 0 to kProgramIconCanvas both ways.
inline constexpr int kProgramIconCanvas = 256;

// Draws the icon into painter in the icon's own coordinates.
void PaintProgramIcon(QPainter& painter);

// The icon drawn size x size pixels, transparent around the tile.
QImage ProgramIconImage(int size);

// The icon at the sizes that title bars, task bars and window switchers ask for.
QIcon ProgramIcon();
