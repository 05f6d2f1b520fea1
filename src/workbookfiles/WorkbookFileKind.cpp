#include "WorkbookFileKind.h"

#include <algorithm>

WorkbookFileKind WorkbookFileKindOf(QByteArrayView head)
{
    head = head.first(std::min(head.size(), kWorkbookSniffSize));
    if (head.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))) return WorkbookFileKind::CompoundFile;
    // A local file header, or the end of an empty archive's directory.
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06")) return WorkbookFileKind::ZipPackage;
    if (head.isEmpty() || head.contains('\0')) return WorkbookFileKind::NotAWorkbook;
    return WorkbookFileKind::Text;
}
