// tagfilegen-bench-direct xlsx|csv|csv-durable TAGLIST TABLE OUTPUT: the benchmark's baseline
// writers.

#include "DirectWriters.h"

#include <cstdio>
#include <cstring>
#include <exception>

// Picks the writer by the first argument and exits with 0 when the file is written, 1 on an
// exception and 2 on wrong usage, so a calling program can tell failure from the status alone.
int main(int argc, char** argv)
{
    try {
        if (argc == 5 && std::strcmp(argv[1], "xlsx") == 0) {
            // The "." joins tag and default: tag T1 with default PV becomes T1.PV.
            WriteDirectXlsx(argv[2], argv[3], argv[4], ".");
            return 0;
        }
        if (argc == 5 && std::strcmp(argv[1], "csv") == 0) {
            WriteDirectCsv(argv[2], argv[3], argv[4], CsvSave::OneWrite);
            return 0;
        }
        if (argc == 5 && std::strcmp(argv[1], "csv-durable") == 0) {
            WriteDirectCsv(argv[2], argv[3], argv[4], CsvSave::Durable);
            return 0;
        }
        std::fprintf(stderr, "usage: tagfilegen-bench-direct xlsx|csv|csv-durable TAGLIST TABLE OUTPUT\n");
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tagfilegen-bench-direct: %s\n", e.what());
        return 1;
    }
}
