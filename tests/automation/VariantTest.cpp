#include "automation/Variant.h"
#include "platform/Exception.h"
#include "platform/Numbers.h"

#include <gtest/gtest.h>
#include <functional>

#include <limits>
#include <stdexcept>

namespace {

// VarToStr with '.' as decimal separator, whatever the machine's locale says.
class VarToStrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The separator belongs to the process, so the old one is kept and put back in TearDown;
        // otherwise the tests that run later would depend on the order of execution.
        saved_ = DecimalSeparator();
        SetDecimalSeparator('.');
    }
    void TearDown() override { SetDecimalSeparator(saved_); }

private:
    char saved_ = '.';
};

TEST_F(VarToStrTest, GivesTheTextOfEachScalarKind)
{
    // An empty value and an empty text both give an empty string, edge spaces are kept, and a
    // whole double loses its fraction. Exponents come without a plus sign or leading zeros, as in
    // 1E20 and -1.5E-6.
    const struct {
        const char* name;
        Variant value;
        QString text;
    } cases[] = {
        {"empty", Variant(), QString()},
        {"text", Variant(QStringLiteral("Loop Gain")), QStringLiteral("Loop Gain")},
        {"text with edge spaces", Variant(QStringLiteral("  x ")), QStringLiteral("  x ")},
        {"empty text", Variant(QString()), QString()},
        {"int", Variant(int32_t{-42}), QStringLiteral("-42")},
        {"fraction", Variant(0.275), QStringLiteral("0.275")},
        {"whole double", Variant(2.0), QStringLiteral("2")},
        {"large double", Variant(1e20), QStringLiteral("1E20")},
        {"negative small", Variant(-1.5e-6), QStringLiteral("-1.5E-6")},
        {"true", Variant(true), QStringLiteral("True")},
        {"false", Variant(false), QStringLiteral("False")},
    };
    for (const auto& c : cases) EXPECT_EQ(VarToStr(c.value), c.text) << c.name;
}

TEST_F(VarToStrTest, UsesTheProcessWideSeparator)
{
    // No reset is needed here, since the fixture's TearDown restores the separator.
    SetDecimalSeparator(',');
    EXPECT_EQ(VarToStr(Variant(0.275)), QStringLiteral("0,275"));
}

// Has a suite name of its own because googletest does not allow TEST and TEST_F to share one. No
// separator is involved in these refusals.
TEST(VarToStr, RefusesValuesWithoutTextForm)
{
    const struct {
        const char* name;
        Variant value;
    } cases[] = {
        {"error cell #N/A", Variant(Variant::ErrorCode{static_cast<int32_t>(0x800A07FA)})},
        {"array", Variant(std::make_shared<const VariantArray>(1, 1))},
        {"dispatch", Variant(DispatchRef())},
    };
    for (const auto& c : cases) EXPECT_THROW(VarToStr(c.value), EVariantTypeCastError) << c.name;
}

TEST(Variant, TypedAccessChecksTheType)
{
    EXPECT_EQ(Variant(int32_t{7}).AsInt(), 7);
    EXPECT_EQ(Variant(int32_t{7}).AsDouble(), 7.0);  // an integer widens to a double
    // Widening works in one direction only: even a whole double such as 7.0 is not read as an
    // integer, and the text \"1\" is not parsed into a number.
    EXPECT_THROW(Variant(7.0).AsInt(), EVariantTypeCastError);
    EXPECT_THROW(Variant(QStringLiteral("1")).AsDouble(), EVariantTypeCastError);
    EXPECT_THROW(Variant().AsString(), EVariantTypeCastError);
    EXPECT_THROW(Variant(true).AsError(), EVariantTypeCastError);
    EXPECT_EQ(Variant(Variant::ErrorCode{5}).AsError(), Variant::ErrorCode{5});
}

TEST(Variant, ClearLeavesItEmptyAndReleasesWhatItHeld)
{
    auto array = std::make_shared<const VariantArray>(2, 2);
    Variant value(array);
    // One reference is the local pointer and the other the Variant's, which shows that the array
    // is shared and not copied.
    EXPECT_EQ(array.use_count(), 2);
    value.Clear();
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_EQ(array.use_count(), 1);
}

// A 3 x 2 array whose element (r, c) holds r * 10 + c.
Variant SampleArray()
{
    // Filled through a pointer to a mutable array and then handed over as a pointer to const,
    // because a Variant holds its array read-only. Element (3, 2) becomes 3 * 10 + 2 = 32, so each
    // value tells its own position.
    auto array = std::make_shared<VariantArray>(3, 2);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 2; ++c) array->At(r, c) = Variant(int32_t{r * 10 + c});
    return Variant(std::shared_ptr<const VariantArray>(array));
}

