#pragma once

#include <QColor>
#include <QIcon>
#include <cstdint>

// How a cell's marks (CellMark) look in the grid. Each mark has a shape of its own, so that it
// reads without colour too: an error a round sign with a cross, a warning a triangle with "!",
// an edited value a small pen stroke; the text of an edited value is italic. The shape shown is
// the gravest mark's.
QIcon MarkIcon(uint8_t marks);
// The cell's background: light red for an error, light yellow for a warning, light blue for an
// edited value; invalid for none.
QColor MarkBackground(uint8_t marks);
