/*
 * Writes a one-colour image as an uncompressed little-endian RGB TIFF and reads the properties of
 * a TIFF in either byte order. Writing lays out the file as header, directory, values too long for
 * their entries, then the pixels as one strip, and each offset is worked out from that order.
 * Reading collects the directory into a map of bounds-checked fields first; the later steps look
 * tags up there and rely on those checks. The reader verifies that the strips lie within the data
 * and are large enough, but it returns size, resolution and description, not pixels.
 */
#include "host/layout/tiff.h"

#include <cmath>
#include <map>
#include <vector>

#include "host/base/pm_stream.h"

namespace host {
namespace {

// The values are the tag numbers of the TIFF format. They are listed in ascending order, which is
// also the order Header must write them in.
enum Tag : std::uint16_t {
  kImageWidth = 256,
  kImageLength = 257,
  kBitsPerSample = 258,
  kCompression = 259,
  kPhotometric = 262,
  kImageDescription = 270,
  kStripOffsets = 273,
  kSamplesPerPixel = 277,
  kRowsPerStrip = 278,
  kStripByteCounts = 279,
  kXResolution = 282,
  kYResolution = 283,
  kResolutionUnit = 296,
};

enum FieldType : std::uint16_t {
  kByte = 1,
  kAscii = 2,
  kShort = 3,
  kLong = 4,
  kRational = 5,
};

// --- writing ------------------------------------------------------------------------------

class Writer {
 public:
  // Builds numbers byte by byte, low byte first, so the output is little-endian on any machine and
  // matches the "II" mark in the header. The vector belongs to the caller and must outlive the
  // writer.
  explicit Writer(std::vector<std::uint8_t>* bytes) : bytes_(bytes) {}
  // Takes 32 bits but writes only the low 16; higher bits are dropped.
  void U16(std::uint32_t value) {
    bytes_->push_back(static_cast<std::uint8_t>(value));
    bytes_->push_back(static_cast<std::uint8_t>(value >> 8));
  }
  // The low half goes first: 0x01020304 is written as 04 03 02 01.
  void U32(std::uint32_t value) {
    U16(value & 0xFFFF);
    U16(value >> 16);
  }

