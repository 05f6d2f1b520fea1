/*
 * Drives the real main window from inside its own process and times what the clicks set off. A
 * click returns only when its command has ended, so all that observes the command is put in place
 * first: BenchDialogs stands in for the user at the dialogs, a timer and a paint filter take
 * stamps from one shared clock. After the click the stamps are reduced to durations and longest
 * gaps, printed as one line, and the outcome becomes the exit status. The grid mode uses the same
 * dialogs but times three single clicks instead of the gaps between stamps.
 */
#include "WindowRun.h"

#include "app/TagGridModel.h"
#include "app/TagGridView.h"
#include "app/TagGridWindow.h"
#include "app/Unit4.h"
#include "app/Version.h"
#include "platform/Application.h"
#include "platform/CGauge.h"
#include "platform/Dialogs.h"
#include "spreadsheet/SpreadsheetApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

namespace {
// Answers the two file dialogs and keeps the boxes instead of showing them.
class BenchDialogs : public Dialogs {
public:
    // Installs itself as the current Dialogs and keeps the one it replaced, which the destructor
    // puts back. before_ is the last member, so the object's strings are ready by the time it is
    // installed. A copy would put the old dialogs back a second time, hence the deleted copying.
    BenchDialogs(QString open, QString save) : open_(std::move(open)), save_(std::move(save)), before_(Replace(this)) {}
    ~BenchDialogs() override { Replace(before_); }
    BenchDialogs(const BenchDialogs&) = delete;
    BenchDialogs& operator=(const BenchDialogs&) = delete;

    void ShowBox(const QString& caption, const QString& text, MessageIcon) override
    {
        // The caption comes first because the create run recognises its success by a box that
        // starts with "Success".
        boxes.append(caption + ": " + text);
    }
    std::optional<QString> ExecuteOpen(const FileDialogSettings&) override { return open_; }
    std::optional<QString> ExecuteSave(const FileDialogSettings&) override { return save_; }
    // Closing a changed document must not wait for a user, so changes are dropped.
    SaveChangesAnswer AskSaveChanges(const QString&, const QString&) override { return SaveChangesAnswer::Discard; }
    std::optional<QString> AskText(const QString&, const QString&, const QString&) override { return text; }

    QString text = QStringLiteral("7");  // the value Set Value... sets

    QStringList boxes;

private:
    QString open_;
    QString save_;
    Dialogs* before_;
};

// Stamps every paint event of the watched widget.
class PaintStamps : public QObject {
public:
    // Keeps a reference to the clock, which must therefore outlive this object.
    PaintStamps(const QElapsedTimer& clock) : clock_(clock) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) stamps.push_back(clock_.nsecsElapsed());
        // False lets the event go on to the widget, which still paints; the stamp marks the moment
        // before that paint.
        return false;
    }
    std::vector<qint64> stamps;

private:
    const QElapsedTimer& clock_;
};

// One turn of the event loop: nanoseconds on the shared clock, and what the gauge showed then.
struct Tick {
    qint64 at;
    int progress;
};

double Ms(qint64 ns) { return static_cast<double>(ns) / 1e6; }

// The longest gap between consecutive stamps.
qint64 LongestGap(const std::vector<qint64>& stamps)
{
    // Fewer than two stamps have no gap and give 0; stamps at 0, 10 and 45 give 35.
    qint64 longest = 0;
    for (size_t i = 1; i < stamps.size(); ++i) longest = std::max(longest, stamps[i] - stamps[i - 1]);
    return longest;
}
}  // namespace

