#pragma once

#include "ApplicationState.h"
#include "automation/Dispatch.h"

// The spreadsheet's Worksheets collection of one workbook. Members: Item(index from 1, or
// name) (get), Count (get), Add(Before, After) (method: a new worksheet "SheetN"; Before
// empty and After the last worksheet, the one place it is added here).
class WorksheetsObject final : public DispatchObject {
public:
    explicit WorksheetsObject(std::shared_ptr<BookState> book) : book_(std::move(book)) {}

    int32_t GetIDOfName(std::string_view name) override;
    Variant Invoke(int32_t dispId, InvokeKind kind, std::span<const Variant> args) override;

private:
    std::shared_ptr<BookState> book_;
};
