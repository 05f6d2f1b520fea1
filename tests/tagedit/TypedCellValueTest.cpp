// Texts typed into a cell of the grid and the values they become, and the texts a cell shows
// and gives to its editor: typing the editor's text back gives the same value.

#include "automation/ErrorValueCodes.h"
#include "support/QStringPrinting.h"
#include "tagedit/TypedCellValue.h"

#include <gtest/gtest.h>
#include <bit>
#include <cstdint>

namespace {

const Variant kNotAvailable(ErrorValueCode(0x2A));
const Variant kDivisionByZero(ErrorValueCode(0x07));

// A value as the checks compare it: the type, and a number by every bit.
std::string Described(const Variant& value)
{
    switch (value.Type()) {
    case VarType::Empty: return "empty";
    case VarType::Bool: return value.AsBool() ? "TRUE" : "FALSE";
    case VarType::Int32: return "integer " + std::to_string(value.AsInt());
    case VarType::Double: {
        char text[64];
        std::snprintf(text, sizeof text, "number %.17g (bits %016llx)", value.AsDouble(),
                      static_cast<unsigned long long>(std::bit_cast<uint64_t>(value.AsDouble())));
        return text;
    }
    case VarType::String: return "text \"" + value.AsString().toStdString() + '"';
    case VarType::Error: return "error " + ErrorValueText(value.AsError()).toStdString();
    default: return "other";
    }
}

struct TypedCase {
    const char* typed;
    Variant inWorkbook;
};

TEST(TypedCellValue, AWorkbookCellTakesWhatASpreadsheetMakesOfTheText)
{
    const TypedCase cases[] = {
        {"", Variant()},
        {"1440", 1440.0},
        {"-2.5", -2.5},
        {" 5 ", 5.0},  // blanks around a number, as a spreadsheet takes them
        {"1E5", 100000.0},
        {"0.30000000000000004", 0.30000000000000004},
        {"1,5", QStringLiteral("1,5")},  // a decimal comma is no number
        {"10 s", QStringLiteral("10 s")},
        {"'1440", QStringLiteral("1440")},  // the apostrophe keeps a text
        {"'", QString()},
        {"''quoted", QStringLiteral("'quoted")},
        {"FIC101.PV", QStringLiteral("FIC101.PV")},
        {"TRUE", true},
        {"false", false},
        {"'TRUE", QStringLiteral("TRUE")},
        {"TRUEISH", QStringLiteral("TRUEISH")},
        {"#N/A", kNotAvailable},
        {"#div/0!", kDivisionByZero},
        {"#NA", QStringLiteral("#NA")},
        {"'#N/A", QStringLiteral("#N/A")},
    };
    for (const TypedCase& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(Described(TypedCellValue(typed, false)), Described(c.inWorkbook)) << c.typed;
        // A comma-separated file's fields carry no type: every text stays as typed.
        EXPECT_EQ(Described(TypedCellValue(typed, true)), Described(typed.isEmpty() ? Variant() : Variant(typed)))
            << c.typed;
    }
}

struct ShownCase {
    Variant value;
    const char* shown;
    const char* editableInWorkbook;  // where it differs from shown
};

TEST(TypedCellValue, ACellShowsItsValueAndItsEditorsTextTypesBackToIt)
{
    const ShownCase cases[] = {
        {Variant(), "", nullptr},
        {1440.0, "1440", nullptr},
        {-0.5, "-0.5", nullptr},
        {0.1, "0.1", nullptr},
        {0.30000000000000004, "0.30000000000000004", nullptr},
        {1.0 / 3.0, "0.3333333333333333", nullptr},
        {123456789012345.0, "123456789012345", nullptr},  // 15 digits: the digits alone
        // The double nearest to 123456789012345678, in its shortest form: the digits that read
        // back as it.
        {123456789012345678.0, "123456789012345680", nullptr},
        {1e20, "1E+20", nullptr},
        {1e-7, "1E-07", nullptr},
        {int32_t{42}, "42", nullptr},
        {true, "TRUE", nullptr},
        {false, "FALSE", nullptr},
        {kNotAvailable, "#N/A", nullptr},
        {QStringLiteral("FIC101.PV"), "FIC101.PV", nullptr},
        {QStringLiteral("1440"), "1440", "'1440"},
        {QStringLiteral(" 5 "), " 5 ", "' 5 "},
        {QStringLiteral("'quoted"), "'quoted", "''quoted"},
        {QStringLiteral("TRUE"), "TRUE", "'TRUE"},
        {QStringLiteral("#N/A"), "#N/A", "'#N/A"},
        {QStringLiteral("1,5"), "1,5", nullptr},
    };
    for (const ShownCase& c : cases) {
        const std::string name = Described(c.value);
        EXPECT_EQ(ShownText(c.value), QString::fromUtf8(c.shown)) << name;
        const QString editable = EditableText(c.value, false);
        EXPECT_EQ(editable, QString::fromUtf8(c.editableInWorkbook ? c.editableInWorkbook : c.shown)) << name;
        // An integer comes back as the same number in the form a typed number takes.
        const Variant same = c.value.Type() == VarType::Int32 ? Variant(static_cast<double>(c.value.AsInt())) : c.value;
        EXPECT_EQ(Described(TypedCellValue(editable, false)), Described(same)) << name;
    }
}

TEST(TypedCellValue, ACommaSeparatedFilesTextsAreEditedAsTheyAre)
{
    for (const char* text : {"1440", "'quoted", "TRUE", "#N/A", " 5 ", "X1"}) {
        const Variant field(QString::fromUtf8(text));
        EXPECT_EQ(EditableText(field, true), QString::fromUtf8(text)) << text;
        EXPECT_EQ(Described(TypedCellValue(EditableText(field, true), true)), Described(field)) << text;
    }
}

}  // namespace
