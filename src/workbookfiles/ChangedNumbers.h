#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The number cells that a saved file holds as other numbers than the workbook did: how many, and
// the first few by place, in the order they were written (sheet by sheet in tab order, each row
// by row, left to right).
class ChangedNumbers {
public:
    static constexpr size_t kNamed = 20;

    struct Place {
        uint32_t sheet;   // from 0, in tab order
        uint32_t row;     // from 0
        uint32_t column;  // from 0
        bool operator==(const Place&) const = default;
    };

    void Add(Place place)
    {
        if (named_.size() < kNamed) named_.push_back(place);
        ++count_;
    }
    void Clear()
    {
        named_.clear();
        count_ = 0;
    }

    size_t Count() const { return count_; }
    // The first kNamed of them, or all when there are fewer.
    const std::vector<Place>& Named() const { return named_; }

private:
    size_t count_ = 0;
    std::vector<Place> named_;
};
