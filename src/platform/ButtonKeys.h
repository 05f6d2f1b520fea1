#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class QAbstractButton;

// The keys a desktop user brings to a window's push buttons, as the platform the windows were
// designed for gives them:
//   - Enter (either key) clicks the focused button, as Space does;
//   - Alt with a letter clicks the first button, in the order given (the window's order), whose
//     caption marks that letter with "&", also when several captions mark the same letter, where
//     Qt would only move the focus between them.
// Only buttons that are enabled and shown take part. It watches the buttons it is given and lives
// as long as its parent.
class ButtonKeys : public QObject {
public:
    ButtonKeys(QObject* parent, const std::vector<QAbstractButton*>& buttonsInWindowOrder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QPointer<QAbstractButton>> buttons_;
};
