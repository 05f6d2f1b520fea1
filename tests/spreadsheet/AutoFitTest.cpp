/*
 * Checks how wide columns become when they are fitted to the text their cells display. The tests
 * put values, run AutoFit as a method or read it as a property, and compare ColumnWidth with
 * FittedWidth of the expected number of characters. The expected widths thus come from the fitting
 * function itself, and what the tests pin down is which cells count and how long their displayed
 * text is.
 */
#include "support/EngineFixture.h"

#include "ColumnAutoFit.h"
#include "automation/Variant.h"

namespace {

class AutoFitTest : public EngineTest {
protected:
    double WidthOf(const char* letters) const
    {
        const Variant column =
            GetProperty(GetProperty(sheet, "Columns"), "Item", {Variant(QString::fromLatin1(letters))});
        return GetProperty(column, "ColumnWidth").AsDouble();
    }
};

TEST_F(AutoFitTest, AColumnFitsItsLongestDisplayedText)
{
    Put(1, 1, "TAG");
    Put(2, 1, "Loop Gain Threshold");  // 19 characters
    Put(1, 2, "0.275");                // stored as a number, shown as 0.275
    // This text becomes a number too, shown as 1E+20, so both cells of column B need five
    // characters.
    Put(2, 2, "1E20");

    EXPECT_EQ(WidthOf("A"), kDefaultColumnWidth);
    const Variant result =
        CallMethod(GetProperty(GetProperty(sheet, "Columns"), "Item", {Variant(QStringLiteral("A"))}), "AutoFit");
    EXPECT_EQ(result.AsBool(), true);
    EXPECT_EQ(WidthOf("A"), FittedWidth(19));
    EXPECT_EQ(WidthOf("B"), kDefaultColumnWidth) << "only column A was fitted";

    // The writer's second form: AutoFit read as a property of all columns.
    GetProperty(GetProperty(GetProperty(sheet, "Cells"), "Columns"), "AutoFit");
    EXPECT_EQ(WidthOf("A"), FittedWidth(19));
    EXPECT_EQ(WidthOf("B"), FittedWidth(5));
    EXPECT_EQ(WidthOf("C"), kDefaultColumnWidth) << "an empty column keeps the default";
}

TEST_F(AutoFitTest, WidthsGrowWithTheTextAndStopAt255)
{
    EXPECT_LT(FittedWidth(1), FittedWidth(2));
    EXPECT_GT(FittedWidth(3), 3.0);
    EXPECT_LT(FittedWidth(3), 4.0);
    // 300 characters would need more than the limit of 255, so the width is cut off there.
    Put(1, 4, Variant(QString(300, u'W')));
    GetProperty(GetProperty(GetProperty(sheet, "Cells"), "Columns"), "AutoFit");
    EXPECT_EQ(WidthOf("D"), 255.0);
}

TEST_F(AutoFitTest, DisplayedFormsOfNumbersTruthValuesAndErrors)
{
    // Here shown is the length of the displayed text: "2.000" is stored as the number 2 and takes
    // one character, and false is shown as FALSE.
    const struct {
        const char* name;
        Variant value;
        qsizetype shown;
    } cases[] = {
        {"whole number", Variant(QStringLiteral("2.000")), 1},
        {"general form", Variant(1.0 / 3.0), 17},  // 0.333333333333333
        {"truth value", Variant(false), 5},
        {"error", Variant(Variant::ErrorCode{static_cast<int32_t>(0x800A07D7)}), 7},  // #DIV/0!
    };
    for (const auto& c : cases) {
        // Every case overwrites E1, so the column must also shrink again, as from 17 characters to
        // 5.
        Put(1, 5, c.value);
        CallMethod(GetProperty(GetProperty(sheet, "Columns"), "Item", {Variant(QStringLiteral("E"))}), "AutoFit");
        EXPECT_EQ(WidthOf("E"), FittedWidth(c.shown)) << c.name;
    }
}

TEST_F(AutoFitTest, OnlyWholeColumnsFit)
{
    Put(1, 1, "x");
    EXPECT_EQ(ErrorOf([&] { CallMethod(Range("A1:B2"), "AutoFit"); }).ErrorCode(), hresult::kException);
    // The columns of a range fit to the cells of that range.
    Put(10, 1, "a much longer text");
    // Row 10 lies outside A1:A5, so only the single character in A1 counts.
    CallMethod(GetProperty(Range("A1:A5"), "Columns"), "AutoFit");
    EXPECT_EQ(WidthOf("A"), FittedWidth(1));
}

}  // namespace
