#include "DispatchTable.h"

#include "OleError.h"

#include <stdexcept>

namespace {
constexpr char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }
}  // namespace

DispatchTable::DispatchTable(std::initializer_list<Member> members)
{
    // At most half full, so that a miss ends quickly.
    uint32_t size = 8;
    while (size < members.size() * 2) size *= 2;
    slots_.assign(size, Member{{}, kNotFound});
    mask_ = size - 1;
    for (const Member& member : members) {
        if (member.name.empty() || Find(member.name) != kNotFound)
            throw std::logic_error("DispatchTable: empty or repeated member name");
        uint32_t slot = Hash(member.name) & mask_;
        while (!slots_[slot].name.empty()) slot = (slot + 1) & mask_;
        slots_[slot] = member;
    }
}

int32_t DispatchTable::Find(std::string_view name) const
{
    if (name.empty()) return kNotFound;
    for (uint32_t slot = Hash(name) & mask_;; slot = (slot + 1) & mask_) {
        const Member& member = slots_[slot];
        if (member.name.empty()) return kNotFound;
        if (SameName(member.name, name)) return member.id;
    }
}

int32_t DispatchTable::IdOf(std::string_view name) const
{
    const int32_t id = Find(name);
    if (id == kNotFound) throw EOleSysError(hresult::kUnknownName);
    return id;
}

std::string_view DispatchTable::NameOf(int32_t id) const
{
    for (const Member& member : slots_)
        if (!member.name.empty() && member.id == id) return member.name;
    return {};
}

uint32_t DispatchTable::Hash(std::string_view name)
{
    uint32_t hash = 2166136261u;  // FNV-1a
    for (char c : name) {
        hash ^= static_cast<unsigned char>(FoldCase(c));
        hash *= 16777619u;
    }
    return hash;
}

bool DispatchTable::SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    if (a == b) return true;  // callers mostly spell names as declared
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}
