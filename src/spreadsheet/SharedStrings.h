#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

// The texts of a workbook, each stored once. A TAG grid repeats the same default text across
// thousands of columns, so cells hold an index instead of a text.
class SharedStrings {
public:
    uint32_t Intern(const QString& text);
    const QString& At(uint32_t index) const { return texts_[index]; }
    uint32_t Size() const { return static_cast<uint32_t>(texts_.size()); }

private:
    std::vector<QString> texts_;
    QHash<QString, uint32_t> index_;
};
