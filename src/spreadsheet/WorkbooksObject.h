#pragma once

#include "ApplicationState.h"
#include "automation/Dispatch.h"

// The spreadsheet's Workbooks collection. Members: Add (method: a new workbook with one empty
// worksheet "Sheet1"), Open(path) (method: an Excel 97-2003 or .xlsx workbook or comma-separated text, as the file's
// content shows, whatever its name),
// Item(index from 1, or name) (get), Count (get). Add and Open return the workbook and make
// it the active one.
class WorkbooksObject final : public DispatchObject {
public:
    explicit WorkbooksObject(std::shared_ptr<ApplicationState> app) : app_(std::move(app)) {}

    int32_t GetIDOfName(std::string_view name) override;
    Variant Invoke(int32_t dispId, InvokeKind kind, std::span<const Variant> args) override;

private:
    Variant Open(const QString& path);
    Variant Item(const Variant& arg);
    DispatchRef Book(std::shared_ptr<BookState> book) const;

    std::shared_ptr<ApplicationState> app_;
};