TEST(VariantArray, HasTwoDimensionsWithBoundsFromOne)
{
    const Variant block = SampleArray();
    // Dimension 1 counts the rows and dimension 2 the columns; the bounds 3 and 2 differ so that
    // swapping them would show.
    EXPECT_EQ(block.VarArrayDimCount(), 2);
    EXPECT_EQ(block.VarArrayHighBound(1), 3);
    EXPECT_EQ(block.VarArrayHighBound(2), 2);
    EXPECT_EQ(block.Element(1, 1).AsInt(), 11);
    EXPECT_EQ(block.Element(3, 2).AsInt(), 32);
    EXPECT_EQ(block.Element(2, 1).AsInt(), 21);
}

TEST(VariantArray, NewElementsAreEmpty)
{
    VariantArray array(2, 3);
    EXPECT_TRUE(array.At(2, 3).IsEmpty());
}

// An array whose elements are places in a table of values: the elements that share a value
// read it, and changing one element leaves the others as they were.
TEST(VariantArray, ElementsHeldOnceReadTheirValueAndChangeAlone)
{
    std::vector<Variant> values = {Variant(), Variant(QStringLiteral("PV")), Variant(2.5)};
    // Places run row by row and index the table from 0. Element (2, 2) of the three columns is
    // entry 1 * 3 + 1 = 4, whose place 1 is \"PV\"; element (1, 3) is entry 2, whose place 0 is
    // the empty value.
    VariantArray::Places places = {1, 1, 0, 2, 1, 2};
    VariantArray array(2, 3, std::move(values), std::move(places));
    EXPECT_EQ(array.At(1, 1).AsString(), QStringLiteral("PV"));
    EXPECT_EQ(array.At(1, 2).AsString(), QStringLiteral("PV"));
    EXPECT_TRUE(array.At(1, 3).IsEmpty());
    EXPECT_EQ(array.At(2, 1).AsDouble(), 2.5);
    // Elements (1, 1) and (2, 2) share the table's \"PV\" with this one, so writing into the table
    // itself would change all three.
    array.At(1, 2) = Variant(QStringLiteral("SP"));
    EXPECT_EQ(array.At(1, 1).AsString(), QStringLiteral("PV"));
    EXPECT_EQ(array.At(1, 2).AsString(), QStringLiteral("SP"));
    EXPECT_EQ(array.At(2, 2).AsString(), QStringLiteral("PV"));
    EXPECT_EQ(array.At(2, 3).AsDouble(), 2.5);
    const auto text = [](const QString& wanted) {
        // The type is tested first because AsString throws on the empty and number elements. The
        // wanted text is captured by value, as the inner function outlives the call that made it.
        return [wanted](const Variant& v) { return v.Type() == VarType::String && v.AsString() == wanted; };
    };
    EXPECT_FALSE(array.NoneSatisfies(text(QStringLiteral("PV"))));
    // \"SP\" came in only through the assignment above, so the search must also see elements
    // changed after construction.
    EXPECT_FALSE(array.NoneSatisfies(text(QStringLiteral("SP"))));
    EXPECT_TRUE(array.NoneSatisfies(text(QStringLiteral("OP"))));

    // One place is too few for 1 x 2 elements. In the next line the number is right, but place 1
    // lies outside a table of one value.
    EXPECT_THROW(VariantArray(1, 2, {Variant()}, {0}), std::invalid_argument);
    EXPECT_THROW(VariantArray(1, 2, {Variant()}, {0, 1}), std::invalid_argument);
}

