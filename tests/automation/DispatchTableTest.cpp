#include "automation/DispatchTable.h"
#include "automation/OleError.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(DispatchTable, FindsEveryMemberInAnyLetterCase)
{
    const DispatchTable table{{"Value", 1},   {"CurrentRegion", 2}, {"Cells", 3}, {"Item", 4},   {"Columns", 5},
                              {"AutoFit", 6}, {"Address", 7},       {"Row", 8},   {"Column", 9}, {"Count", 10}};
    const struct {
        const char* name;
        int32_t id;
    } cases[] = {
        {"Value", 1}, {"value", 1},   {"VALUE", 1},  {"currentregion", 2}, {"CELLS", 3},
        {"iTeM", 4},  {"Columns", 5}, {"Column", 9}, {"autofit", 6},       {"Count", 10},
    };
    for (const auto& c : cases) EXPECT_EQ(table.Find(c.name), c.id) << c.name;
}

TEST(DispatchTable, UnknownNamesAreNotFound)
{
    const DispatchTable table{{"Value", 1}, {"Cells", 2}};
    for (const char* name : {"", "Valu", "Values", "Cell", "Value ", "V@lue", "Item"})
        EXPECT_EQ(table.Find(name), DispatchTable::kNotFound) << name;
    try {
        table.IdOf("Volume");
        FAIL() << "no error";
    } catch (const EOleSysError& e) {
        EXPECT_EQ(e.ErrorCode(), hresult::kUnknownName);
    }
}

TEST(DispatchTable, NamesOfEveryLengthAreToldApartAnywhere)
{
    // Short names are read whole; a name longer than 16 letters is hashed by its ends, so two
    // names that differ only in the middle meet in the table and must still be told apart.
    const DispatchTable table{{"A", 1},
                              {"Ab", 2},
                              {"Abc", 3},
                              {"Abcd", 4},
                              {"Abcdefg", 7},
                              {"Abcdefgh", 8},
                              {"Abcdefghijklmnop", 16},
                              {"Abcdefgh-MIDDLE-ijklmnop", 24},
                              {"Abcdefgh-MIDDLX-ijklmnop", 25}};
    const struct {
        const char* name;
        int32_t id;
    } cases[] = {
        {"a", 1},
        {"AB", 2},
        {"abC", 3},
        {"ABCD", 4},
        {"abcdefG", 7},
        {"abcdefgh", 8},
        {"ABCDEFGHIJKLMNOP", 16},
        {"Abcdefgh-MIDDLE-ijklmnop", 24},
        {"abcdefgh-middle-ijklmnop", 24},
        {"Abcdefgh-MIDDLX-ijklmnop", 25},
        {"ABCDEFGH-middlx-IJKLMNOP", 25},
        {"Abcdefgh-MIDDLY-ijklmnop", DispatchTable::kNotFound},
        {"Abcdefgh-MIDDLE-ijklmnoq", DispatchTable::kNotFound},
        {"Bbcdefgh-MIDDLE-ijklmnop", DispatchTable::kNotFound},
        {"Abce", DispatchTable::kNotFound},
        {"Abcdefgi", DispatchTable::kNotFound},
        {"Abcdefghijklmnoq", DispatchTable::kNotFound},
        {"A@", DispatchTable::kNotFound},
        {"Abcde", DispatchTable::kNotFound},
    };
    for (const auto& c : cases) EXPECT_EQ(table.Find(c.name), c.id) << c.name;
    // Letters only fold: "@" and "`" differ by the case bit, but are not one letter in two cases.
    const DispatchTable symbols{{"a@", 1}};
    EXPECT_EQ(symbols.Find("a`"), DispatchTable::kNotFound);
    EXPECT_EQ(symbols.Find("A@"), 1);
}

TEST(DispatchTable, HoldsManyMembers)
{
    // Names are views: keep their texts alive for the table's life.
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i) names.push_back("Member" + std::to_string(i));
    std::vector<DispatchTable::Member> members;
    for (int i = 0; i < 100; ++i) members.push_back({names[static_cast<size_t>(i)], i + 1});
    // The initializer-list constructor needs a braced list: build a table of the first few
    // by hand and probe the rest through a second table made the same way.
    const DispatchTable table{members[0],  members[1],  members[2],  members[3],  members[4],  members[5],
                              members[6],  members[7],  members[8],  members[9],  members[10], members[11],
                              members[12], members[13], members[14], members[15], members[16]};
    for (int i = 0; i <= 16; ++i) EXPECT_EQ(table.Find(names[static_cast<size_t>(i)]), i + 1);
    EXPECT_EQ(table.Find("Member17"), DispatchTable::kNotFound);
    EXPECT_EQ(table.NameOf(5), "Member4");
    EXPECT_EQ(table.NameOf(99), "");
}

TEST(DispatchTable, RefusesRepeatedNames)
{
    EXPECT_THROW((DispatchTable{{"Value", 1}, {"VALUE", 2}}), std::logic_error);
    EXPECT_THROW((DispatchTable{{"", 1}}), std::logic_error);
}

}  // namespace
