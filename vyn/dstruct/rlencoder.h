// TRLEncoder: an incremental run-length codec built around one escape byte.
//
//   TRLEncoder Coder(nullptr);
//   TBytes Block;
//   for (each piece of input In, at most Coder.BufLeng() bytes) {
//     Coder.Encode(In, static_cast<Integer>(In.size()));
//     while (Coder.GetResult(Block)) Write(Block);   // BufLeng() bytes each
//   }
//   Integer N = Coder.Finish(Block);                  // closes the last run
//   Write(Block, N);
//   N = Coder.FlushDecoded(Block);                    // anything Finish could not hand out
//   Write(Block, N);
//
//   Coder.Reset();                                    // now decode
//   for (Byte B : Encoded) {
//     if (Coder.Decode(B)) while (Coder.GetResult(Block)) Write(Block);
//   }
//   N = Coder.FlushDecoded(Block);                    // the last, partial block
//   Write(Block, N);
//
// The code (a byte stream, no header and no end marker):
// - the lead-in byte 165 (0xA5) starts a triple lead-in, count, value that stands for count copies
//   of value (count 0..255; 0 stands for nothing);
// - every other byte stands for itself;
// - a data byte 165 is always written as a triple (a single one as A5 01 A5).
// The encoder writes runs of one or two bytes other than 165 literally and longer runs as triples,
// splitting runs longer than 255 into triples of 255 and the rest. The run still open at Finish is
// always written as a triple, whatever its length (A5 00 xx when none is open).
//
// The coder collects its output in a working buffer and hands it out in blocks of BufLeng bytes.
// The buffer starts at 4 * BufLeng bytes and grows when more is buffered (a long Encode call,
// lead-in bytes that expand threefold, a caller that does not take its blocks): no call writes
// past it and no byte is lost. One object encodes or decodes; do not mix the two without Reset.
#pragma once

#include <cstddef>

#include "vyn/platform/classes.h"
#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// The decoder's state: after a data byte, after a lead-in, after a count.
enum TDecodeSt : uint8_t { rlData, rlLeadin, rlCnt };

class VYN_API TRLEncoder : public TComponent {
 public:
  static constexpr Byte kLeadIn = 0xA5;
  static constexpr Integer kDefaultBufLeng = 256;

  // Block size 256, an empty working buffer of 1024 bytes, no open run, decoder state rlData.
  // Raises EVYNDStructError "not enough memory on heap" when the buffer cannot be had.
  explicit TRLEncoder(TComponent* AOwner);

  // Encodes the first NumBytes bytes of InBuf (NumBytes beyond the size of InBuf is cut to it;
  // NumBytes <= 0 encodes nothing). The last run stays open for the next call or Finish. Returns
  // true when at least one full block is buffered. Raises EVYNDStructError "not enough memory on
  // heap" when the buffer cannot grow; the bytes encoded before stay buffered.
  bool Encode(const TBytes& InBuf, Integer NumBytes);

  // Decodes one byte of the code. Returns true when at least one full block is buffered. Raises
  // EVYNDStructError "not enough memory on heap" when the buffer cannot grow.
  bool Decode(Byte InByte);

  // When at least BufLeng bytes are buffered: copies the first BufLeng of them to the front of
  // OutBuf (which is enlarged to BufLeng bytes when it is shorter; bytes beyond stay), drops them
  // from the buffer and returns true. Otherwise leaves OutBuf untouched and returns false.
  bool GetResult(TBytes& OutBuf);

  // Ends the encoded stream: appends the triple of the open run (lead-in, its length, its value;
  // a length of 0 when no run is open) and closes the run. Then hands out at most one block: all
  // buffered bytes when they are fewer than BufLeng, else the first BufLeng (the rest stays for
  // GetResult or FlushDecoded; a further Finish would first append A5 00 xx, which decodes to
  // nothing). The bytes go to the front of OutBuf, enlarged when shorter. Returns their number.
  // The value of the last run is kept (Reset clears it).
  Integer Finish(TBytes& OutBuf);

  // Hands out every buffered byte without appending anything: the last, partial block after
  // decoding (or whatever is buffered in either direction). The bytes go to the front of OutBuf,
  // enlarged when shorter; returns their number (0 when nothing is buffered). The coder state
  // stays as it is.
  Integer FlushDecoded(TBytes& OutBuf);

  // Drops the buffered bytes and returns both directions to their start: no open run, last value
  // 0, decoder state rlData. The block size stays.
  void Reset();

  // The block size of GetResult and Finish.
  Integer BufLeng() const { return FBufLeng; }
  // Sets the block size. The same size changes nothing, and a size below 1 is ignored. Otherwise
  // the working buffer becomes 4 * Value bytes (more when more is buffered); buffered bytes and
  // the coder states are kept. Raises EVYNDStructError "not enough memory on heap" and changes
  // nothing when the buffer cannot be had.
  void SetBufLeng(Integer Value);

  // The decoder's state.
  TDecodeSt DecodeState() const { return FDecodeSt; }

 private:
  // Room for Count more bytes after the buffered ones.
  void MakeRoom(std::size_t Count);
  void Append(Byte B) {
    if (FHead + FBufPoi == FBuffer.size()) MakeRoom(1);
    FBuffer[FHead + FBufPoi] = B;
    ++FBufPoi;
  }
  void AppendRun(Byte Value, std::size_t Count);
  void AppendTriple(Byte Count, Byte Value);
  // Copies Count buffered bytes to OutBuf and drops them.
  void HandOut(TBytes& OutBuf, std::size_t Count);
  bool BlockReady() const { return FBufPoi >= static_cast<std::size_t>(FBufLeng); }

  Integer FBufLeng = kDefaultBufLeng;
  TBytes FBuffer;
  // The buffered bytes are FBuffer[FHead .. FHead + FBufPoi); handing out a block moves FHead on
  // instead of moving the rest to the front.
  std::size_t FHead = 0;
  std::size_t FBufPoi = 0;  // the number of buffered bytes
  Byte FLeadInByte = kLeadIn;
  TDecodeSt FDecodeSt = rlData;
  Byte FCount = 0;
  Byte FLastB = 0;
};

}  // namespace vyn
