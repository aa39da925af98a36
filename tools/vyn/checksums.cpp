// vyn crc32, vyn crc16, vyn sha1, vyn ascii85, vyn rle: the checksums and codecs of the
// data-structure unit on files and on standard input and output.
//
// The checksum commands print one line per file, "<hex>  <name>" as sha1sum does (lower-case
// hexadecimal), read standard input for "-" or when no file is given, go on after a file that
// cannot be read and then exit 1. The codecs write to standard output exactly the bytes the
// library produces (no line break is added).
#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "vyn/dstruct/dstruct.h"
#include "vyn/platform/strings.h"

#include "cli.h"

namespace vyn::cli {

namespace {

constexpr std::size_t kIoBlock = 64 * 1024;

// Standard input as a stream that can only be read forward. Read fills the whole request unless
// the input ends, as the streams of the platform do.
class TStdinStream : public TStream {
 public:
  Int64 Read(void* Buffer, Int64 Count) override {
    Int64 Done = 0;
    while (Done < Count) {
      const ssize_t Got = ::read(STDIN_FILENO, static_cast<char*>(Buffer) + Done,
                                 static_cast<size_t>(Count - Done));
      if (Got < 0 && errno == EINTR) continue;
      if (Got < 0) throw EReadError(u"Cannot read standard input. " + ErrnoText(errno));
      if (Got == 0) break;
      Done += Got;
    }
    FPosition += Done;
    return Done;
  }
  Int64 Write(const void*, Int64) override { return 0; }
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override {
    if (Offset == 0 && Origin == soCurrent) return FPosition;
    throw EStreamError(u"Standard input cannot seek");
  }

 private:
  Int64 FPosition = 0;
};

// Standard output as a stream that can only be written forward.
class TStdoutStream : public TStream {
 public:
  Int64 Read(void*, Int64) override { return 0; }
  Int64 Write(const void* Buffer, Int64 Count) override {
    Int64 Done = 0;
    while (Done < Count) {
      const ssize_t Put = ::write(STDOUT_FILENO, static_cast<const char*>(Buffer) + Done,
                                  static_cast<size_t>(Count - Done));
      if (Put < 0 && errno == EINTR) continue;
      if (Put <= 0) break;  // WriteBuffer turns the short count into EWriteError
      Done += Put;
    }
    FPosition += Done;
    return Done;
  }
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override {
    if (Offset == 0 && Origin == soCurrent) return FPosition;
    throw EStreamError(u"Standard output cannot seek");
  }

