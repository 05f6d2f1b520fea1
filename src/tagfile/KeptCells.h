#pragma once

#include "WorkbookValue.h"
#include "automation/Variant.h"
#include "defaults/DefaultParameterTable.h"
#include "platform/AnsiString.h"

#include <array>
#include <memory>
#include <vector>

// What a question gives for the kept value met last. The cells that share a value are one
// element of the existing file's values, and a row repeats a few values across thousands of
// tags: the question is asked once for each run of one value.
template <class Answer>
class LastKeptValue {
public:
    template <class Ask>
    const Answer& Of(const Variant& cell, const Ask& ask)
    {
        if (&cell != last_) {
            answer_ = ask(cell);
            last_ = &cell;
        }
        return answer_;
    }

private:
    const Variant* last_ = nullptr;
    Answer answer_{};
};

// The form of a TAG file: a workbook, or comma-separated text.
enum class TagFileForm { Workbook, CommaSeparated };

// The cells of an existing TAG file that an update keeps: for every tag of the new list the
// existing file's column it takes, if any, and for every parameter the existing file's row.
// A kept cell is written as it is; every other cell gets the create command's value.
class KeptCells {
public:
    // grid: the existing file's values from A1, rows by columns. tagColumns: per tag of the new
    // list, its column in grid (from 1), 0 for a new tag. parameterRows: per parameter, its row
    // in grid (from 1), 0 when the existing file lacks it. commaSeparated: the file was CSV,
    // whose fields carry no type. createdValues: per tag of the new list, a bit for each of the
    // first 12 parameters (bit p - 1) whose kept cell holds exactly what the create command
    // writes in the existing file's form.
    KeptCells(std::shared_ptr<const VariantArray> grid, bool commaSeparated, std::vector<int> tagColumns,
              std::array<int, kParameterCount> parameterRows, std::vector<uint16_t> createdValues);

    // The existing column of the t-th tag (from 0) of the new list; 0 for a new tag.
    int TagColumn(size_t t) const { return tagColumns_[t]; }
    // The existing cell that the t-th tag's parameter p takes in a file of the form out: for one
    // cell; a walk along a parameter's row takes Parameter once.
    const Variant* Find(size_t t, int p, TagFileForm out) const { return Parameter(p, out).Find(t); }

    // The existing cells that parameter p (from 1) takes in a file of the form out, found tag
    // by tag, with what the parameter decides worked out once. Made without KeptCells, it
    // finds nothing.
    class ParameterCells {
    public:
        // The cell of the t-th tag (from 0) of the new list; nothing where the create command's
        // value goes: a new tag, a parameter the existing file lacks, and a cell that holds the
        // create command's own value in the other form (so a file never mixes "PV" and "T1.PV"
        // when it changes form).
        const Variant* Find(size_t t) const
        {
            if (!tagColumns_) return nullptr;
            const int column = tagColumns_[t];
            if (column == 0) return nullptr;
            if (createdValues_ && (createdValues_[t] & bit_)) return nullptr;
            return &row_[column];
        }

    private:
        friend class KeptCells;
        const int* tagColumns_ = nullptr;  // null when the existing file lacks the parameter
        VariantArray::RowElements row_;
        const uint16_t* createdValues_ = nullptr;  // when a cell that holds them gives way
        uint16_t bit_ = 0;
    };
    ParameterCells Parameter(int p, TagFileForm out) const
    {
        ParameterCells cells;
        const int row = parameterRows_[static_cast<size_t>(p - 1)];
        if (row == 0) return cells;
        cells.tagColumns_ = tagColumns_.data();
        cells.row_ = grid_->Row(row);
        if (out != existingForm_ && p <= TagQualifiedParameterCount) {
            cells.createdValues_ = createdValues_.data();
            cells.bit_ = static_cast<uint16_t>(1u << (p - 1));
        }
        return cells;
    }

    // Whether no kept cell's value satisfies `test`; false when some may (the existing file's
    // values are asked, once for a value that many cells share).
    template <class Test>
    bool NoneSatisfies(Test test) const
    {
        return grid_->NoneSatisfies(test);
    }

    // What is put into a workbook cell for a kept cell. From a workbook the cell as it is: a
    // text behind the apostrophe prefix, so that a text reading as a number stays a text. From
    // CSV the field's text, as the create command puts its texts.
    Variant WorkbookValue(const Variant& cell) const;
    // The CSV field of a kept cell, before quoting: a text as it is, a number in the general
    // form, a truth value "True" or "False", an error value its name, an empty cell nothing.
    static AnsiString CsvText(const Variant& cell);

private:
    std::shared_ptr<const VariantArray> grid_;
    TagFileForm existingForm_;
    std::vector<int> tagColumns_;
    std::array<int, kParameterCount> parameterRows_;
    std::vector<uint16_t> createdValues_;
};

// The kept cells of parameter p, or none when nothing is kept (a create).
inline KeptCells::ParameterCells KeptParameterCells(const KeptCells* kept, int p, TagFileForm out)
{
    return kept ? kept->Parameter(p, out) : KeptCells::ParameterCells();
}
