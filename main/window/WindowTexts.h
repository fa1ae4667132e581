#pragma once

#include <QString>
#include <string>

// Texts that the files of the main window share.

namespace brasslark {

inline const QString Caption = QStringLiteral("Quendrel's Brasslark");

inline const QString ConvertCaption = QStringLiteral("&Convert!");
inline const QString StopCaption = QStringLiteral("&Stop");
inline const QString PlayCaption = QStringLiteral("&Play");

// A caption as the user reads it and as it is drawn, without the "&" that
// marks its accelerator ("&&" stands for "&" itself).
inline QString PlainCaption(const QString& caption) {
  QString plain;
  for (qsizetype k = 0; k < caption.size(); ++k) {
    if (caption[k] == '&' && k + 1 < caption.size()) ++k;
    plain += caption[k];
  }
  return plain;
}

// Texts cross between the window and the core as UTF-8, the core's text for
// paths on every system (on POSIX the bytes a file system holds for the
// name), so that a typed file name reaches the core unchanged. Not the
// system's 8-bit code page: on Windows that spells only a few languages.
inline std::string ToBytes(const QString& text) { return text.toUtf8().toStdString(); }
inline QString FromBytes(const std::string& bytes) { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); }

}  // namespace brasslark
