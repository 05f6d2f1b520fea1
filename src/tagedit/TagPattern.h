#pragma once

#include <QStringView>

// Whether a tag name matches a pattern in which "*" stands for any run of characters (none
// too) and "?" for any one character; every other character stands for itself, letter case
// included, as tag names are matched everywhere else. The whole name must match.
bool MatchesTagPattern(QStringView name, QStringView pattern);
