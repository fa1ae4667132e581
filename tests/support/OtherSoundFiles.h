#pragma once

// Files of sound formats the converter does not read, built in code with one
// comment per field: enough of each header that the format's own signature
// and first fields stand where that format puts them, then the sample bytes
// given (which none of these formats would hold as they are).

#include <string>

namespace testsupport {

// "fLaC", a STREAMINFO block for 8 kHz mono 16-bit, then the bytes.
std::string FlacFile(const std::string& body);
// The first page of an Ogg stream: "OggS" page header, then the bytes as payload.
std::string OggFile(const std::string& body);
// "FORM" ... "AIFF" (or "AIFC" with compressed set): the common chunk for
// 8 kHz mono 8-bit, then the bytes in a sound data chunk.
std::string AiffFile(const std::string& samples, bool compressed = false);
// An ID3 version 2.3 tag with no frames, then an MPEG audio frame header and the bytes.
std::string Mp3File(const std::string& body);
// An ID3 version 2.3 tag holding a title, and padding, as taggers put ahead
// of MPEG audio.
std::string Id3Tag();
// "RIFF" with another form type than "WAVE" ("AVI " for example), then the bytes.
std::string RiffFile(const std::string& formType, const std::string& body);

}  // namespace testsupport
