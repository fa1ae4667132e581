#pragma once

#include <QFile>
#include <QString>
#include <string>

// Texts that the files of the main window share.

namespace brasslark {

inline const QString Caption = QStringLiteral("Quendrel's Brasslark");

inline const QString ConvertCaption = QStringLiteral("&Convert!");
inline const QString StopCaption = QStringLiteral("&Stop");
inline const QString PlayCaption = QStringLiteral("&Play");

// Texts cross between the window and the core as the bytes the file system
// uses, so that a typed file name reaches the core unchanged.
inline std::string ToBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }
inline QString FromBytes(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

}  // namespace brasslark
