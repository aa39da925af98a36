// vyn crc32, vyn crc16, vyn sha1, vyn ascii85, vyn rle: the checksums and codecs of the
// data-structure unit on files and on standard input and output.
//
// The checksum commands print one line per file, "<hex>  <name>" as sha1sum does (lower-case
// hexadecimal; a name holding a backslash, LF or CR is written escaped, as \\, \n and \r, on a
// line that starts with a backslash, so that sha1sum -c reads it back), go on after a file that
// cannot be read and then exit 1. The codecs write to standard output the bytes the library
// produces; the base-85 text is followed by a line break. Decoding run-length code that ends
// inside a triple writes what was decoded and fails: the input was cut.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vyn/dstruct/dstruct.h"
#include "vyn/platform/strings.h"

#include "cli.h"

namespace vyn::cli {

namespace {

constexpr std::size_t kIoBlock = 64 * 1024;

// A stream over another that may be moved back into the bytes of its last read, for readers that
// read ahead and give back what they did not use (DecodeASCII85) on input that cannot seek.
class TLookBackStream : public TStream {
 public:
  explicit TLookBackStream(TStream& In) : FIn(In) {}

  Int64 Read(void* Buffer, Int64 Count) override {
    if (Count <= 0) return 0;
    auto* Into = static_cast<Byte*>(Buffer);
    // Bytes given back are handed out again first; while some remain, the window stays.
    const Int64 Again = std::min(Count, FGivenBack);
    if (Again > 0) {
      std::memcpy(Into, FLast.data() + (FLast.size() - static_cast<std::size_t>(FGivenBack)),
                  static_cast<std::size_t>(Again));
      FGivenBack -= Again;
      FPosition += Again;
      if (Again == Count) return Count;
    }
    const Int64 Fresh = FIn.Read(Into + Again, Count - Again);
    FLast.assign(Into, Into + Again + Fresh);
    FPosition += Fresh;
    return Again + Fresh;
  }
  Int64 Write(const void*, Int64) override { return 0; }
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override {
    const Int64 Target = Origin == soCurrent ? FPosition + Offset : Offset;
    const Int64 Back = FPosition - Target;
    if (Origin == soEnd || Back < 0 || Back > static_cast<Int64>(FLast.size()) - FGivenBack) {
      throw EStreamError(u"Input cannot seek");
    }
    FGivenBack += Back;
    FPosition = Target;
    return FPosition;
  }