 private:
  Int64 FPosition = 0;
};

bool IsStdin(const std::string& Name) {
  return Name == "-";
}

// The input of a codec: the named file, or standard input for none or "-".
std::unique_ptr<TStream> OpenInput(std::span<const std::string> Files) {
  if (Files.size() > 1) throw UsageError{"takes at most one FILE"};
  if (Files.empty() || IsStdin(Files[0])) return std::make_unique<TStdinStream>();
  return std::make_unique<TFileStream>(Utf8ToString(Files[0]), fmOpenRead);
}

// Separates the options in Known (each "-x" or "--xyz") from the files. "--" ends the options.
std::vector<std::string> SplitOptions(std::span<const std::string> Args,
                                      std::initializer_list<std::string_view> Known,
                                      std::vector<std::string>& Options) {
  std::vector<std::string> Files;
  bool OptionsEnded = false;
  for (const std::string& A : Args) {
    if (!OptionsEnded && A == "--") {
      OptionsEnded = true;
    } else if (!OptionsEnded && A.size() > 1 && A[0] == '-') {
      bool Found = false;
      for (std::string_view K : Known) Found = Found || A == K;
      if (!Found) throw UsageError{"unknown option '" + A + "'"};
      Options.push_back(A);
    } else {
      Files.push_back(A);
    }
  }
  return Files;
}

bool Has(const std::vector<std::string>& Options, std::string_view Option) {
  for (const std::string& O : Options) {
    if (O == Option) return true;
  }
  return false;
}

// Runs Line(Name) for every file (standard input for none or "-"); a file that fails is reported
// and the rest go on. Returns the exit code.
template <typename F>
int ForEachFile(std::span<const std::string> Files, F Line) {
  static const std::string kStdin[] = {"-"};
  if (Files.empty()) Files = kStdin;
  int Code = kExitOk;
  for (const std::string& Name : Files) {
    try {
      Line(Name);
    } catch (const std::exception& E) {
      std::fflush(stdout);
      std::fprintf(stderr, "vyn: %s: %s\n", Name.c_str(), E.what());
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

}  // namespace

int RunCrc32(std::span<const std::string> Args) {
  std::vector<std::string> Options;
  const auto Files = SplitOptions(Args, {}, Options);
  return ForEachFile(Files, [](const std::string& Name) {
    Cardinal Crc;
    if (IsStdin(Name)) {
      TStdinStream In;
      Cardinal Register = 0xFFFFFFFF;
      ReadBlocks(In, [&](const Byte* P, std::size_t N) {
        for (std::size_t I = 0; I < N; ++I) Register = CalcNextCRC32(P[I], Register);
      });
      Crc = ~Register;
    } else {
      // CalcCRC32ofFile answers 0 for a file it cannot read; opening it first gives the reason.
      const String FileName = Utf8ToString(Name);
      { TFileStream Probe(FileName, fmOpenRead); }
      Crc = CalcCRC32ofFile(FileName);
    }
    std::printf("%08x  %s\n", Crc, Name.c_str());
  });
}

int RunCrc16(std::span<const std::string> Args) {
  std::vector<std::string> Options;
  const auto Files = SplitOptions(Args, {"--ccitt"}, Options);
  const TCRC16Mode Mode = Has(Options, "--ccitt") ? crcCCITT : crcZModem;
  return ForEachFile(Files, [Mode](const std::string& Name) {
    std::unique_ptr<TStream> In;
    if (IsStdin(Name)) {
      In = std::make_unique<TStdinStream>();
    } else {
      In = std::make_unique<TFileStream>(Utf8ToString(Name), fmOpenRead);
    }
    // CRC16ofBuffer starts afresh with each buffer; a file is fed byte by byte instead.
    Word Crc = CRC16ofBuffer({}, 0, Mode);
    ReadBlocks(*In, [&](const Byte* P, std::size_t N) {
      for (std::size_t I = 0; I < N; ++I) Crc = CalcNextCRC16(P[I], Crc);
    });
    std::printf("%04x  %s\n", Crc, Name.c_str());
  });
}

int RunSha1(std::span<const std::string> Args) {
  std::vector<std::string> Options;
  const auto Files = SplitOptions(Args, {}, Options);
  return ForEachFile(Files, [](const std::string& Name) {
    TSHACode Digest;
    if (IsStdin(Name)) {
      TStdinStream In;
      Digest = SHA1FromStream(In);
    } else {
      Digest = SHA1FromFile(Utf8ToString(Name));
    }
    std::string Hex = StringToUtf8(SHA1DigestToHex(Digest));
    for (char& C : Hex) C = static_cast<char>(C >= 'A' && C <= 'F' ? C - 'A' + 'a' : C);
    std::printf("%s  %s\n", Hex.c_str(), Name.c_str());
  });
}

int RunAscii85(std::span<const std::string> Args) {
  std::vector<std::string> Options;
  const auto Files = SplitOptions(Args, {"-d", "--decode"}, Options);
  const bool Decoding = Has(Options, "-d") || Has(Options, "--decode");
  std::unique_ptr<TStream> In = OpenInput(Files);
  TStdoutStream Out;
  if (!Decoding) {
    EncodeASCII85(*In, Out);
    return kExitOk;
  }
  // The decoder moves its input back over what it read ahead, which standard input cannot do.
  TMemoryStream Text;
  ReadBlocks(*In,
             [&](const Byte* P, std::size_t N) { Text.WriteBuffer(P, static_cast<Int64>(N)); });
  Text.SetPosition(0);
  const Integer Status = DecodeASCII85(Text, Out);
  if (Status == 0) return kExitOk;
  std::fprintf(stderr, "vyn ascii85: %s\n",
               Status == -2 ? "\"z\" inside a group" : "character outside \"!\"..\"u\"");
  return kExitFailure;
}

int RunRle(std::span<const std::string> Args) {
  std::vector<std::string> Options;
  const auto Files = SplitOptions(Args, {"-d", "--decode"}, Options);
  const bool Decoding = Has(Options, "-d") || Has(Options, "--decode");
  std::unique_ptr<TStream> In = OpenInput(Files);
  TStdoutStream Out;
  TRLEncoder Coder(nullptr);
  Coder.SetBufLeng(static_cast<Integer>(kIoBlock));
  TBytes Block;
  const auto TakeBlocks = [&] {
    while (Coder.GetResult(Block)) Out.WriteBuffer(Block.data(), Coder.BufLeng());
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
    Out.WriteBuffer(Block.data(), N);
  }
  const Integer Rest = Coder.FlushDecoded(Block);
  Out.WriteBuffer(Block.data(), Rest);
  return kExitOk;
}

}  // namespace vyn::cli
