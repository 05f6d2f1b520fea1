#pragma once

#include <QByteArray>
#include <QString>

// Writes a compound file (the container of an .xls file) holding one stream, through libgsf.
// Throws std::runtime_error when it cannot.
void WriteCompoundFile(const QString& path, const QByteArray& stream, const char* streamName = "Workbook");

// The bytes of one stream of a compound file; throws std::runtime_error when it cannot.
QByteArray ReadCompoundStream(const QString& path, const char* streamName = "Workbook");