 private:
  TStream& FIn;
  TBytes FLast;  // the bytes of the last read
  Int64 FGivenBack = 0;
  Int64 FPosition = 0;
};

// The file arguments of a checksum command.
std::vector<std::string> ChecksumFiles(std::span<const std::string> Args,
                                       std::span<const OptionSpec> Specs, ParsedArgs& Parsed) {
  Parsed = ParseArgs(Args, Specs);
  return FilesOrStdin(Parsed.Operands);
}

// The line of a checksum as sha1sum writes it: a name holding a backslash, LF or CR is escaped
// and the line then starts with a backslash.
std::string SumLine(const std::string& Sum, const std::string& Name) {
  if (Name.find_first_of("\\\n\r") == std::string::npos) return Sum + "  " + Name + "\n";
  std::string Escaped;
  for (const char C : Name) {
    switch (C) {
      case '\\':
        Escaped += "\\\\";
        break;
      case '\n':
        Escaped += "\\n";
        break;
      case '\r':
        Escaped += "\\r";
        break;
      default:
        Escaped += C;
    }
  }
  return "\\" + Sum + "  " + Escaped + "\n";
}

// Prints Sum(stream) and the name for every file; a file that fails is reported and the rest go
// on. Returns the exit code.
template <typename F>
int ForEachFile(const std::vector<std::string>& Files, F Sum) {
  int Code = kExitOk;
  for (const std::string& Name : Files) {
    try {
      const std::unique_ptr<TStream> In = OpenInput(Name);
      Out(SumLine(Sum(*In), Name));
    } catch (const EStreamError& E) {
      ComplainAbout(Name, E);
      Code = kExitFailure;
    }
  }
  return Code;
}

// Reads Stream to its end in large blocks and hands every block to Take.
template <typename F>
void ReadBlocks(TStream& Stream, F Take) {
  std::vector<Byte> Block(kIoBlock);
  for (;;) {
    const Int64 Got = Stream.Read(Block.data(), static_cast<Int64>(Block.size()));
    if (Got <= 0) break;
    Take(Block.data(), static_cast<std::size_t>(Got));
  }
}

std::string Hex(unsigned long Value, int Digits) {
  char Text[17];
  std::snprintf(Text, sizeof Text, "%0*lx", Digits, Value);
  return Text;
}

// The input of a codec: its one FILE, or standard input.
std::unique_ptr<TStream> CodecInput(const ParsedArgs& Parsed, std::string& Name) {
  if (Parsed.Operands.size() > 1) throw UsageError{"takes at most one FILE"};
  Name = Parsed.Operands.empty() ? "-" : Parsed.Operands[0];
  return OpenInput(Name);
}

constexpr OptionSpec kCodecOptions[] = {{"decode", 'd'}};

}  // namespace

int RunCrc32(std::span<const std::string> Args) {
  ParsedArgs Parsed;
  return ForEachFile(ChecksumFiles(Args, {}, Parsed), [](TStream& In) {
    // CalcCRC32ofFile cannot tell a failure from a CRC of 0; the register is run here instead.
    Cardinal Register = 0xFFFFFFFF;
    ReadBlocks(In, [&](const Byte* P, std::size_t N) {
      for (std::size_t I = 0; I < N; ++I) Register = CalcNextCRC32(P[I], Register);
    });
    return Hex(~Register, 8);
  });
}

int RunCrc16(std::span<const std::string> Args) {
  static constexpr OptionSpec kOptions[] = {{"ccitt"}};
  ParsedArgs Parsed;
  const auto Files = ChecksumFiles(Args, kOptions, Parsed);
  const TCRC16Mode Mode = Parsed.Has("ccitt") ? crcCCITT : crcZModem;
  return ForEachFile(Files, [Mode](TStream& In) {
    // CRC16ofBuffer starts afresh with each buffer; a file is fed byte by byte instead.
    Word Crc = CRC16ofBuffer({}, 0, Mode);
    ReadBlocks(In, [&](const Byte* P, std::size_t N) {
      for (std::size_t I = 0; I < N; ++I) Crc = CalcNextCRC16(P[I], Crc);
    });
    return Hex(Crc, 4);
  });
}

int RunSha1(std::span<const std::string> Args) {
  ParsedArgs Parsed;
  return ForEachFile(ChecksumFiles(Args, {}, Parsed), [](TStream& In) {
    std::string Digest = StringToUtf8(SHA1DigestToHex(SHA1FromStream(In)));
    for (char& C : Digest) C = static_cast<char>(AsciiLower(static_cast<char16_t>(C)));
    return Digest;
  });
}

int RunAscii85(std::span<const std::string> Args) {
  const ParsedArgs Parsed = ParseArgs(Args, kCodecOptions);
  std::string Name;
  TStdoutStream Stdout;
  try {
    const std::unique_ptr<TStream> In = CodecInput(Parsed, Name);
    if (!Parsed.Has("decode")) {
      EncodeASCII85(*In, Stdout);
      Stdout.WriteBuffer("\n", 1);
      return kExitOk;
    }
    TLookBackStream Text(*In);
    const Integer Status = DecodeASCII85(Text, Stdout);
    if (Status == 0) return kExitOk;
    Complain(Name + ": " +
             (Status == -2 ? "\"z\" inside a group" : "character outside \"!\"..\"u\""));
  } catch (const EStreamError& E) {
    ComplainAbout(Name, E);
  }
  return kExitFailure;
}

int RunRle(std::span<const std::string> Args) {
  const ParsedArgs Parsed = ParseArgs(Args, kCodecOptions);
  const bool Decoding = Parsed.Has("decode");
  std::string Name;
  TStdoutStream Stdout;
  try {
    const std::unique_ptr<TStream> In = CodecInput(Parsed, Name);
    TRLEncoder Coder(nullptr);
    Coder.SetBufLeng(static_cast<Integer>(kIoBlock));
    TBytes Block;
    const auto TakeBlocks = [&] {
      while (Coder.GetResult(Block)) Stdout.WriteBuffer(Block.data(), Coder.BufLeng());
    };
    ReadBlocks(*In, [&](const Byte* P, std::size_t N) {
      if (Decoding) {
        for (std::size_t I = 0; I < N; ++I) {
          if (Coder.Decode(P[I])) TakeBlocks();
        }
      } else {
        Coder.Encode(TBytes(P, P + N), static_cast<Integer>(N));
        TakeBlocks();
      }
    });
    if (!Decoding) {
      const Integer N = Coder.Finish(Block);
      Stdout.WriteBuffer(Block.data(), N);
    }
    const Integer Rest = Coder.FlushDecoded(Block);
    Stdout.WriteBuffer(Block.data(), Rest);
    if (Decoding && Coder.DecodeState() != rlData) {
      Complain(Name + ": truncated input: it ends inside a run");
      return kExitFailure;
    }
    return kExitOk;
  } catch (const EStreamError& E) {
    ComplainAbout(Name, E);
  }
  return kExitFailure;
}

}  // namespace vyn::cli
