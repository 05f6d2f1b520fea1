#pragma once

#include "ApplicationState.h"
#include "CellAddress.h"
#include "automation/Dispatch.h"

#include <memory>

// Whether a range stands for its cells or for its columns: "Item" and "AutoFit" differ.
enum class RangeShape : uint8_t { Cells, Columns };

// The spreadsheet's Range object: a rectangle of one worksheet. Members: Value (get, put),
// CurrentRegion, Cells, Columns, Item(row, column) or Item(index) or, on columns, Item("A"),
// AutoFit (method or get, columns only), Address, Row, Column, Count, ColumnWidth, HasFormula
// (get: true when every cell holds a formula, false when none does, empty when some do).
// Ranges are made by every "Cells" and "Item" call, so they are small and pooled.
class RangeObject final : public DispatchObject {
public:
    RangeObject(std::shared_ptr<BookState> book, Worksheet* sheet, CellRect rect, RangeShape shape)
        : book_(std::move(book)), sheet_(sheet), rect_(rect), shape_(shape)
    {}

    // The rectangle lies inside the sheet.
    static DispatchRef Make(std::shared_ptr<BookState> book, Worksheet* sheet, CellRect rect, RangeShape shape);

    int32_t GetIDOfName(std::string_view name) override;
    Variant Invoke(int32_t dispId, InvokeKind kind, std::span<const Variant> args) override;

private:
    void CheckOpen() const;  // the workbook is still open
    DispatchRef Derived(CellRect rect, RangeShape shape) const { return Make(book_, sheet_, rect, shape); }
    Variant Value() const;
    void PutValue(const Variant& value);
    Variant Item(std::span<const Variant> args) const;
    Variant CellAt(int64_t row, int64_t column) const;  // relative, from 1
    Variant ColumnAt(int64_t column) const;             // relative, from 1
    Variant AutoFit();
    Variant Count() const;
    Variant HasFormula() const;

    std::shared_ptr<BookState> book_;
    Worksheet* sheet_;
    CellRect rect_;
    RangeShape shape_;
    // The cell that "Item" gave last. A writer asks for a million cells one after another and
    // drops each before it asks for the next: while nothing else holds this one, the next
    // "Item" moves it to its cell instead of making another.
    mutable std::shared_ptr<RangeObject> lastCell_;
};

// The message for a cell outside the sheet (row and column counted from 1).
QString OutsideSheetText(const Worksheet& sheet, int64_t row, int64_t column);
