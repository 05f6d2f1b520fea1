/*
 * Appends sheets that all intern their texts in the workbook's one store.
 */
#include "WorkbookModel.h"

Worksheet& WorkbookModel::AddWorksheet(const QString& name, SheetLimits limits)
{
    sheets_.push_back(std::make_unique<Worksheet>(name, limits, *strings_));
    return *sheets_.back();
}
