#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

// The member names of one automation class and their ids, built once per class (a function-
// local static) and probed on every late-bound call. Names compare without regard to ASCII
// letter case, as automation member names do; a probe hashes the name in place and allocates
// nothing.
class DispatchTable {
public:
    struct Member {
        std::string_view name;  // must outlive the table: use string literals
        int32_t id;
    };

    explicit DispatchTable(std::initializer_list<Member> members);

    // The id of the member, or nothing (-1) when the class has no member of that name.
    static constexpr int32_t kNotFound = -1;
    int32_t Find(std::string_view name) const;

    // The id of the member; an unknown name raises EOleSysError(hresult::kUnknownName).
    int32_t IdOf(std::string_view name) const;

    // The name under which the member was declared, for messages; empty for an unknown id.
    std::string_view NameOf(int32_t id) const;

private:
    static uint32_t Hash(std::string_view name);
    static bool SameName(std::string_view a, std::string_view b);

    std::vector<Member> slots_;  // open addressing, a power of two in size, empty name = free
    uint32_t mask_ = 0;
};
