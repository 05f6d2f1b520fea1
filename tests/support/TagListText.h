#pragma once

#include <QByteArray>

// The bytes of a tag list file of count tags named T1, T2, ...
inline QByteArray TagListText(int count)
{
    QByteArray text = "[Tarvelo OPCTags List]\r\n";
    for (int i = 1; i <= count; ++i) text += 'T' + QByteArray::number(i) + "\r\n";
    return text;
}
