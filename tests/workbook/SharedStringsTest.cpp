/*
 * Checks a table that gives equal texts one index and reads the text back from that index. The
 * tests intern strings that share characters, hold the same text elsewhere, or are freed and
 * replaced, so that identity has to come from the content. They then grow the table by thousands
 * of texts and check that old indices, and a view taken early, still lead to the same characters.
 */
#include "SharedStrings.h"

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>
#include <QString>

#include <vector>

namespace {

TEST(SharedStrings, EachTextIsStoredOnceWhicheverStringCarriesIt)
{
    SharedStrings strings;
    const QString tag = QStringLiteral("FIC101.PV");
    const uint32_t first = strings.Intern(tag);
    EXPECT_EQ(strings.Intern(tag), first) << "the same string again";
    // Copying a QString shares its buffer, while fromLatin1 below builds a new one; both have to
    // end at the same index.
    EXPECT_EQ(strings.Intern(QString(tag)), first) << "a copy sharing the characters";
    EXPECT_EQ(strings.Intern(QString::fromLatin1("FIC101.PV")), first) << "the same text in new characters";
    EXPECT_NE(strings.Intern(QStringLiteral("fic101.pv")), first) << "letter case counts";
    EXPECT_EQ(strings.Size(), 2u);
    EXPECT_EQ(strings.At(first).toString(), tag);
}

TEST(SharedStrings, AFreedStringsPlaceTakenByAnotherTextIsNotMistakenForIt)
{
    SharedStrings strings;
    std::vector<uint32_t> indices;
    // Strings made and dropped one after another often reuse the same memory.
    for (int i = 0; i < 50; ++i) {
        // The string dies at the end of each pass, so a lookup by address alone could return the
        // index of an earlier text.
        QString text = QString::number(i).repeated(3);
        indices.push_back(strings.Intern(text));
    }
    for (int i = 0; i < 50; ++i) EXPECT_EQ(strings.At(indices[i]).toString(), QString::number(i).repeated(3));
    EXPECT_EQ(strings.Size(), 50u);
}

TEST(SharedStrings, IndicesHoldThroughGrowthAndOnlyTheEmptyTextIsEmpty)
{
    SharedStrings strings;
    // A null QString and the empty literal below count as one text, which makes the final size
    // 5000 + 1.
    const uint32_t empty = strings.Intern(QString());
    std::vector<uint32_t> indices;
    for (int i = 0; i < 5000; ++i) indices.push_back(strings.Intern(QStringLiteral("AREA_%1.PV").arg(i)));
    for (int i = 0; i < 5000; ++i) {
        EXPECT_EQ(strings.Intern(QStringLiteral("AREA_%1.PV").arg(i)), indices[i]);
        EXPECT_FALSE(strings.IsEmptyText(indices[i]));
    }
    EXPECT_TRUE(strings.IsEmptyText(empty));
    EXPECT_EQ(strings.Intern(QStringLiteral("")), empty);
    EXPECT_EQ(strings.Size(), 5001u);
}

TEST(SharedStrings, KeepsItsOwnCopyThatNeitherMovesNorFollowsTheCallersString)
{
    SharedStrings strings;
    QString caller = QStringLiteral("FIC101.PV");
    const uint32_t index = strings.Intern(caller);
    // The view points into the table's own storage, so growth must not relocate characters already
    // stored.
    const QStringView early = strings.At(index);
    caller[0] = QLatin1Char('T');  // the caller's string changes in place
    EXPECT_EQ(strings.At(index).toString(), QStringLiteral("FIC101.PV"));
    EXPECT_NE(strings.Intern(caller), index) << "the changed string is another text";

    // Texts of every size, some longer than a block of characters, while the tables grow.
    const QString longText = QStringLiteral("x").repeated(300000);
    const uint32_t longIndex = strings.Intern(longText);
    std::vector<uint32_t> indices;
    for (int i = 0; i < 20000; ++i)
        indices.push_back(strings.Intern(QStringLiteral("T%1.").arg(i).repeated(i % 7 + 1)));
    EXPECT_EQ(early.toString(), QStringLiteral("FIC101.PV")) << "a view taken early still reads its text";
    EXPECT_EQ(strings.At(longIndex).toString(), longText);
    EXPECT_EQ(strings.Intern(longText), longIndex);
    // Samples 21 of the 20000 texts, spread over the whole growth.
    for (int i = 0; i < 20000; i += 997)
        EXPECT_EQ(strings.At(indices[i]).toString(), QStringLiteral("T%1.").arg(i).repeated(i % 7 + 1));
}

}  // namespace