// Set changes one element in either form; an array held as places keeps its places, and the
// values that no element takes any more are dropped as the cells keep changing, each element
// reading the value last set however the table was made again.
TEST(VariantArray, SetChangesOneElementAndDropsValuesNoElementTakes)
{
    const auto text = [](int n) { return Variant(QStringLiteral("V%1").arg(n)); };
    const auto holds = [](const QString& wanted) {
        return [wanted](const Variant& v) { return v.Type() == VarType::String && v.AsString() == wanted; };
    };
    VariantArray own(2, 3);
    VariantArray shared(2, 3, {Variant(), Variant(QStringLiteral("PV")), Variant(2.5)}, {1, 1, 0, 2, 1, 2});
    for (VariantArray* array : {&own, &shared}) {
        const VariantArray& read = *array;  // a read through the const At, which changes no form
        std::vector<Variant> expected;
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 3; ++c) expected.push_back(read.At(r, c));
        // A cell changed many times, the others now and then: the table is made again many times.
        for (int n = 0; n < 500; ++n) {
            const int cell = n % 7 == 0 ? n / 7 % 6 : 4;
            array->Set(cell / 3 + 1, cell % 3 + 1, text(n));
            expected[static_cast<size_t>(cell)] = text(n);
            for (int r = 1; r <= 2; ++r) {
                for (int c = 1; c <= 3; ++c) {
                    const Variant& want = expected[static_cast<size_t>((r - 1) * 3 + c - 1)];
                    ASSERT_EQ(read.At(r, c).Type(), want.Type()) << n << ": " << r << ", " << c;
                    if (want.Type() == VarType::String) {
                        ASSERT_EQ(read.At(r, c).AsString(), want.AsString()) << n << ": " << r << ", " << c;
                    }
                }
            }
        }
        EXPECT_FALSE(array->NoneSatisfies(holds(QStringLiteral("V499"))));
        EXPECT_TRUE(array->NoneSatisfies(holds(QStringLiteral("V100")))) << "a value no element takes is kept";
    }
}

// Set keeps an array held as places in that form: the elements that shared a value with the
// one set still share it (one value, not a copy each), where At makes every element its own.
TEST(VariantArray, SetKeepsTheElementsThatShareAValue)
{
    VariantArray array(2, 3, {Variant(), Variant(QStringLiteral("PV")), Variant(2.5)}, {1, 1, 0, 2, 1, 2});
    array.Set(1, 2, Variant(QStringLiteral("SP")));
    const VariantArray& read = array;
    EXPECT_EQ(read.At(1, 2).AsString(), QStringLiteral("SP"));
    EXPECT_EQ(&read.At(1, 1), &read.At(2, 2));
    array.At(1, 3) = Variant(1.0);
    EXPECT_NE(&read.At(1, 1), &read.At(2, 2));
    EXPECT_EQ(read.At(2, 2).AsString(), QStringLiteral("PV"));
}

// A row's elements are the array's own elements, whichever way the array holds them.
TEST(VariantArray, ARowGivesTheElementsOfItsColumns)
{
    // A copy is taken because the Variant that SampleArray returns is gone at the end of the
    // statement.
    const VariantArray own = SampleArray().AsArray();
    const VariantArray shared(2, 3, {Variant(), Variant(QStringLiteral("PV")), Variant(2.5)}, {1, 1, 0, 2, 1, 2});
    for (const VariantArray* array : {&own, &shared})
        for (int r = 1; r <= array->Rows(); ++r)
            for (int c = 1; c <= array->Columns(); ++c)
                EXPECT_EQ(&array->Row(r)[c], &array->At(r, c)) << r << ", " << c;
}

TEST(VariantArray, RefusesIndexesOutsideItsBounds)
{
    const Variant block = SampleArray();
    // The array has 3 rows and 2 columns, so row 4 and column 3 are the first ones past the end,
    // and 0 is refused because counting starts at 1.
    const struct {
        const char* name;
        int row;
        int column;
    } cases[] = {
        {"row 0", 0, 1}, {"column 0", 1, 0}, {"row past end", 4, 1}, {"column past end", 1, 3}, {"negative", -1, -1},
    };
    for (const auto& c : cases) {
        // By the element, and by its row.
        for (const std::function<void()>& read : std::initializer_list<std::function<void()>>{
                 [&] { block.Element(c.row, c.column); }, [&] { block.AsArray().Row(c.row)[c.column]; }}) {
            try {
                read();
                ADD_FAILURE() << c.name << ": no error";
            } catch (const EVariantTypeCastError& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Variant or safe array index out of bounds")) << c.name;
            }
        }
    }
    // There are just the dimensions 1 and 2, so the numbers on either side of them are refused.
    EXPECT_THROW(block.VarArrayHighBound(3), EVariantTypeCastError);
    EXPECT_THROW(block.VarArrayHighBound(0), EVariantTypeCastError);
}

TEST(VariantArray, ScalarsAreNotArrays)
{
    for (const Variant& scalar : {Variant(), Variant(1.0), Variant(QStringLiteral("A1"))}) {
        // The dimension count answers 0 without throwing, so it can be asked of a value before its
        // bounds or elements are read.
        EXPECT_EQ(scalar.VarArrayDimCount(), 0);
        EXPECT_THROW(scalar.VarArrayHighBound(1), EVariantTypeCastError);
        EXPECT_THROW(scalar.Element(1, 1), EVariantTypeCastError);
    }
}

}  // namespace