namespace {
int MeasureWindowRun(int argc, char** argv, const std::string& openPath, const std::string& savePath, bool check)
{
    QApplication qtApplication(argc, argv);
    // On Unix the QApplication constructor takes the locale from the environment, so the numeric
    // part is set back after it; otherwise the printed figures could carry a decimal comma.
    std::setlocale(LC_NUMERIC, "C");
    Application::SetTitle(QString::fromLatin1(ApplicationTitle));
    RegisterSpreadsheetApplication([] { Application::ProcessMessages(); });  // as the utility does
    BenchDialogs dialogs(QString::fromLocal8Bit(openPath), QString::fromLocal8Bit(savePath));

    TTAGDefaultValuesForm form;
    form.show();
    // Handles the events of showing the window now, so that they do not fall into the measured
    // time.
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    std::vector<Tick> ticks;
    QTimer timer;
    // The click below holds the main event loop, so the timer fires only when the running command
    // lets events through. Ticks much further apart than 10 ms are stretches in which the window
    // could not respond.
    timer.setInterval(10);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ticks.push_back({clock.nsecsElapsed(), form.CGauge1->Progress()});
    });
    PaintStamps paints(clock);
    form.CGauge1->installEventFilter(&paints);

    timer.start();
    const qint64 start = clock.nsecsElapsed();
    (check ? form.CheckTagFileButton : form.Button2)->click();
    const qint64 end = clock.nsecsElapsed();
    timer.stop();
    // The check ends with the grid window shown beside the main window: its counts are read and
    // it is closed.
    bool clean = false;
    // A check that shows no grid window leaves `clean` false and so counts as failed.
    if (auto* window = form.findChild<TagGridWindow*>(); check && window && window->isVisible()) {
        clean = window->Document().Report().errors == 0 && window->Document().Report().warnings == 0;
        window->accept();
    }

    // The grid is written (or checked) while the gauge moves: from the first turn that sees it
    // above 0 to the last one (the gauge goes back to 0 before the workbook is saved).
    std::vector<qint64> gridTicks;
    for (const Tick& tick : ticks)
        if (tick.progress > 0) gridTicks.push_back(tick.at);
    // The start and the end count as stamps too, so silence before the first tick or after the
    // last is seen: with a start at 0, ticks at 10 and 20 and an end at 500, the longest gap is
    // 480, not 10.
    std::vector<qint64> all{start};
    for (const Tick& tick : ticks) all.push_back(tick.at);
    all.push_back(end);
    std::vector<qint64> gridPaints;
    // Without grid ticks there is no first or last one to compare with, and no paint is counted.
    if (!gridTicks.empty())
        for (qint64 stamp : paints.stamps)
            if (stamp >= gridTicks.front() && stamp <= gridTicks.back()) gridPaints.push_back(stamp);

    const bool succeeded =
        check ? clean : std::any_of(dialogs.boxes.begin(), dialogs.boxes.end(), [](const QString& box) {
            return box.startsWith(QLatin1String("Success"));
        });
    std::printf(
        "command_s=%.3f ticks=%zu grid_s=%.3f grid_ticks=%zu grid_gap_ms=%.1f grid_paints=%zu "
        "grid_paint_gap_ms=%.1f longest_gap_ms=%.1f paints=%zu ok=%d\n",
        Ms(end - start) / 1000, ticks.size(), gridTicks.empty() ? 0.0 : Ms(gridTicks.back() - gridTicks.front()) / 1000,
        gridTicks.size(), Ms(LongestGap(gridTicks)), gridPaints.size(), Ms(LongestGap(gridPaints)), Ms(LongestGap(all)),
        paints.stamps.size(), succeeded ? 1 : 0);
    // The boxes were never shown, so their texts go to stderr to tell why the run failed; stdout
    // keeps its single line.
    if (!succeeded)
        for (const QString& box : dialogs.boxes) std::fprintf(stderr, "%s\n", box.toLocal8Bit().constData());
    return succeeded ? 0 : 1;
}
}  // namespace

int RunWindowMode(int argc, char** argv, const std::string& tagListPath, const std::string& outputPath)
{
    return MeasureWindowRun(argc, argv, tagListPath, outputPath, false);
}

int RunWindowCheckMode(int argc, char** argv, const std::string& tagFilePath)
{
    // A check is given no path to save to.
    return MeasureWindowRun(argc, argv, tagFilePath, {}, true);
}

int RunGridMode(int argc, char** argv, const std::string& tagFilePath)
{
    QApplication qtApplication(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    Application::SetTitle(QString::fromLatin1(ApplicationTitle));
    RegisterSpreadsheetApplication([] { Application::ProcessMessages(); });
    BenchDialogs dialogs(QString::fromLocal8Bit(tagFilePath), QString());

    TTAGDefaultValuesForm form;
    form.show();
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    qint64 opened = 0, set = 0, undone = 0;
    // errors stays at -1 when no grid window appears, which makes the run fail just as found
    // errors do.
    int tags = 0, changed = 0, errors = -1;
    clock.start();
    // The check ends with the file shown in a grid window of its own, beside the main window.
    form.CheckTagFileButton->click();
    auto* window = form.findChild<TagGridWindow*>();
    if (window && window->isVisible()) {
        // Covers the whole way from the click to the visible grid, with reading and checking the
        // file.
        opened = clock.nsecsElapsed();
        const TagGridDocument& document = window->Document();
        // Column 1 holds no tag, so a last tag column of 11 means 10 tags.
        tags = std::max(0, document.LastTagColumn() - 1);
        errors = document.Report().errors;
        // One parameter across every tag: its row selected, one value set.
        int row = 2;
        while (row <= document.Grid().Rows() && document.ParameterOfRow(row) != 12) ++row;
        auto* grid = window->findChild<TagGridView*>(QStringLiteral("grid"));
        // The view shows the model through a proxy, so an index of the model must be mapped before
        // the view's selection can use it.
        auto* shown = static_cast<QSortFilterProxyModel*>(grid->model());
        const auto* model = static_cast<const TagGridModel*>(shown->sourceModel());
        // The Rows flag widens this one cell to its whole row, and thus to every tag.
        grid->selectionModel()->select(shown->mapFromSource(model->IndexOf({row, 2})),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        qint64 at = clock.nsecsElapsed();
        window->findChild<QPushButton*>(QStringLiteral("setValueButton"))->click();
        set = clock.nsecsElapsed() - at;
        // Read before the undo, which may clear the modified state. It is the number of tags or 0,
        // not a count of changed cells.
        changed = window->Document().IsModified() ? tags : 0;
        at = clock.nsecsElapsed();
        window->findChild<QPushButton*>(QStringLiteral("undoButton"))->click();
        undone = clock.nsecsElapsed() - at;
        window->reject();
    }
    // Warnings do not fail this run, unlike the check measured by MeasureWindowRun.
    std::printf("open_s=%.3f set_all_s=%.3f undo_s=%.3f tags=%d cells_set=%d errors=%d ok=%d\n", Ms(opened) / 1000,
                Ms(set) / 1000, Ms(undone) / 1000, tags, changed, errors, opened > 0 && errors == 0 ? 1 : 0);
    return opened > 0 && errors == 0 ? 0 : 1;
}
