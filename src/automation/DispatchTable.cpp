/*
 * Builds a class's name table and answers the look-ups that the inline Find cannot settle at a
 * name's home slot. The constructor and Probe must walk the slots alike, from hash & mask_ onwards
 * with wrap-around, or stored names would not be found.
 */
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
    // Five members need at least 10 slots and so get 16; a power of two lets the mask stand in for
    // a modulo.
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    for (const Member& member : members) {
        if (member.name.empty() || Find(member.name) != kNotFound)
            throw std::logic_error("DispatchTable: empty or repeated member name");
        const Key key = KeyOf(member.name);
        const uint32_t hash = Hash(key, member.name.size());
        uint32_t slot = hash & mask_;
        while (!slots_[slot].name.empty()) slot = (slot + 1) & mask_;
        slots_[slot] = Slot{member.name, member.id, hash, key};
    }
}

int32_t DispatchTable::Probe(std::string_view name) const
{
    if (name.empty()) return kNotFound;
    const uint32_t hash = Hash(KeyOf(name), name.size());
    // Ends without a counter because at least half the slots are free.
    for (uint32_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
        const Slot& s = slots_[slot];
        if (s.name.empty()) return kNotFound;
        // The hash spares most name comparisons, but different names can share one, so SameName
        // decides.
        if (s.hash == hash && SameName(s.name, name)) return s.id;
    }
}

void DispatchTable::RaiseUnknownName() { throw EOleSysError(hresult::kUnknownName); }

std::string_view DispatchTable::NameOf(int32_t id) const
{
    for (const Slot& slot : slots_)
        if (!slot.name.empty() && slot.id == id) return slot.name;
    return {};
}

bool DispatchTable::SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}
