/*
 * Checks that a set of seven object handles releases its contents in a fixed order and is empty
 * afterwards. Markers placed in the handles write their names to a log when they are destroyed, so
 * the log shows the order in which the last references went. The log has to outlive the markers
 * that write to it.
 */
#include "automation/Dispatch.h"
#include "automation/SpreadsheetHandles.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// An object that notes its name in a log when the last reference to it goes.
class Marker final : public DispatchObject {
public:
    Marker(QString name, QStringList& log) : name_(std::move(name)), log_(log) {}
    ~Marker() override { log_.append(name_); }
    int32_t GetIDOfName(std::string_view) override { return 0; }
    Variant Invoke(int32_t, InvokeKind, std::span<const Variant>) override { return {}; }

private:
    QString name_;
    // Held by reference, so the list must exist until the marker is gone. The tests declare the
    // log before the handles for that reason, as locals are destroyed in reverse order.
    QStringList& log_;
};

TEST(SpreadsheetHandles, ReleaseAllReleasesTheSevenInOrderAndEmptiesThem)
{
    QStringList log;
    SpreadsheetHandles handles;
    // The handles are filled in an order unlike the expected one, so the log can only match if
    // ReleaseAll sets the order itself.
    const struct {
        Variant SpreadsheetHandles::*slot;
        const char* name;
    } fields[] = {
        {&SpreadsheetHandles::DataRange, "DataRange"},
        {&SpreadsheetHandles::Sheet, "Sheet"},
        {&SpreadsheetHandles::App, "App"},
        {&SpreadsheetHandles::OpenedBook, "OpenedBook"},
        {&SpreadsheetHandles::Books, "Books"},
        {&SpreadsheetHandles::Sheets, "Sheets"},
        {&SpreadsheetHandles::NewBook, "NewBook"},
    };
    for (const auto& s : fields)
        handles.*s.slot = Variant(DispatchRef(std::make_shared<Marker>(QString::fromLatin1(s.name), log)));

    handles.ReleaseAll();

    EXPECT_EQ(log, (QStringList{"App", "Books", "NewBook", "Sheets", "Sheet", "OpenedBook", "DataRange"}));
    for (const auto& s : fields) EXPECT_TRUE((handles.*s.slot).IsEmpty()) << s.name;
}

TEST(SpreadsheetHandles, ReleaseAllOnEmptyOrPartlyFilledHandles)
{
    QStringList log;
    SpreadsheetHandles handles;
    handles.ReleaseAll();
    EXPECT_TRUE(log.isEmpty());
    handles.Sheet = Variant(DispatchRef(std::make_shared<Marker>(QStringLiteral("Sheet"), log)));
    // A handle that holds plain text is emptied as well, although it adds nothing to the log.
    handles.DataRange = Variant(QStringLiteral("not an object"));
    handles.ReleaseAll();
    EXPECT_EQ(log, QStringList{"Sheet"});
    EXPECT_TRUE(handles.DataRange.IsEmpty());
}

TEST(SpreadsheetHandles, AHandleKeepsItsObjectUntilReleased)
{
    QStringList log;
    SpreadsheetHandles handles;
    {
        auto object = std::make_shared<Marker>(QStringLiteral("App"), log);
        handles.App = Variant(DispatchRef(object));
    }
    // The local shared pointer is gone by now, so the handle alone keeps the marker alive.
    EXPECT_TRUE(log.isEmpty());
    handles.ReleaseAll();
    EXPECT_EQ(log, QStringList{"App"});
}

TEST(SpreadsheetHandles, TheProcessHasOneInstance)
{
    EXPECT_EQ(&Handles(), &Handles());
    EXPECT_TRUE(Handles().App.IsEmpty());
}

}  // namespace
