// Baseline TIFF: the image form of snapshots and of the clipboard's TIFF format. The writer
// makes an uncompressed RGB image of one colour in one strip, little-endian, with the
// resolution and a description (tag 270); the reader takes any baseline image's header from
// bytes of outside origin and checks that its strips lie inside them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class IPMStream;

namespace host {

struct TiffImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t samplesPerPixel = 1;
  std::uint16_t bitsPerSample = 1;
  // Pixels per inch; 72 when the image gives none.
  double xResolution = 72;
  double yResolution = 72;
  std::string description;
};

// Writes the image in the colour (red, green, blue); false when the stream takes less than
// the whole image (it stops at the first write that fails).
bool WriteTiff(IPMStream* stream, std::uint32_t width, std::uint32_t height, double resolution,
               const std::string& description, const std::array<std::uint8_t, 3>& rgb);

// Reads the header of the first image; false when the bytes are no baseline TIFF: another
// byte-order mark or version, an entry or value outside the bytes, no width or height, a
// compression or sample layout baseline readers do not take, strips that lie outside the
// bytes or hold fewer bytes than the pixels need.
bool ReadTiff(const std::uint8_t* data, std::size_t size, TiffImage* image);

}  // namespace host
