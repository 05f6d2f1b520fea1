#pragma once

#include "ChangedNumbers.h"
#include "WhileBusy.h"
#include "WorkbookFileKind.h"
#include "WorkbookModel.h"
#include "automation/Dispatch.h"
#include "automation/OleError.h"

#include <QString>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

// One open workbook of the spreadsheet application. Every object that stands for the
// workbook or a part of it holds this state; closing the workbook drops the model, and from
// then on those objects are disconnected.
struct BookState {
    std::unique_ptr<WorkbookModel> model;  // nothing once closed
    QString name;                          // "Book1", or the file name it was opened or saved as
    // The kind of file it was opened from or last saved as; a new workbook is saved as an
    // .xlsx workbook unless its name asks for another.
    WorkbookFileKind kind = WorkbookFileKind::ZipPackage;
    // The number cells that the last save wrote changed; none before the first save.
    ChangedNumbers changedNumbers{};
};

// The state of one running instance of the spreadsheet application.
class ApplicationState {
public:
    bool visible = false;
    bool displayAlerts = true;
    WhileBusy whileBusy;

    // Raises EOleSysError(hresult::kDisconnected) once the application has quit.
    void CheckRunning() const;

    const std::vector<std::shared_ptr<BookState>>& Books() const { return books_; }
    // The workbook most recently opened or added that is still open; nothing when none is.
    const std::shared_ptr<BookState>& Active() const { return active_; }

    // A new workbook with one empty worksheet "Sheet1" with the .xlsx limits; it becomes active.
    std::shared_ptr<BookState> AddNewBook();
    // Takes a workbook opened from a file of that kind in; it becomes active.
    std::shared_ptr<BookState> AddOpenedBook(std::unique_ptr<WorkbookModel> model, QString name, WorkbookFileKind kind);
    // Closes without saving; another open workbook (the last) becomes active.
    void CloseBook(const std::shared_ptr<BookState>& book);
    // Closes every workbook without saving and ends the application.
    void Quit();

private:
    std::shared_ptr<BookState> Add(BookState state);

    bool quit_ = false;
    int booksAdded_ = 0;
    std::vector<std::shared_ptr<BookState>> books_;
    std::shared_ptr<BookState> active_;
};

// The model of an open workbook; a closed one raises EOleSysError(hresult::kDisconnected).
WorkbookModel& OpenModel(const BookState& book);

[[noreturn]] void RaiseDisconnected();
// EOleSysError(hresult::kException, text): a call that the application refuses.
[[noreturn]] void RaiseRefusal(const QString& text);
// A put on a member that cannot be written raises EOleSysError(hresult::kMemberNotFound).
void RefusePut(InvokeKind kind);

// Runs the body of an Invoke so that nothing but EOleSysError leaves it: an Exception of
// ours becomes EOleSysError(hresult::kException) with the same text, lack of memory and any
// other standard exception likewise.
template <class Body>
Variant Guarded(Body&& body)
{
    try {
        return body();
    } catch (const EOleSysError&) {
        throw;
    } catch (const Exception& e) {
        throw EOleSysError(hresult::kException, e.Message());
    } catch (const std::bad_alloc&) {
        throw EOleSysError(hresult::kException, QStringLiteral("Not enough memory."));
    } catch (const std::exception& e) {
        throw EOleSysError(hresult::kException, QString::fromUtf8(e.what()));
    }
}
