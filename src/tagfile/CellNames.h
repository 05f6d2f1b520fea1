#pragma once

#include "GridCell.h"

#include <QString>

// The column letters of a column from 1: A, ..., Z, AA, ...
QString ColumnName(int column);

// A cell as the user names it: "B3".
QString CellName(GridCell cell);
