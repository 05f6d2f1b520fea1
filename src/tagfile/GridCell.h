#pragma once

// A cell of a worksheet's values, rows and columns from 1.
struct GridCell {
    int row;
    int column;
    bool operator==(const GridCell&) const = default;
};
