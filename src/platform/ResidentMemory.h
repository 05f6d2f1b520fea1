#pragma once

#include <cstdint>
#include <optional>

// The bytes of memory the process holds in RAM now (its resident set); nothing where the
// system does not tell.
std::optional<uint64_t> ResidentBytes();
