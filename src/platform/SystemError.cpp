/*
 * Turns an errno value into text through strerror, read in the local 8-bit encoding.
 */
#include "SystemError.h"

#include <cstring>

QString SystemErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }
