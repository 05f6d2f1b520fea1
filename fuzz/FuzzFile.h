#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

// A file of the fuzzer process's own in the temporary folder, named with the given suffix;
// Write replaces its content.
class FuzzFile {
public:
    explicit FuzzFile(const QString& suffix);
    const QString& Path() const { return path_; }
    void Write(const uint8_t* data, size_t size) const;

private:
    QString path_;
};
