#pragma once

#include "SharedStrings.h"
#include "Worksheet.h"

#include <QString>
#include <memory>
#include <vector>

// A workbook's content: its worksheets in tab order and the texts they share. Chart and macro
// sheets of a file are not kept: every sheet here is a worksheet.
class WorkbookModel {
public:
    Worksheet& AddWorksheet(const QString& name, SheetLimits limits);
    size_t SheetCount() const { return sheets_.size(); }
    Worksheet& Sheet(size_t index) { return *sheets_.at(index); }  // from 0
    const Worksheet& Sheet(size_t index) const { return *sheets_.at(index); }
    const SharedStrings& Strings() const { return *strings_; }
    SharedStrings& Strings() { return *strings_; }  // a reader puts a file's table of texts here

private:
    // Held apart, so that the worksheets' reference to it survives a move of the workbook.
    std::unique_ptr<SharedStrings> strings_ = std::make_unique<SharedStrings>();
    std::vector<std::unique_ptr<Worksheet>> sheets_;
};
