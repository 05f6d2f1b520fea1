// Saves pictures of the main window, the About box and the grid window with its findings as an X
// display shows them, for the README. scripts/screenshots.sh runs it under Xvfb.
//
// Usage: tagfilegen-screenshots FOLDER [FONT FAMILY]
// With a family, every font of the forms is that family (to see a font that the system does
// not choose, such as "DejaVu Sans").

#include "app/OpcTagListDialog.h"
#include "app/Splash.h"
#include "app/TagGridWindow.h"
#include "app/Unit4.h"
#include "app/Version.h"
#include "defaults/DefaultParameterTable.h"
#include "platform/Application.h"
#include "platform/Fonts.h"
#include "platform/Numbers.h"
#include "support/PlantServer.h"
#include "tagfile/TagFileCheck.h"
#include "tagfile/WorkbookValue.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>
#include <optional>

namespace {

// Lets the display draw the windows.
void Settle()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 700) QApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool Save(const QWidget& window, const QString& path)
{
    // The frame as the window system reports it; on Windows the client area alone, since wine
    // on a display without a window manager draws no frame where Windows would.
    const QRect frame =
        QGuiApplication::platformName() == QLatin1String("windows") ? window.geometry() : window.frameGeometry();
    const QPixmap picture = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (!picture.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// The shipped defaults, from the readable table the build makes the workbook of.
DefaultParameterTable ShippedDefaults()
{
    DefaultParameterTable table;
    QFile file(QStringLiteral(TFG_SOURCE_DIR "/data/TAG File Default Values.tsv"));
    if (!file.open(QIODevice::ReadOnly)) return table;
    file.readLine();  // the heading
    for (int k = 0; k < kParameterCount && !file.atEnd(); ++k) {
        const QList<QByteArray> fields = file.readLine().split('\t');
        table.ParameterNames[k] = fields.value(0).toStdString();
        table.DefaultValues[k] = fields.value(1).trimmed().toStdString();
    }
    return table;
}

// A TAG grid as the create command writes it for four tags with long names, then with the mistakes the check is
// for: a column copied from a neighbour, a decimal comma, a value out of range, an #N/A, an
// unqualified item and a time typed with its unit.
VariantArray EditedGrid(const DefaultParameterTable& table)
{
    // Tag names as plants give them, long enough that the columns fit them.
    const QStringList tags{QStringLiteral("U3_FIC101_FEED_FLOW"), QStringLiteral("U3_FIC102_REFLUX_FLOW"),
                           QStringLiteral("U3_TIC003_TOP_TEMP"), QStringLiteral("U3_LIC300_DRUM_LEVEL")};
    VariantArray grid(kParameterCount + 1, static_cast<int>(tags.size()) + 1);
    grid.At(1, 1) = QStringLiteral("TAG");
    for (int k = 0; k < kParameterCount; ++k) grid.At(k + 2, 1) = QString::fromLatin1(table.ParameterNames[k]);
    for (int t = 0; t < tags.size(); ++t) {
        grid.At(1, t + 2) = tags[t];
        for (int k = 0; k < kParameterCount; ++k) {
            const QString value =
                QString::fromLatin1(WorkbookValue(tags[t].toStdString(), k + 1, table.DefaultValues[k], "."));
            const std::optional<double> number = ParseCellNumber(value);
            grid.At(k + 2, t + 2) = number ? Variant(*number) : Variant(value);
        }
    }
    for (int row = 2; row <= 4; ++row) grid.At(row, 3) = QString(grid.At(row, 2).AsString());
    grid.At(20, 4) = QStringLiteral("1,5");
    grid.At(30, 4) = 5000.0;
    grid.At(27, 4) = Variant(Variant::ErrorCode{static_cast<int32_t>(0x800A0000) + 2042});
    grid.At(5, 5) = QStringLiteral("AREA5.U3_LIC300_DRUM_LEVEL.MODE");
    grid.At(19, 2) = QStringLiteral("60 s");
    grid.At(15, 5) = 720.0;
    return grid;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tagfilegen-screenshots FOLDER [FONT FAMILY]\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    std::optional<ScopedFormFontFamily> font;
    QString suffix;
    if (argc > 2) {
        font.emplace(QString::fromLocal8Bit(argv[2]));
        suffix = QLatin1Char('-') + QString::fromLocal8Bit(argv[2]).toLower().replace(u' ', u'-');
    }
    Application::SetTitle(QString::fromLatin1(ApplicationTitle));

    TTAGDefaultValuesForm mainForm;
    mainForm.show();
    Settle();
    bool saved = Save(mainForm, folder.filePath(QStringLiteral("main-window%1.png").arg(suffix)));

    TSplashForm box(&mainForm);
    box.show();
    Settle();
    saved = Save(box, folder.filePath(QStringLiteral("about-box%1.png").arg(suffix))) && saved;
    box.hide();

    const DefaultParameterTable table = ShippedDefaults();
    ExistingTagFile file;
    file.grid = std::make_shared<const VariantArray>(EditedGrid(table));
    file.tagSheetName = QStringLiteral("TAG");
    TagGridWindow window(std::make_unique<TagGridDocument>(file, table, "."),
                         QStringLiteral("/plant/TAG File Unit 3.xlsx"), &mainForm);
    window.resize(1010, 560);
    window.findChild<QCheckBox*>(QStringLiteral("showEditsBox"))->setChecked(true);
    window.show();
    // The decimal comma of D20, chosen in the findings.
    auto* findings = window.findChild<QTableView*>(QStringLiteral("findingsTable"));
    findings->selectionModel()->setCurrentIndex(findings->model()->index(8, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Settle();
    saved = Save(window, folder.filePath(QStringLiteral("tag-grid%1.png").arg(suffix))) && saved;
    window.hide();

    // The browse dialog over the tests' plant: Area1 opened, its tags found.
    if (const std::optional<QString> missing = PlantServer::Missing()) {
        std::fprintf(stderr, "no picture of the browse dialog: %s\n", qPrintable(*missing));
        return 1;
    }
    const QTemporaryDir pki;
    PlantServer server({QStringLiteral("--loops"), QStringLiteral("12")}, pki.path());
    if (!server.Failure().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.Failure()));
        return 1;
    }
    const QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    OpcTagListDialog browse(&mainForm);
    browse.EndpointEdit->setText(server.Url());
    browse.show();
    const auto wait = [&] {
        for (int i = 0; i < 600 && browse.Busy(); ++i) Settle();
    };
    browse.ConnectButton->click();
    wait();
    wait();
    QTreeWidgetItem* objects = browse.AddressTree->topLevelItem(0);
    for (int i = 0; objects != nullptr && i < objects->childCount(); ++i) {
        QTreeWidgetItem* plant = objects->child(i);
        if (plant->text(0) != QLatin1String("Plant")) continue;
        plant->setExpanded(true);
        wait();
        for (int a = 0; a < plant->childCount(); ++a) {
            if (plant->child(a)->text(0) != QLatin1String("Area1")) continue;
            plant->child(a)->setExpanded(true);
            wait();
            browse.AddressTree->setCurrentItem(plant->child(a));
            browse.FindTagsButton->click();
            wait();
        }
    }
    Settle();
    saved = Save(browse, folder.filePath(QStringLiteral("opc-browse%1.png").arg(suffix))) && saved;
    return saved ? 0 : 1;
}
