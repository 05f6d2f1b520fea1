#pragma once

#include "GsfHandles.h"

#include <vector>

// libgsf prints warnings of its own to standard error when it meets a damaged file; our
// readers report the failure themselves, so its messages are dropped while one reads. Some of
// them come without a log domain.
class GsfQuiet {
public:
    GsfQuiet()
    {
        for (const char* domain : kDomains)
            handlers_.push_back(g_log_set_handler(domain, static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                                                  [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr));
    }
    ~GsfQuiet()
    {
        for (size_t i = 0; i < handlers_.size(); ++i) g_log_remove_handler(kDomains[i], handlers_[i]);
    }
    GsfQuiet(const GsfQuiet&) = delete;
    GsfQuiet& operator=(const GsfQuiet&) = delete;

private:
    static constexpr const char* kDomains[] = {"libgsf", "libgsf:zip", "libgsf:msole", nullptr};
    std::vector<guint> handlers_;
};
