#pragma once

#include "platform/Dialogs.h"

#include <deque>
#include <optional>
#include <stdexcept>
#include <vector>

// Dialogs for widget tests: records every box and file dialog instead of showing it and
// answers the file dialogs from a script. In force for its own life.
class AnsweringDialogs : public Dialogs {
public:
    struct Box {
        QString caption;
        QString text;
        MessageIcon icon;
    };

    std::vector<Box> boxes;
    std::vector<FileDialogSettings> openDialogs;
    std::vector<FileDialogSettings> saveDialogs;
    // Answers of the next open and save dialogs, in order; nothing stands for Cancel.
    std::deque<std::optional<QString>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    // The questions asked ("caption: text") and the answers to give, in order.
    std::vector<QString> questions;
    std::deque<SaveChangesAnswer> saveChangesAnswers;
    std::deque<std::optional<QString>> textAnswers;

    AnsweringDialogs() : before_(Dialogs::Replace(this)) {}
    ~AnsweringDialogs() override { Dialogs::Replace(before_); }
    AnsweringDialogs(const AnsweringDialogs&) = delete;
    AnsweringDialogs& operator=(const AnsweringDialogs&) = delete;

    void ShowBox(const QString& caption, const QString& text, MessageIcon icon) override
    {
        boxes.push_back({caption, text, icon});
    }
    std::optional<QString> ExecuteOpen(const FileDialogSettings& settings) override
    {
        openDialogs.push_back(settings);
        return Next(openAnswers, "open");
    }
    std::optional<QString> ExecuteSave(const FileDialogSettings& settings) override
    {
        saveDialogs.push_back(settings);
        return Next(saveAnswers, "save");
    }

    SaveChangesAnswer AskSaveChanges(const QString& caption, const QString& text) override
    {
        questions.push_back(caption + QStringLiteral(": ") + text);
        if (saveChangesAnswers.empty()) throw std::logic_error("the test gave no answer for the save question");
        const SaveChangesAnswer answer = saveChangesAnswers.front();
        saveChangesAnswers.pop_front();
        return answer;
    }
    std::optional<QString> AskText(const QString& caption, const QString& label, const QString&) override
    {
        questions.push_back(caption + QStringLiteral(": ") + label);
        return Next(textAnswers, "text");
    }

private:
    static std::optional<QString> Next(std::deque<std::optional<QString>>& answers, const char* kind)
    {
        if (answers.empty()) throw std::logic_error(std::string("the test gave no answer for the ") + kind + " dialog");
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }

    Dialogs* before_;
};

inline const char* IconName(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None: return "None";
    case MessageIcon::Information: return "Information";
    case MessageIcon::Error: return "Error";
    }
    return "?";
}
