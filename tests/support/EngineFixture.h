#pragma once

#include "automation/LateBound.h"
#include "automation/OleError.h"
#include "spreadsheet/SpreadsheetApplication.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>
#include <QString>
#include <functional>

// A running spreadsheet application with one new workbook, reached only by late-bound calls,
// as the reader and the writer reach it.
class EngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSpreadsheetApplication(); }

    void SetUp() override
    {
        app = CreateApplication("Excel.Application");
        books = GetProperty(app, "Workbooks");
        book = CallMethod(books, "Add");
        sheet = GetProperty(GetProperty(book, "Worksheets"), "Item", {Variant(int32_t{1})});
    }

    void TearDown() override
    {
        if (!quit) CallMethod(app, "Quit");
    }

    void Quit()
    {
        CallMethod(app, "Quit");
        quit = true;
    }

    // The chain the TAG writer uses: Cells, Item(row, column), Value.
    Variant Cell(int32_t row, int32_t column) const
    {
        return GetProperty(GetProperty(sheet, "Cells"), "Item", {Variant(row), Variant(column)});
    }
    void Put(int32_t row, int32_t column, const Variant& value) const
    {
        PutProperty(Cell(row, column), "Value", value);
    }
    void Put(int32_t row, int32_t column, const char* text) const
    {
        Put(row, column, Variant(QString::fromUtf8(text)));
    }
    Variant ValueAt(int32_t row, int32_t column) const { return GetProperty(Cell(row, column), "Value"); }

    Variant Range(const char* reference) const
    {
        return GetProperty(sheet, "Range", {Variant(QString::fromLatin1(reference))});
    }
    static QString AddressOf(const Variant& range) { return GetProperty(range, "Address").AsString(); }

    // Fills rows x columns from (top, left) with texts "r<row>c<column>".
    void FillBlock(int32_t top, int32_t left, int32_t rows, int32_t columns) const
    {
        for (int32_t r = top; r < top + rows; ++r)
            for (int32_t c = left; c < left + columns; ++c) Put(r, c, Variant(QStringLiteral("r%1c%2").arg(r).arg(c)));
    }

    Variant app, books, book, sheet;
    bool quit = false;
};

// The error a call raises; fails the test when it raises none.
inline EOleSysError ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const EOleSysError& e) {
        return e;
    }
    ADD_FAILURE() << "the call raised no EOleSysError";
    return EOleSysError(0, QString());
}
