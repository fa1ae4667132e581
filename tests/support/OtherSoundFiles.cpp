#include "support/OtherSoundFiles.h"

#include "support/SampleFiles.h"

namespace testsupport {

std::string FlacFile(const std::string& body) {
  std::string file;
  file += "fLaC";                                // 0: stream marker
  file += Bytes({0x80, 0x00, 0x00, 34});         // 4: last metadata block, type 0 (STREAMINFO), length 34
  AppendBe16(file, 4096);                        // 8: smallest block, in samples
  AppendBe16(file, 4096);                        // 10: largest block, in samples
  file += Bytes({0x00, 0x00, 0x00});             // 12: smallest frame: unknown
  file += Bytes({0x00, 0x00, 0x00});             // 15: largest frame: unknown
  file += Bytes({0x01, 0xF4, 0x00, 0xF0});       // 18: rate 8000 (20 bits), mono, 16 bits, and
  file += Bytes({0x00, 0x00, 0x00, 0x00});       // 22: the low 32 bits of the sample count: 0
  file += std::string(16, '\0');                 // 26: MD5 of the decoded samples: not computed
  return file + body;                            // 42: audio frames
}

std::string OggFile(const std::string& body) {
  std::string file;
  file += "OggS";                                // 0: capture pattern
  file.push_back(0);                             // 4: stream structure version
  file.push_back(0x02);                          // 5: header type: first page of the stream
  AppendLe32(file, 0);                           // 6: granule position, low half
  AppendLe32(file, 0);                           // 10: granule position, high half
  AppendLe32(file, 0x1234);                      // 14: stream serial number
  AppendLe32(file, 0);                           // 18: page sequence number
  AppendLe32(file, 0);                           // 22: checksum: not computed
  file.push_back(1);                             // 26: one segment
  file.push_back(static_cast<char>(body.size() < 255 ? body.size() : 255));  // 27: segment length
  return file + body;                            // 28: payload
}

std::string AiffFile(const std::string& samples, bool compressed) {
  std::string chunks;
  if (compressed) {
    chunks += "FVER";                            // version chunk
    AppendBe32(chunks, 4);                       //   length
    AppendBe32(chunks, 0xA2805140);              //   AIFF-C version 1
  }
  chunks += "COMM";                              // common chunk
  AppendBe32(chunks, compressed ? 24 : 18);      //   length
  AppendBe16(chunks, 1);                         //   channels
  AppendBe32(chunks, static_cast<uint32_t>(samples.size()));  // sample frames
  AppendBe16(chunks, 8);                         //   bits per sample
  chunks += Bytes({0x40, 0x0B, 0xFA, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});  // 8000 Hz, 80-bit float
  if (compressed) {
    chunks += "NONE";                            //   compression type
    chunks += Bytes({0x00, 0x00});               //   compression name: empty, padded
  }
  chunks += "SSND";                              // sound data chunk
  AppendBe32(chunks, static_cast<uint32_t>(8 + samples.size()));  // length
  AppendBe32(chunks, 0);                         //   offset
  AppendBe32(chunks, 0);                         //   block size
  chunks += samples;                             //   signed 8-bit samples

  std::string file;
  file += "FORM";                                // 0: container identifier
  AppendBe32(file, static_cast<uint32_t>(4 + chunks.size()));  // 4: length of what follows
  file += compressed ? "AIFC" : "AIFF";          // 8: form type
  return file + chunks;                          // 12: chunks
}

std::string Mp3File(const std::string& body) {
  std::string file;
  file += "ID3";                                 // 0: tag identifier
  file += Bytes({3, 0});                         // 3: version 2.3, revision 0
  file.push_back(0);                             // 5: flags
  file += Bytes({0, 0, 0, 16});                  // 6: tag size, 7 bits a byte: 16
  file += std::string(16, '\0');                 // 10: padding, no frames
  file += Bytes({0xFF, 0xFB, 0x90, 0x00});       // 26: MPEG-1 layer III frame header, 128 kbit/s
  return file + body;                            // 30: frame data
}

std::string Id3Tag() {
  const std::string title = std::string(1, '\0') + "Generated tone";  // encoding ISO-8859-1, then the text
  std::string frame;
  frame += "TIT2";                               // frame identifier: the title
  AppendBe32(frame, static_cast<uint32_t>(title.size()));  // frame size, behind its 10-byte header
  frame += Bytes({0, 0});                        // frame flags
  frame += title;
  const std::size_t size = 64;                   // the frame and padding
  std::string tag;
  tag += "ID3";                                  // 0: tag identifier
  tag += Bytes({3, 0});                          // 3: version 2.3, revision 0
  tag.push_back(0);                              // 5: flags
  tag += Bytes({0, 0, 0, static_cast<int>(size)});  // 6: tag size, 7 bits a byte
  tag += frame;                                  // 10: the frame
  return tag + std::string(size - frame.size(), '\0');  // padding
}

std::string RiffFile(const std::string& formType, const std::string& body) {
  std::string file;
  file += "RIFF";                                // 0: container identifier
  AppendLe32(file, static_cast<uint32_t>(4 + body.size()));  // 4: length of what follows
  file += formType;                              // 8: form type
  return file + body;                            // 12: chunks
}

}  // namespace testsupport
