/*
 * Keeps the running name in one function-local static that all objects share; an empty name means
 * the turn is free.
 */
#include "ExclusiveRun.h"

namespace {
QString& RunningNow()
{
    static QString running;
    return running;
}
}  // namespace

ExclusiveRun::ExclusiveRun(const QString& what) : started_(RunningNow().isEmpty())
{
    if (started_) RunningNow() = what;
}

ExclusiveRun::~ExclusiveRun()
{
    // An object refused the turn must leave the holder's name.
    if (started_) RunningNow().clear();
}

const QString& ExclusiveRun::Running() { return RunningNow(); }

QString ExclusiveRun::BusyText()
{
    return Running() + QStringLiteral(" is still running. Wait until it has ended, then try again.");
}
