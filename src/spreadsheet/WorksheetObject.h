#pragma once

#include "ApplicationState.h"
#include "automation/Dispatch.h"

// The spreadsheet's Worksheet object. Members: Range("A1") or Range("A1:C3") (get), Cells
// (get: a range of the whole sheet), Columns (get: the whole sheet's columns), Name (get, put),
// UsedRange (get: from A1 to the last filled row and column; A1 alone on an empty sheet).
class WorksheetObject final : public DispatchObject {
public:
    WorksheetObject(std::shared_ptr<BookState> book, size_t index) : book_(std::move(book)), index_(index) {}

    int32_t GetIDOfName(std::string_view name) override;
    Variant Invoke(int32_t dispId, InvokeKind kind, std::span<const Variant> args) override;

    // The workbook and the place (from 0) of the worksheet this object stands for.
    const std::shared_ptr<BookState>& Book() const { return book_; }
    size_t Index() const { return index_; }

private:
    Variant Range(Worksheet& sheet, std::span<const Variant> args) const;
    Variant Cells(Worksheet& sheet);
    void Rename(WorkbookModel& model, const QString& name) const;

    std::shared_ptr<BookState> book_;
    size_t index_;  // from 0
    // The range of the whole sheet that "Cells" gives, made once: a grid is written through a
    // fresh "Cells" for every cell, and a range never changes.
    DispatchRef cells_;
    const Worksheet* cellsSheet_ = nullptr;  // the sheet cells_ stands for
};
