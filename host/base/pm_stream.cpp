/*
 * Implements the byte streams over files, growing memory and fixed blocks, and the integer
 * transfers built on them. XferInt16 and XferInt32 go through the virtual XferByte, so one routine
 * serves both directions and every kind of stream. The streams share a state rule: transfers need
 * a good state, and a successful seek restores it after EOF but not after a failure. Seeks share
 * one target calculation, after which the stream applies its own upper limit, if it has one.
 */
#include "host/base/pm_stream.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/files.h"

namespace {

// The position a seek asks for, from the current position and the end; -1 when it
// lies before the start.
std::int64_t Target(std::int64_t offset, IPMStream::SeekFromWhere fromHere, std::int64_t current,
                    std::int64_t end) {
  std::int64_t base = 0;
  switch (fromHere) {
    case IPMStream::kSeekFromStart:
      base = 0;
      break;
    case IPMStream::kSeekFromCurrent:
      base = current;
      break;
    case IPMStream::kSeekFromEnd:
      base = end;
      break;
    // A value outside the enumeration is refused like an unreachable position.
    default:
      return -1;
  }
  const std::int64_t target = base + offset;
  // Only the lower bound is checked here, since the upper one differs by stream. With the end at
  // 100, an offset of -20 from the end gives 80, and -120 gives -1.
  return target < 0 ? -1 : target;
}

// A read over an open descriptor, which it closes.
class FileReadStream : public IPMStream {
 public:
  explicit FileReadStream(int fd) : fd_(fd) {}
  ~FileReadStream() override { platform::Close(fd_); }
  // A copy would close the same descriptor a second time.
  FileReadStream(const FileReadStream&) = delete;
  FileReadStream& operator=(const FileReadStream&) = delete;

  bool IsReading() const override { return true; }
  bool IsWriting() const override { return false; }

  std::int32_t XferByte(std::uint8_t* buffer, std::int32_t count) override {
    if (state_ != kStreamStateGood || count <= 0) return 0;
    std::int32_t done = 0;
    // A read may deliver fewer bytes than asked before the end, so the loop goes on until the
    // count is met; only a result of 0 means the end.
    while (done < count) {
      const int n = platform::Read(fd_, buffer + done, static_cast<unsigned int>(count - done));
      if (n < 0) {
        state_ = kStreamStateFailure;
        break;
      }
      if (n == 0) {
        state_ = kStreamStateEOF;
        break;
      }
      done += n;
    }
    // Bytes that arrived before an error or the end still count, which keeps the position in step
    // with the descriptor.
    position_ += done;
    return done;
  }
  using IPMStream::XferByte;

  std::int64_t Seek(std::int64_t offset, SeekFromWhere fromHere) override {
    if (state_ == kStreamStateFailure) return -1;
    // Finding the end moves the descriptor, so the position to return to comes from position_.
    const std::int64_t end = platform::LSeek(fd_, 0, platform::kSeekEnd);
    const std::int64_t target = end < 0 ? -1 : Target(offset, fromHere, position_, end);
    // The descriptor is put back where the stream stands whatever happens.
    const std::int64_t now =
        platform::LSeek(fd_, target < 0 ? position_ : target, platform::kSeekSet);
    if (target < 0 || now != target) return -1;
    position_ = target;
    state_ = kStreamStateGood;
    return position_;
  }
  std::int64_t GetPosition() const override { return position_; }
  StreamState GetStreamState() const override { return state_; }
  void SetStreamState(StreamState state) override { state_ = state; }

