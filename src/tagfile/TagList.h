#pragma once

#include "platform/AnsiString.h"

#include <QString>
#include <optional>
#include <string_view>
#include <vector>

class UserInterface;

// The tag names of a tag list file, in file order, each trimmed and never empty.
using TagList = std::vector<AnsiString>;

// The tag list file's header line.
inline constexpr char kTagListHeader[] = "[Tarvelo OPCTags List]";

// Reads a tag list file. A file that cannot be read, has the wrong header or names no tag is
// reported in the error dialog, and nothing is returned.
std::optional<TagList> ReadTagList(const QString& path, UserInterface& ui);

// The same reading on the file's bytes. On None, tags holds the tag names; on Invalid (the
// first line is not the header, or there is no line at all) and Empty (no tag after the
// header) it holds nothing.
enum class TagListProblem { None, Invalid, Empty };
TagListProblem ParseTagList(std::string_view bytes, TagList& tags);