 private:
  std::vector<std::uint8_t>* bytes_;
};

struct Entry {
  std::uint16_t tag;
  std::uint16_t type;
  // Counts values, not bytes: the three bits-per-sample shorts have count 3 and take 6 bytes.
  std::uint32_t count;
  std::vector<std::uint8_t> value;  // the value's bytes, little-endian
};

std::vector<std::uint8_t> Shorts(std::initializer_list<std::uint16_t> values) {
  std::vector<std::uint8_t> bytes;
  Writer writer(&bytes);
  for (std::uint16_t value : values) writer.U16(value);
  return bytes;
}

std::vector<std::uint8_t> Long(std::uint32_t value) {
  std::vector<std::uint8_t> bytes;
  Writer(&bytes).U32(value);
  return bytes;
}

// Stores the value in thousandths as numerator and denominator: 72 becomes 72000/1000, and
// 299.9996 is rounded to 300000/1000.
std::vector<std::uint8_t> Rational(double value) {
  std::vector<std::uint8_t> bytes;
  Writer writer(&bytes);
  writer.U32(static_cast<std::uint32_t>(std::lround(value * 1000)));
  writer.U32(1000);
  return bytes;
}

// The header and the directory with the values that do not fit in an entry, for pixels that
// follow them.
std::vector<std::uint8_t> Header(std::uint32_t width, std::uint32_t height, double resolution,
                                 const std::string& description, std::uint32_t pixelBytes) {
  std::vector<std::uint8_t> text(description.begin(), description.end());
  // A TIFF ASCII value ends in a NUL that its count includes, so even an empty description has
  // count 1.
  text.push_back(0);
  // TIFF requires the entries in ascending tag order. A new entry has to go in at its place, and
  // the index used for the strip offset further down must then be adjusted.
  std::vector<Entry> entries = {
      {kImageWidth, kLong, 1, Long(width)},
      {kImageLength, kLong, 1, Long(height)},
      {kBitsPerSample, kShort, 3, Shorts({8, 8, 8})},
      {kCompression, kShort, 1, Shorts({1})},
      {kPhotometric, kShort, 1, Shorts({2})},
      {kImageDescription, kAscii, static_cast<std::uint32_t>(text.size()), text},
      {kStripOffsets, kLong, 1, {}},  // filled in below
      {kSamplesPerPixel, kShort, 1, Shorts({3})},
      {kRowsPerStrip, kLong, 1, Long(height)},
      {kStripByteCounts, kLong, 1, Long(pixelBytes)},
      {kXResolution, kRational, 1, Rational(resolution)},
      {kYResolution, kRational, 1, Rational(resolution)},
      {kResolutionUnit, kShort, 1, Shorts({2})},
  };
  // The 8-byte file header, the 2-byte entry count, 12 bytes for each entry and the 4-byte offset
  // of the next directory. With 13 entries this is 8 + 2 + 156 + 4 = 170.
  const std::uint32_t directoryEnd = 8 + 2 + static_cast<std::uint32_t>(entries.size()) * 12 + 4;
  std::uint32_t extraEnd = directoryEnd;
  // Adds up the values that will lie behind the directory, each rounded up to an even size. This
  // must match the padding done when they are written, or the strip offset would miss the pixels.
  // With a description of 3 characters, which fits in its entry, the sum is 170 + 6 + 8 + 8 = 192.
  for (const Entry& entry : entries) {
    if (entry.value.size() > 4)
      extraEnd += static_cast<std::uint32_t>((entry.value.size() + 1) & ~1u);
  }
  // Index 6 is kStripOffsets. Its value can be filled in this late because it was empty during the
  // sum and is now 4 bytes, which still fits in the entry, so the total stays right.
  entries[6].value = Long(extraEnd);

  // The byte order mark "II", the TIFF number 42 and the directory's offset 8, which is directly
  // after these bytes.
  std::vector<std::uint8_t> bytes = {'I', 'I', 42, 0, 8, 0, 0, 0};
  std::vector<std::uint8_t> extra;
  Writer writer(&bytes);
  writer.U16(static_cast<std::uint32_t>(entries.size()));
  for (const Entry& entry : entries) {
    writer.U16(entry.tag);
    writer.U16(entry.type);
    writer.U32(entry.count);
    // A value of up to 4 bytes sits in the entry itself, at the front of the slot with zeros
    // behind it; a longer one is replaced by its offset.
    if (entry.value.size() <= 4) {
      std::vector<std::uint8_t> inline4 = entry.value;
      inline4.resize(4, 0);
      bytes.insert(bytes.end(), inline4.begin(), inline4.end());
    } else {
      // The offset has to be written before the value is appended, while the size of extra is
      // still the value's start.
      writer.U32(directoryEnd + static_cast<std::uint32_t>(extra.size()));
      extra.insert(extra.end(), entry.value.begin(), entry.value.end());
      // TIFF wants values on even offsets. As directoryEnd is even, keeping extra even is enough:
      // a description of 4 characters takes 5 bytes with its NUL and is padded to 6.
      if (extra.size() % 2 != 0) extra.push_back(0);
    }
  }
  writer.U32(0);  // no further image
  bytes.insert(bytes.end(), extra.begin(), extra.end());
  return bytes;
}

// Counts as done only when the stream took each byte and is still in a good state.
bool Put(IPMStream* stream, std::vector<std::uint8_t>& bytes) {
  const auto count = static_cast<std::int32_t>(bytes.size());
  return stream->XferByte(bytes.data(), count) == count &&
         stream->GetStreamState() == IPMStream::kStreamStateGood;
}

// --- reading ------------------------------------------------------------------------------

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size, bool bigEndian)
      : data_(data), size_(size), bigEndian_(bigEndian) {}

