#pragma once

#include <QString>

// The system's text for an errno value ("No such file or directory"), as a message gives the
// reason of a failed file operation.
QString SystemErrorText(int error);
