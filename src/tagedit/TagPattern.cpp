/*
 * Matches a name against a pattern in one loop, remembering only the last "*" to fall back to.
 */
#include "TagPattern.h"

bool MatchesTagPattern(QStringView name, QStringView pattern)
{
    // The usual greedy walk: on a mismatch, the last "*" takes one character more.
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype star = -1;
    qsizetype starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            starName = n;
        } else if (star >= 0) {
            // With "ABAC" and "*AC", the mismatch at "B" restarts the name at 1, then at 2, where
            // "AC" fits.
            p = star + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}