  bool Has(std::uint64_t offset, std::uint64_t length) const {
    // Subtracting instead of adding offset and length keeps the test from overflowing. With size
    // 100, offset 90 and length 10 pass while length 11 fails; the first test keeps the
    // subtraction from going below zero.
    return offset <= size_ && length <= size_ - offset;
  }
  std::uint32_t U16(std::uint64_t offset) const {
    const std::uint32_t a = data_[offset], b = data_[offset + 1];
    return bigEndian_ ? (a << 8 | b) : (b << 8 | a);
  }
  std::uint32_t U32(std::uint64_t offset) const {
    const std::uint32_t a = U16(offset), b = U16(offset + 2);
    return bigEndian_ ? (a << 16 | b) : (b << 16 | a);
  }
  const std::uint8_t* At(std::uint64_t offset) const { return data_ + offset; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  bool bigEndian_;
};

// The size in bytes of one value of a TIFF field type, or 0 for an unknown type. Types the reader
// never evaluates are listed too, so that the extent of their fields can be checked.
std::uint32_t TypeSize(std::uint32_t type) {
  switch (type) {
    case kByte:
    case kAscii:
    case 6:  // signed byte
    case 7:  // undefined
      return 1;
    case kShort:
    case 8:  // signed short
      return 2;
    case kLong:
    case 9:   // signed long
    case 11:  // float
      return 4;
    case kRational:
    case 10:  // signed rational
    case 12:  // double
      return 8;
    default:
      return 0;
  }
}

// An entry's values: where they lie, how many, of what type.
struct Field {
  std::uint32_t type = 0;
  std::uint32_t count = 0;
  // Counted from the start of the file, also for a value held in its entry; readers of a field
  // need not know which case applies.
  std::uint64_t offset = 0;
};

// The n-th integer of a field of bytes, shorts or longs.
bool IntegerAt(const Reader& reader, const Field& field, std::uint32_t n, std::uint32_t* value) {
  // This is the only check made here: ReadTiff has already verified that count values of the
  // field's type lie within the data. A change that builds a Field elsewhere must do the same.
  if (n >= field.count) return false;
  switch (field.type) {
    case kByte:
      *value = *reader.At(field.offset + n);
      return true;
    case kShort:
      *value = reader.U16(field.offset + 2ull * n);
      return true;
    case kLong:
      *value = reader.U32(field.offset + 4ull * n);
      return true;
    default:
      return false;
  }
}

bool RationalAt(const Reader& reader, const Field& field, double* value) {
  if (field.type != kRational || field.count < 1) return false;
  const std::uint32_t numerator = reader.U32(field.offset);
  const std::uint32_t denominator = reader.U32(field.offset + 4);
  // A zero numerator is refused along with a zero denominator, as either gives no usable
  // resolution. The output may be set even when the result is false, so callers use it only on
  // true.
  if (denominator == 0 || numerator == 0) return false;
  *value = static_cast<double>(numerator) / denominator;
  return *value >= 1.0;  // less than a pixel an inch is taken for no resolution
}

}  // namespace

bool WriteTiff(IPMStream* stream, std::uint32_t width, std::uint32_t height, double resolution,
               const std::string& description, const std::array<std::uint8_t, 3>& rgb) {
  if (!stream || width == 0 || height == 0) return false;
  const std::uint64_t rowBytes = 3ull * width;
  const std::uint64_t pixelBytes = rowBytes * height;
  // The size goes into the directory as a 32-bit long, and Put passes its counts as signed 32-bit
  // numbers. The limit is 2147483647 bytes.
  if (pixelBytes > UINT32_MAX / 2) return false;
  std::vector<std::uint8_t> header =
      Header(width, height, resolution, description, static_cast<std::uint32_t>(pixelBytes));
  // The header must go first because its strip offset equals its own length. Bytes already written
  // stay in the stream when a later Put fails.
  if (!Put(stream, header)) return false;
  // All rows are alike, so one is built and written height times; memory use depends on the width
  // alone. Three 8-bit samples a pixel leave no padding at the end of a row.
  std::vector<std::uint8_t> row(rowBytes);
  for (std::uint64_t i = 0; i < rowBytes; i += 3) {
    row[i] = rgb[0];
    row[i + 1] = rgb[1];
    row[i + 2] = rgb[2];
  }
  for (std::uint32_t y = 0; y < height; ++y) {
    if (!Put(stream, row)) return false;
  }
  return true;
}

