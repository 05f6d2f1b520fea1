#pragma once

#include <QString>

// A name as a summary shows it: cut to a readable length, with "..." where it was cut, so that
// a tag name of megabytes prints as a line. Every name an update's summary shows goes through it.
QString ShownName(const QString& name);

// The longest name shown whole, in characters.
constexpr qsizetype kShownNameLength = 64;
