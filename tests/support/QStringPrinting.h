#pragma once

#include <QString>
#include <ostream>

// Lets GoogleTest print texts readably. Every source file of a test program that compares
// QStrings must include this, or the programs' printers would differ.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
