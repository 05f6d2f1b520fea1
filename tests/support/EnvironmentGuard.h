#pragma once

#include <QByteArray>
#include <utility>
#include <vector>

// Sets (or with a null value unsets) environment variables for the length of a test and puts
// back what was there before.
class EnvironmentGuard {
public:
    EnvironmentGuard() = default;
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;
    ~EnvironmentGuard()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second.isNull())
                qunsetenv(it->first.constData());
            else
                qputenv(it->first.constData(), it->second);
        }
    }

    void Set(const char* name, const QByteArray& value)
    {
        Save(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

private:
    void Save(const char* name)
    {
        saved_.emplace_back(QByteArray(name), qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
    }

    std::vector<std::pair<QByteArray, QByteArray>> saved_;
};
