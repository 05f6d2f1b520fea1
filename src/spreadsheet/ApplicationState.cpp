/*
 * Keeps the open workbooks, the active one and the quit flag of one application instance. Other
 * objects may hold a BookState after its workbook closes, so closing drops the model inside it
 * instead of waiting for the last reference; OpenModel then finds no model and raises the
 * disconnected error.
 */
#include "ApplicationState.h"

#include <algorithm>

void ApplicationState::CheckRunning() const
{
    if (quit_) RaiseDisconnected();
}

std::shared_ptr<BookState> ApplicationState::AddNewBook()
{
    auto model = std::make_unique<WorkbookModel>();
    model->AddWorksheet(QStringLiteral("Sheet1"), kXlsxLimits);
    // The counter is not lowered on closing, so after Book1 is closed the next new workbook is
    // Book2.
    return Add({std::move(model), QStringLiteral("Book%1").arg(++booksAdded_)});
}

std::shared_ptr<BookState> ApplicationState::AddOpenedBook(std::unique_ptr<WorkbookModel> model, QString name,
                                                           WorkbookFileKind kind)
{
    return Add({std::move(model), std::move(name), kind});
}

std::shared_ptr<BookState> ApplicationState::Add(BookState state)
{
    auto book = std::make_shared<BookState>(std::move(state));
    books_.push_back(book);
    active_ = book;
    return book;
}

void ApplicationState::CloseBook(const std::shared_ptr<BookState>& book)
{
    book->model.reset();
    std::erase(books_, book);
    // With A, B and C opened in that order, closing C makes B active, while closing A leaves C
    // active.
    if (active_ == book) active_ = books_.empty() ? nullptr : books_.back();
}

void ApplicationState::Quit()
{
    for (const auto& book : books_) book->model.reset();
    books_.clear();
    active_.reset();
    quit_ = true;
}

WorkbookModel& OpenModel(const BookState& book)
{
    if (!book.model) RaiseDisconnected();
    return *book.model;
}

void RaiseDisconnected() { throw EOleSysError(hresult::kDisconnected); }

void RaiseRefusal(const QString& text) { throw EOleSysError(hresult::kException, text); }

void RefusePut(InvokeKind kind)
{
    if (kind == InvokeKind::PropertyPut) throw EOleSysError(hresult::kMemberNotFound);
}
