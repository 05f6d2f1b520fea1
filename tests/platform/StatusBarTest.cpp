/*
 * Checks how a status bar lays out its panels and guards access to them by index. Every test
 * starts from a fresh bar with three panels, 300, 100 and 80 wide, then changes or reads them by
 * position.
 */
#include "platform/Exception.h"
#include "platform/StatusBar.h"

#include <gtest/gtest.h>

namespace {

class StatusBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar.resize(676, 19);
        bar.AddPanel({300, QString(), Qt::AlignLeft});
        bar.AddPanel({100, QString(), Qt::AlignLeft});
        bar.AddPanel({80, QStringLiteral("Morvane Solutions LLC"), Qt::AlignHCenter});
    }
    TStatusBar bar;
};

TEST_F(StatusBar, PanelsLieSideBySideBelowTheTopBorder)
{
    // Each left edge is the sum of the widths before it, so the third panel runs from 300 + 100 =
    // 400 to 480. It is not stretched to the bar's 676.
    EXPECT_EQ(bar.PanelRect(0), (TRect{0, 2, 300, 19}));
    EXPECT_EQ(bar.PanelRect(1), (TRect{300, 2, 400, 19}));
    EXPECT_EQ(bar.PanelRect(2), (TRect{400, 2, 480, 19}));
}

TEST_F(StatusBar, ANewWidthMovesThePanelsToItsRight)
{
    bar.SetPanelWidth(0, 200);
    EXPECT_EQ(bar.Panel(0).Width, 200);
    EXPECT_EQ(bar.PanelRect(1), (TRect{200, 2, 300, 19}));
    EXPECT_EQ(bar.PanelRect(2), (TRect{300, 2, 380, 19}));
}

TEST_F(StatusBar, KeepsTextAndAlignmentOfEachPanel)
{
    bar.SetPanelText(0, QStringLiteral("Reading..."));
    bar.SetPanelAlignment(1, Qt::AlignRight);
    EXPECT_EQ(bar.Panel(0).Text, QStringLiteral("Reading..."));
    EXPECT_EQ(bar.Panel(1).Alignment, Qt::AlignRight);
    EXPECT_EQ(bar.Panel(2).Text, QStringLiteral("Morvane Solutions LLC"));
    EXPECT_EQ(bar.Panel(2).Alignment, Qt::AlignHCenter);
}

TEST_F(StatusBar, IndexOutsideThePanelsIsAListError)
{
    // With three panels the valid indexes are 0 to 2, so these are the nearest ones outside on
    // either side.
    for (int index : {-1, 3}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(bar.PanelRect(index), EListError);
        EXPECT_THROW(bar.SetPanelText(index, QStringLiteral("x")), EListError);
        EXPECT_THROW(bar.SetPanelWidth(index, 1), EListError);
    }
}

}  // namespace
