// IPMStream: the host's byte stream. One interface serves both directions, so that one
// ReadWrite(IPMStream*) can read and write an object's state: on a reading stream XferByte
// fills the buffer, on a writing stream it takes the bytes from it. Integers travel in the
// host's byte order, little-endian, whatever the machine's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/base/idfile.h"

class IPMStream {
 public:
  enum StreamState { kStreamStateGood, kStreamStateEOF, kStreamStateFailure };
  enum SeekFromWhere { kSeekFromStart, kSeekFromCurrent, kSeekFromEnd };

  virtual ~IPMStream() = default;

  virtual bool IsReading() const = 0;
  virtual bool IsWriting() const = 0;

  // Moves count bytes between the stream and the buffer; answers the number moved. A read
  // that meets the end answers what it found and sets the state to EOF; a failure sets it
  // to failure. Once the state is not good, nothing more moves.
  virtual std::int32_t XferByte(std::uint8_t* buffer, std::int32_t count) = 0;
  // One byte; answers it (unchanged when nothing was read).
  std::uint8_t XferByte(std::uint8_t& byte) {
    XferByte(&byte, 1);
    return byte;
  }
  // One integer; answers it. A read that cannot take the whole integer (the end is near, or
  // the stream is no longer good) fails the stream and gives 0; a write that cannot put it
  // whole fails the stream.
  std::int16_t XferInt16(std::int16_t& value);
  std::int32_t XferInt32(std::int32_t& value);

  // Answers the new position, or -1 (the position stays) when it cannot be reached. A
  // successful seek clears the EOF state, so a stream can be read again from its start.
  virtual std::int64_t Seek(std::int64_t offset, SeekFromWhere fromHere) = 0;
  virtual std::int64_t GetPosition() const = 0;

  virtual StreamState GetStreamState() const = 0;
  // A reader that finds the bytes damaged (a count beyond what is left) marks the stream
  // failed: nothing more moves, and no seek brings it back.
  virtual void SetStreamState(StreamState state) = 0;
  virtual void Flush() {}
};

// A write into a growing block; a write past the end grows it, a seek past the end and a
// write there zero-fills the gap.
class MemoryWriteStream : public IPMStream {
 public:
  MemoryWriteStream() = default;

  bool IsReading() const override { return false; }
  bool IsWriting() const override { return true; }
  std::int32_t XferByte(std::uint8_t* buffer, std::int32_t count) override;
  using IPMStream::XferByte;
  std::int64_t Seek(std::int64_t offset, SeekFromWhere fromHere) override;
  std::int64_t GetPosition() const override { return static_cast<std::int64_t>(position_); }
  StreamState GetStreamState() const override { return state_; }
  void SetStreamState(StreamState state) override { state_ = state; }

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
  StreamState state_ = kStreamStateGood;
};

// A write into a fixed block the caller owns (a pointer block). Nothing is written past the
// block: a write that does not fit moves the bytes that do and fails the stream, so that a
// cut-off result says so. The end, for seeking, is the furthest byte written; a seek beyond
// it (within the block) and a write there leave the gap as the block held it.
class PointerWriteStream : public IPMStream {
 public:
  PointerWriteStream(void* block, std::size_t size);

  bool IsReading() const override { return false; }
  bool IsWriting() const override { return true; }
  std::int32_t XferByte(std::uint8_t* buffer, std::int32_t count) override;
  using IPMStream::XferByte;
  std::int64_t Seek(std::int64_t offset, SeekFromWhere fromHere) override;
  std::int64_t GetPosition() const override { return static_cast<std::int64_t>(position_); }
  StreamState GetStreamState() const override { return state_; }
  void SetStreamState(StreamState state) override { state_ = state; }

 private:
  std::uint8_t* block_;
  std::size_t size_;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  StreamState state_ = kStreamStateGood;
};

// A read over the first `size` bytes of a block the caller owns and keeps while it reads.
class PointerReadStream : public IPMStream {
 public:
  PointerReadStream(const void* block, std::size_t size);

  bool IsReading() const override { return true; }
  bool IsWriting() const override { return false; }
  std::int32_t XferByte(std::uint8_t* buffer, std::int32_t count) override;
  using IPMStream::XferByte;
  std::int64_t Seek(std::int64_t offset, SeekFromWhere fromHere) override;
  std::int64_t GetPosition() const override { return static_cast<std::int64_t>(position_); }
  StreamState GetStreamState() const override { return state_; }
  void SetStreamState(StreamState state) override { state_ = state; }

 private:
  const std::uint8_t* block_;
  std::size_t size_;
  std::size_t position_ = 0;
  StreamState state_ = kStreamStateGood;
};

namespace host::detail {
// Holds a stream's own copy of its bytes; a base so that the copy exists before the read
// over it is made.
struct OwnedBytes {
  std::vector<std::uint8_t> bytes;
};
}  // namespace host::detail

// A read over bytes held by the stream.
class MemoryReadStream : private host::detail::OwnedBytes, public PointerReadStream {
 public:
  MemoryReadStream(const void* data, std::size_t size);
};

namespace StreamUtil {

// Streams over a fixed block of `size` bytes; null for a null block.
std::unique_ptr<IPMStream> CreatePointerStreamWrite(void* block, std::size_t size);
std::unique_ptr<IPMStream> CreatePointerStreamRead(const void* block, std::size_t size);

// A read over the file from its start; null when the file cannot be opened for reading
// (missing, a folder, no such drive). The file is closed with the stream.
std::unique_ptr<IPMStream> CreateFileStreamRead(const IDFile& file);

}  // namespace StreamUtil
