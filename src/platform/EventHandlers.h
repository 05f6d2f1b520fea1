#pragma once

#include <QAbstractButton>
#include <functional>

// Makes a click of the button run the handler guarded: an exception that escapes it is shown
// by the default error report and the program goes on (see Application::Guarded).
void ConnectClick(QAbstractButton* button, std::function<void()> handler);
