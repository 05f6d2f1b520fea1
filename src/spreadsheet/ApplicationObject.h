#pragma once

#include "ApplicationState.h"
#include "automation/Dispatch.h"

// The spreadsheet's Application object. Members: Visible and DisplayAlerts (get, put),
// Workbooks (get), Worksheets (get: those of the active workbook, the one most recently opened
// or added), Quit (method: closes every workbook without saving; every object of the
// application is disconnected afterwards).
class ApplicationObject final : public DispatchObject {
public:
    explicit ApplicationObject(WhileBusy whileBusy = {}) : state_(std::make_shared<ApplicationState>())
    {
        state_->whileBusy = std::move(whileBusy);
    }

    int32_t GetIDOfName(std::string_view name) override;
    Variant Invoke(int32_t dispId, InvokeKind kind, std::span<const Variant> args) override;

private:
    std::shared_ptr<ApplicationState> state_;
};
