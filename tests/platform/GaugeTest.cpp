/*
 * Checks the gauge's arithmetic and how sparingly it repaints. The table tests set a range, a
 * progress and a width, then read back the clamped progress, the whole percentage and the filled
 * pixels. The GaugeRepaint tests compare the running RepaintRequests counter before and after some
 * setter calls. The last one counts real paint events on a shown window through an event filter.
 */
#include "platform/CGauge.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEvent>
#include <QTest>

namespace {

struct GaugeCase {
    const char* name;
    int minValue;
    int maxValue;
    int progress;
    TCGauge::TBorderStyle border;
    int width;
    int expectedProgress;
    int expectedPercent;
    int expectedFilled;
};

class GaugeReading : public ::testing::TestWithParam<GaugeCase> {};

TEST_P(GaugeReading, PercentAndFilledWidthFollowProgress)
{
    const GaugeCase& c = GetParam();
    TCGauge gauge;
    gauge.resize(c.width, 13);
    gauge.SetBorderStyle(c.border);
    gauge.SetMaxValue(c.maxValue);
    gauge.SetMinValue(c.minValue);
    // Progress goes in last because it is clamped to the range in force: with a maximum of 100, a
    // progress of 150 is kept as 100.
    gauge.SetProgress(c.progress);
    EXPECT_EQ(gauge.Progress(), c.expectedProgress);
    EXPECT_EQ(gauge.PercentDone(), c.expectedPercent);
    EXPECT_EQ(gauge.FilledWidth(), c.expectedFilled);
}

constexpr auto None = TCGauge::TBorderStyle::None;
constexpr auto Single = TCGauge::TBorderStyle::Single;

// Percentages count from the minimum: 15 in the range 10 to 20 is 5 of 10, so 50. Both results are
// cut, not rounded: half of 97 pixels is 48.5 and gives 48. EmptyRange has a span of zero, which
// must not be divided by. In the huge range, progress times 100 no longer fits a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Cases, GaugeReading,
    ::testing::Values(GaugeCase{"Empty", 0, 100, 0, None, 100, 0, 0, 0},
                      GaugeCase{"Half", 0, 100, 50, None, 100, 50, 50, 50},
                      GaugeCase{"Full", 0, 416, 416, None, 97, 416, 100, 97},
                      GaugeCase{"PercentRoundsDown", 0, 3, 2, None, 100, 2, 66, 66},
                      GaugeCase{"FilledWidthRoundsDown", 0, 100, 50, None, 97, 50, 50, 48},
                      GaugeCase{"BorderTakesOnePixelEachSide", 0, 100, 50, Single, 102, 50, 50, 50},
                      GaugeCase{"AboveMaxTakenAsMax", 0, 100, 150, None, 100, 100, 100, 100},
                      GaugeCase{"BelowMinTakenAsMin", 10, 20, 5, None, 100, 10, 0, 0},
                      GaugeCase{"OffsetRange", 10, 20, 15, None, 100, 15, 50, 50},
                      GaugeCase{"EmptyRange", 0, 0, 0, None, 100, 0, 0, 0},
                      GaugeCase{"HugeRangeDoesNotOverflow", 0, 2000000000, 1999999999, None, 100, 1999999999, 99, 99}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Gauge, MaxValueBelowMinValueIsRefusedAndLoweringMaxPullsProgressDown)
{
    TCGauge gauge;
    gauge.SetMinValue(10);
    EXPECT_THROW(gauge.SetMaxValue(9), Exception);
    // The refused call leaves the earlier maximum in place, here the gauge's initial 100.
    EXPECT_EQ(gauge.MaxValue(), 100);
    gauge.SetProgress(80);
    gauge.SetMaxValue(40);
    EXPECT_EQ(gauge.Progress(), 40);
    EXPECT_EQ(gauge.PercentDone(), 100);
}

// A long run steps Progress once per cell: the gauge must not repaint for steps that leave
// the bar and the text as they were.
class GaugeRepaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        gauge.SetBorderStyle(TCGauge::TBorderStyle::None);
        gauge.resize(97, 13);
        gauge.SetMaxValue(41600);
    }
    int RequestsForARun()
    {
        // Going back to 0 comes before the first reading, so a repaint it causes is not counted as
        // part of the run.
        gauge.SetProgress(0);
        const int before = gauge.RepaintRequests();
        for (int progress = 1; progress <= gauge.MaxValue(); ++progress) gauge.SetProgress(progress);
        return gauge.RepaintRequests() - before;
    }
    TCGauge gauge;
};

TEST_F(GaugeRepaint, WithoutTextOnlyWhenTheFilledWidthChanges)
{
    gauge.SetShowText(false);
    // 97 pixels: one repaint per pixel.
    EXPECT_EQ(RequestsForARun(), 97);
}

TEST_F(GaugeRepaint, WithTextAlsoWhenThePercentageChanges)
{
    gauge.SetShowText(true);
    // One percent is 416 steps, which makes 100 changes of the text. The total is 100 and not
    // more, so the 97 changes of width must fall on steps where the percentage changes too.
    EXPECT_EQ(RequestsForARun(), 100);
}

TEST_F(GaugeRepaint, SettingsThatChangeTheLookRepaintAndEqualOnesDoNot)
{
    int before = gauge.RepaintRequests();
    gauge.SetForeColor(QColor(0, 0, 160));
    gauge.SetBackColor(Qt::gray);
    gauge.SetShowText(false);
    EXPECT_EQ(gauge.RepaintRequests() - before, 3);
    before = gauge.RepaintRequests();
    gauge.SetForeColor(QColor(0, 0, 160));
    gauge.SetBackColor(Qt::gray);
    gauge.SetShowText(false);
    gauge.SetProgress(0);
    EXPECT_EQ(gauge.RepaintRequests(), before);
}

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The filter only counts; returning false lets the event go on to the gauge.
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST_F(GaugeRepaint, ShownGaugeGetsNoPaintEventForAStepThatChangesNothing)
{
    gauge.SetShowText(false);
    gauge.show();
    // A window system paints a new window when it is shown on the screen, later than the show.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gauge));
    QCoreApplication::processEvents();
    PaintCounter counter;
    // The filter is installed after the window's first painting has been processed, so that
    // painting does not reach the counter.
    gauge.installEventFilter(&counter);
    gauge.SetProgress(100);  // 0.24 %: nothing to see
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    // Half of 41600 is 50 percent, which fills 48 of the 97 pixels and so must be painted.
    gauge.SetProgress(20800);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
}

}  // namespace
