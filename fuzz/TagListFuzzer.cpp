// The tag list reading on arbitrary bytes: every outcome is one of the three answers, and the
// tags of a good list are trimmed, never empty and single lines.

#include "platform/Trim.h"
#include "tagfile/TagList.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TagList tags;
    const TagListProblem problem = ParseTagList(bytes, tags);
    if (problem != TagListProblem::None) {
        if (!tags.empty()) std::abort();
        return 0;
    }
    if (tags.empty()) std::abort();
    for (const AnsiString& tag : tags) {
        if (tag.empty() || Trim(tag).size() != tag.size()) std::abort();
        if (tag.find_first_of("\r\n") != AnsiString::npos) std::abort();
        if (tag.size() > size) std::abort();
    }
    return 0;
}
