// Memory streams for the stream tests: one made of given bytes, and one that records the Count of
// every Read and Write call made on it.
#pragma once

#include <string_view>
#include <vector>

#include "vyn/platform/stream.h"
#include "vyn/platform/types.h"

namespace vyn::testutil {

// A memory stream holding Bytes, positioned at Position.
class TBytesStream : public TMemoryStream {
 public:
  explicit TBytesStream(std::string_view Bytes = {}, Int64 Position = 0) {
    WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
    SetPosition(Position);
  }
  explicit TBytesStream(const TBytes& Bytes) {
    if (!Bytes.empty()) WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
    SetPosition(0);
  }
};

// Records the Count of every Read and Write call.
class TRecordingStream : public TBytesStream {
 public:
  using TBytesStream::TBytesStream;
  Int64 Read(void* Buffer, Int64 Count) override {
    Reads.push_back(Count);
    return TBytesStream::Read(Buffer, Count);
  }
  Int64 Write(const void* Buffer, Int64 Count) override {
    Writes.push_back(Count);
    return TBytesStream::Write(Buffer, Count);
  }
  std::vector<Int64> Reads;
  std::vector<Int64> Writes;
};

}  // namespace vyn::testutil
