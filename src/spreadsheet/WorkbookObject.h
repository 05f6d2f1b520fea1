#pragma once

#include "ApplicationState.h"
#include "automation/Dispatch.h"

// The spreadsheet's Workbook object. Members: Worksheets (get), SaveAs(path) (method; the
// format follows the name: ".xls" and ".xlr" give an Excel 97-2003 workbook, every other name
// an .xlsx one), Close (method; nothing is saved), Name (get), FileFormat (get: the kind of
// file the workbook was opened from, as its content showed, or last saved as, in the numbers
// of automation/XlFileFormat.h; a new workbook answers an .xlsx workbook's), ChangedNumberCount
// (get: how many number cells the last SaveAs wrote as another number, rounded to 16 significant
// digits by an .xlsx writer that keeps no more; 0 before a save), ChangedNumbers (get: the first
// 20 of them, in the order written, one row each: sheet number, row, column, all from 1; empty
// when there are none), CheckNumbers(path) (method: sets what ChangedNumberCount and
// ChangedNumbers answer to what SaveAs(path) would give, writing nothing).
class WorkbookObject final : public DispatchObject {
public:
    WorkbookObject(std::shared_ptr<ApplicationState> app, std::shared_ptr<BookState> book)
        : app_(std::move(app)), book_(std::move(book))
    {}

    int32_t GetIDOfName(std::string_view name) override;
    Variant Invoke(int32_t dispId, InvokeKind kind, std::span<const Variant> args) override;

private:
    void SaveAs(const QString& path);

    std::shared_ptr<ApplicationState> app_;
    std::shared_ptr<BookState> book_;
};