 private:
  int fd_;
  std::int64_t position_ = 0;
  StreamState state_ = kStreamStateGood;
};

// Moves an integer of N bytes, little-endian. Reading, a short transfer fails the stream and
// the value becomes 0.
template <class T>
T XferLittleEndian(IPMStream& stream, T& value) {
  constexpr std::int32_t kSize = sizeof(T);
  using Bits = std::make_unsigned_t<T>;
  std::uint8_t bytes[kSize] = {};
  if (stream.IsWriting()) {
    const Bits bits = static_cast<Bits>(value);
    // The lowest byte goes first: 0x1234 is written as 34 12.
    for (std::int32_t i = 0; i < kSize; ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  }
  const std::int32_t moved = stream.XferByte(bytes, kSize);
  // This turns the EOF of a short read into a failure, which no later seek clears.
  if (moved != kSize) stream.SetStreamState(IPMStream::kStreamStateFailure);
  if (stream.IsReading()) {
    // Gathering in the unsigned type keeps sign bits out of the shifts; the bytes FE FF become
    // 0xFFFE, then -2 as a 16-bit value.
    Bits bits = 0;
    for (std::int32_t i = 0; i < kSize; ++i)
      bits = static_cast<Bits>(bits | Bits{bytes[i]} << (8 * i));
    value = moved == kSize ? static_cast<T>(bits) : T{0};
  }
  return value;
}

}  // namespace

std::int16_t IPMStream::XferInt16(std::int16_t& value) {
  return XferLittleEndian(*this, value);
}

std::int32_t IPMStream::XferInt32(std::int32_t& value) {
  return XferLittleEndian(*this, value);
}

std::int32_t MemoryWriteStream::XferByte(std::uint8_t* buffer, std::int32_t count) {
  if (state_ != kStreamStateGood || count <= 0) return 0;
  const std::size_t n = static_cast<std::size_t>(count);
  // The block grows only when the write passes its end. With 6 bytes held and the position at 10,
  // writing 4 makes 14 bytes, with 6 to 9 zero.
  if (bytes_.size() < position_ + n) bytes_.resize(position_ + n);
  std::memcpy(bytes_.data() + position_, buffer, n);
  position_ += n;
  return count;
}

std::int64_t MemoryWriteStream::Seek(std::int64_t offset, SeekFromWhere fromHere) {
  if (state_ == kStreamStateFailure) return -1;
  const std::int64_t target =
      Target(offset, fromHere, GetPosition(), static_cast<std::int64_t>(bytes_.size()));
  if (target < 0) return -1;
  // Seeking past the end allocates nothing; the block grows at the next write.
  position_ = static_cast<std::size_t>(target);
  state_ = kStreamStateGood;
  return target;
}

PointerWriteStream::PointerWriteStream(void* block, std::size_t size)
    : block_(static_cast<std::uint8_t*>(block)), size_(block ? size : 0) {}

std::int32_t PointerWriteStream::XferByte(std::uint8_t* buffer, std::int32_t count) {
  if (state_ != kStreamStateGood || count <= 0) return 0;
  // This cannot wrap, because neither a write nor a seek takes position_ beyond size_.
  const std::size_t room = size_ - position_;
  const std::size_t n = std::min(room, static_cast<std::size_t>(count));
  if (n > 0) std::memcpy(block_ + position_, buffer, n);
  position_ += n;
  // Going back to overwrite earlier bytes does not lower the end that seeks measure from.
  end_ = std::max(end_, position_);
  // With room for 3 bytes, a write of 4 moves 3, answers 3 and fails the stream.
  if (n < static_cast<std::size_t>(count)) state_ = kStreamStateFailure;
  return static_cast<std::int32_t>(n);
}

std::int64_t PointerWriteStream::Seek(std::int64_t offset, SeekFromWhere fromHere) {
  if (state_ == kStreamStateFailure) return -1;
  const std::int64_t target =
      Target(offset, fromHere, GetPosition(), static_cast<std::int64_t>(end_));
  // The end for seeking is end_, but the limit is the whole block: with 10 of 64 bytes written, 20
  // past the end is position 30 and is allowed.
  if (target < 0 || target > static_cast<std::int64_t>(size_)) return -1;
  position_ = static_cast<std::size_t>(target);
  state_ = kStreamStateGood;
  return target;
}

PointerReadStream::PointerReadStream(const void* block, std::size_t size)
    : block_(static_cast<const std::uint8_t*>(block)), size_(block ? size : 0) {}

std::int32_t PointerReadStream::XferByte(std::uint8_t* buffer, std::int32_t count) {
  if (state_ != kStreamStateGood || count <= 0) return 0;
  const std::size_t n = std::min(size_ - position_, static_cast<std::size_t>(count));
  if (n > 0) std::memcpy(buffer, block_ + position_, n);
  position_ += n;
  // Reading exactly up to the end leaves the state good; EOF appears at the next read that asks
  // for more.
  if (n < static_cast<std::size_t>(count)) state_ = kStreamStateEOF;
  return static_cast<std::int32_t>(n);
}

std::int64_t PointerReadStream::Seek(std::int64_t offset, SeekFromWhere fromHere) {
  if (state_ == kStreamStateFailure) return -1;
  const std::int64_t size = static_cast<std::int64_t>(size_);
  const std::int64_t target = Target(offset, fromHere, GetPosition(), size);
  // Standing at the end itself is allowed, one past the last byte.
  if (target < 0 || target > size) return -1;
  position_ = static_cast<std::size_t>(target);
  state_ = kStreamStateGood;
  return target;
}

// The bases are built in declaration order, so the copy is complete before the reader takes its
// address. Null data gives an empty copy, whatever the size.
MemoryReadStream::MemoryReadStream(const void* data, std::size_t size)
    : OwnedBytes{std::vector<std::uint8_t>(
          static_cast<const std::uint8_t*>(data),
          static_cast<const std::uint8_t*>(data) + (data ? size : 0))},
      PointerReadStream(bytes.data(), bytes.size()) {}

namespace StreamUtil {

std::unique_ptr<IPMStream> CreatePointerStreamWrite(void* block, std::size_t size) {
  // The constructor would accept a null block as one of size 0; the factory answers null instead,
  // so callers must check the result.
  if (!block) return nullptr;
  return std::make_unique<PointerWriteStream>(block, size);
}

std::unique_ptr<IPMStream> CreatePointerStreamRead(const void* block, std::size_t size) {
  if (!block) return nullptr;
  return std::make_unique<PointerReadStream>(block, size);
}

std::unique_ptr<IPMStream> CreateFileStreamRead(const IDFile& file) {
  const std::u16string& path = file.GetPath().Text();
  // A NUL would cut the path short and name another file. An unpaired surrogate names no
  // file either; the descriptor call refuses it.
  if (path.find(u'\0') != std::u16string::npos) return nullptr;
  const int fd = platform::WOpen(path.c_str(), platform::kOpenReadOnly | platform::kOpenBinary);
  if (fd < 0) return nullptr;
  // From here the stream owns the descriptor and closes it when destroyed.
  return std::make_unique<FileReadStream>(fd);
}

}  // namespace StreamUtil
