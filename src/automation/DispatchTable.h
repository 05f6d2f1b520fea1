#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

// The member names of one automation class and their ids, built once per class (a constant
// built at start-up) and probed on every late-bound call. Names compare without regard to ASCII
// letter case, as automation member names do. The writers look three names up for every cell,
// so a probe allocates nothing, and a name spelt as declared is answered from the slot it
// hashes to by comparing two machine words, inline; any other spelling, a name that had to
// move to another slot, or one longer than 16 letters takes the general probe.
class DispatchTable {
public:
    struct Member {
        std::string_view name;  // must outlive the table: use string literals
        int32_t id;
    };

    explicit DispatchTable(std::initializer_list<Member> members);

    // The id of the member, or nothing (-1) when the class has no member of that name.
    static constexpr int32_t kNotFound = -1;
    int32_t Find(std::string_view name) const
    {
        if (name.size() - 1 < kWholeKeySize) {  // 1 to 16 bytes
            const Key key = KeyOf(name);
            const Slot& home = slots_[Hash(key, name.size()) & mask_];
            if (home.key == key && home.name.size() == name.size()) return home.id;
        }
        return Probe(name);
    }

    // The id of the member; an unknown name raises EOleSysError(hresult::kUnknownName).
    int32_t IdOf(std::string_view name) const
    {
        const int32_t id = Find(name);
        if (id == kNotFound) RaiseUnknownName();
        return id;
    }

    // The name under which the member was declared, for messages; empty for an unknown id.
    std::string_view NameOf(int32_t id) const;

private:
    // A name's first and last eight bytes (four for a name shorter than eight, all of it for
    // one shorter than four); they overlap in a short name, and cover a name of up to 16
    // bytes whole, so that equal keys of equal lengths up to 16 are equal names.
    struct Key {
        uint64_t first = 0;
        uint64_t last = 0;
        bool operator==(const Key&) const = default;
    };
    static constexpr size_t kWholeKeySize = 16;
    struct Slot {
        std::string_view name;  // empty = free
        int32_t id = kNotFound;
        uint32_t hash = 0;
        Key key;
    };

    template <class Word>
    static Word Load(const char* p)
    {
        Word word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }
    static Key KeyOf(std::string_view name)
    {
        const char* p = name.data();
        const size_t n = name.size();
        if (n >= 8) return {Load<uint64_t>(p), Load<uint64_t>(p + n - 8)};
        if (n >= 4) return {Load<uint32_t>(p), Load<uint32_t>(p + n - 4)};
        Key key;
        for (size_t i = 0; i < n; ++i) key.first |= uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
        return key;
    }
    static uint32_t Hash(const Key& key, size_t size)
    {
        // Setting every byte's case bit makes a letter's two cases hash alike (some other
        // characters meet too; the comparison tells them apart).
        constexpr uint64_t kCaseBits = 0x2020202020202020ull;
        const uint64_t h =
            ((key.first | kCaseBits) * 0x9E3779B97F4A7C15ull) ^ ((key.last | kCaseBits) * 0xC2B2AE3D27D4EB4Full) ^ size;
        return static_cast<uint32_t>(h >> 32);
    }

    int32_t Probe(std::string_view name) const;
    static bool SameName(std::string_view a, std::string_view b);
    [[noreturn]] static void RaiseUnknownName();

    std::vector<Slot> slots_;  // open addressing, a power of two in size, at most half full
    uint32_t mask_ = 0;
};