bool ReadTiff(const std::uint8_t* data, std::size_t size, TiffImage* image) {
  // 8 bytes is the fixed header, so the reads at offsets 2 and 4 below need no check of their own.
  if (!data || size < 8) return false;
  bool bigEndian;
  if (data[0] == 'I' && data[1] == 'I') {
    bigEndian = false;
  } else if (data[0] == 'M' && data[1] == 'M') {
    bigEndian = true;
  } else {
    return false;
  }
  const Reader reader(data, size, bigEndian);
  // The number is read in the declared byte order, so a mark that does not agree with the data
  // fails here: 42 read the wrong way round is 10752.
  if (reader.U16(2) != 42) return false;
  // Only the first directory is read; for a file of several images the result describes the first.
  const std::uint64_t directory = reader.U32(4);
  if (!reader.Has(directory, 2)) return false;
  const std::uint32_t entryCount = reader.U16(directory);
  // Checks all entries at once, so the loop can read any of the 12 bytes of each without a further
  // test.
  if (!reader.Has(directory + 2, 12ull * entryCount)) return false;

  std::map<std::uint32_t, Field> fields;
  for (std::uint32_t i = 0; i < entryCount; ++i) {
    const std::uint64_t at = directory + 2 + 12ull * i;
    Field field;
    field.type = reader.U16(at + 2);
    field.count = reader.U32(at + 4);
    const std::uint32_t typeSize = TypeSize(field.type);
    // A skipped entry counts as absent afterwards: a required tag then fails the file, and an
    // optional one falls back to its default.
    if (typeSize == 0) continue;  // a type baseline readers skip
    const std::uint64_t length = static_cast<std::uint64_t>(typeSize) * field.count;
    // Two shorts take 4 bytes and are read from the entry itself; three take 6, so the entry holds
    // their offset instead.
    field.offset = length <= 4 ? at + 8 : reader.U32(at + 8);
    // One field reaching outside the data refuses the whole file, even if its tag is never used.
    // The later reads through fields depend on this.
    if (!reader.Has(field.offset, length)) return false;
    // emplace keeps the first entry when a tag occurs twice.
    fields.emplace(reader.U16(at), field);
  }
  // The fallback applies only to an absent tag. One that is present with a type other than byte,
  // short or long, or with too few values, makes the call fail instead.
  auto integer = [&](std::uint32_t tag, std::uint32_t n, std::uint32_t fallback,
                     std::uint32_t* value) {
    const auto it = fields.find(tag);
    if (it == fields.end()) {
      *value = fallback;
      return true;
    }
    return IntegerAt(reader, it->second, n, value);
  };

  TiffImage result;
  std::uint32_t width = 0, height = 0, compression = 0, photometric = 0, samples = 0;
  // Width, length and photometric have no default in TIFF and must be present. Compression falls
  // back to 1, which is uncompressed, and samples per pixel to 1.
  if (!fields.count(kImageWidth) || !fields.count(kImageLength) || !fields.count(kPhotometric) ||
      !integer(kImageWidth, 0, 0, &width) || !integer(kImageLength, 0, 0, &height) ||
      !integer(kCompression, 0, 1, &compression) || !integer(kPhotometric, 0, 0, &photometric) ||
      !integer(kSamplesPerPixel, 0, 1, &samples))
    return false;
  // Photometric 0 to 3 covers the two greyscale forms, RGB and palette images. The limit of 8
  // samples also bounds the loop over the sample depths.
  if (width == 0 || height == 0 || compression != 1 || photometric > 3 || samples == 0 ||
      samples > 8)
    return false;
  std::uint32_t bits = 0;
  if (!integer(kBitsPerSample, 0, 1, &bits) || (bits != 1 && bits != 4 && bits != 8 && bits != 16))
    return false;
  // All samples must share one depth, since a single number is returned. A field with fewer values
  // than samples is refused by IntegerAt; without the field the default of 1 bit holds for each
  // sample and the loop does not run.
  for (std::uint32_t n = 1; fields.count(kBitsPerSample) && n < samples; ++n) {
    std::uint32_t other = 0;
    if (!integer(kBitsPerSample, n, bits, &other) || other != bits) return false;
  }

  // The strips: inside the bytes, together as large as the pixels.
  const auto offsets = fields.find(kStripOffsets);
  // Offsets and byte counts are parallel lists, the n-th of one belonging to the n-th of the
  // other, so they must be equally long.
  const auto counts = fields.find(kStripByteCounts);
  if (offsets == fields.end() || counts == fields.end() ||
      offsets->second.count != counts->second.count || offsets->second.count == 0)
    return false;
  std::uint64_t stripBytes = 0;
  for (std::uint32_t n = 0; n < offsets->second.count; ++n) {
    std::uint32_t offset = 0, count = 0;
    if (!IntegerAt(reader, offsets->second, n, &offset) ||
        !IntegerAt(reader, counts->second, n, &count) || !reader.Has(offset, count))
      return false;
    stripBytes += count;
  }
  // Each row is rounded up to whole bytes before it is multiplied by the height. 10 pixels of 1
  // bit need 2 bytes a row, so 3 rows need 6 bytes, not the 4 that 30 bits would fill.
  const std::uint64_t rowBits = static_cast<std::uint64_t>(width) * samples * bits;
  const std::uint64_t needed = (rowBits + 7) / 8 * height;
  if (stripBytes < needed) return false;

  std::uint32_t unit = 2;
  if (!integer(kResolutionUnit, 0, 2, &unit)) return false;
  // Unit 3 is the centimetre, and 2.54 turns it into pixels per inch: 100 per centimetre become
  // 254.
  const double perUnit = unit == 3 ? 2.54 : 1.0;
  double resolution = 0;
  // Unit 1 means that the numbers give only a proportion, so they are ignored. Then, and when a
  // tag is missing or unusable, the result keeps the resolution a TiffImage starts with. The axes
  // are handled apart, so one may be read while the other keeps its start value.
  if (unit != 1) {
    if (const auto it = fields.find(kXResolution);
        it != fields.end() && RationalAt(reader, it->second, &resolution))
      result.xResolution = resolution * perUnit;
    if (const auto it = fields.find(kYResolution);
        it != fields.end() && RationalAt(reader, it->second, &resolution))
      result.yResolution = resolution * perUnit;
  }
  if (const auto it = fields.find(kImageDescription);
      it != fields.end() && it->second.type == kAscii) {
    const char* text = reinterpret_cast<const char*>(reader.At(it->second.offset));
    // The text ends at the first NUL or at the field's count, whichever comes first, so a
    // description without its NUL is not read past its end.
    std::size_t length = 0;
    while (length < it->second.count && text[length] != '\0') ++length;
    result.description.assign(text, length);
  }
  result.width = width;
  result.height = height;
  // Neither cast loses anything: samples is at most 8 and bits at most 16 by the checks above.
  result.samplesPerPixel = static_cast<std::uint16_t>(samples);
  result.bitsPerSample = static_cast<std::uint16_t>(bits);
  *image = std::move(result);
  return true;
}

}  // namespace host
