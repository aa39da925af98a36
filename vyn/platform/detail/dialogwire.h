// The line protocol between the library and the helper program that shows the GTK file chooser
// (vyn-gtkdialog). The library starts the helper for each dialog with one end of a socket pair as
// its standard input and output, so that no toolkit, display connection, locale change, signal
// handler or thread ever enters the caller's process.
//
// A line is fields separated by TAB and ended by LF. In a field "\" is written "\\", TAB "\t", LF
// "\n" and CR "\r"; every other byte stands as it is (host paths are bytes, texts are UTF-8).
//
// The helper starts GTK and says "ready\t<protocol version>", or "fail\t<reason>" and ends. Then it
// reads one request, a run of lines ended by the request itself:
//   title\t<text>                       the window title
//   folder\t<host path>                 the folder the chooser opens in
//   name\t<text>                        the name proposed in the name field
//   type\t<display name>\t<pattern>...  one entry of the type list, its patterns already
//                                       written without regard to case ("*.[tT][xX][tT]")
//   index\t<n>                          the 1-based type shown first
//   save                                shows the chooser
//   overwrite\t<host path>              asks whether that existing file may be replaced
// and answers with:
//   changed\t<type index>\t<name>   the user picked another type; the library answers at once
//                                    with "name\t<text>" (the name field's new text) or "keep"
//   accept\t<type index>\t<host path>   a name was chosen (type index 0: no type list)
//   cancel                          the chooser was closed without a name
//   answer\tyes|no|cancel           the reply to "overwrite"
// then ends. At the end of its input (the library closed its end) the helper ends at once.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "vyn/platform/detail/hostdir.h"

namespace vyn::detail {

// The protocol version the helper names in its "ready" line; both sides change it together.
inline constexpr std::string_view kWireVersion = "2";

// The longest line either side accepts; a longer one is a broken peer, not a file name.
inline constexpr std::size_t kMaxWireLine = std::size_t{1} << 20;

// Field as it is written on a line.
inline std::string EscapeWireField(std::string_view Field) {
  std::string Out;
  Out.reserve(Field.size());
  for (const char C : Field) {
    switch (C) {
      case '\\':
        Out += "\\\\";
        break;
      case '\t':
        Out += "\\t";
        break;
      case '\n':
        Out += "\\n";
        break;
      case '\r':
        Out += "\\r";
        break;
      default:
        Out += C;
    }
  }
  return Out;
}

// The line of Fields, LF included.
inline std::string WireLine(std::initializer_list<std::string_view> Fields) {
  std::string Line;
  bool First = true;
  for (const std::string_view F : Fields) {
    if (!First) Line += '\t';
    First = false;
    Line += EscapeWireField(F);
  }
  Line += '\n';
  return Line;
}

// Splits Line (without its LF) into its fields. False, with Fields unspecified, for an escape
// other than the four above (a broken peer).
inline bool SplitWireLine(std::string_view Line, std::vector<std::string>& Fields) {
  Fields.assign(1, std::string());
  for (std::size_t I = 0; I < Line.size(); ++I) {
    const char C = Line[I];
    if (C == '\t') {
      Fields.emplace_back();
    } else if (C != '\\') {
      Fields.back() += C;
    } else {
      if (++I == Line.size()) return false;
      switch (Line[I]) {
        case '\\':
          Fields.back() += '\\';
          break;
        case 't':
          Fields.back() += '\t';
          break;
        case 'n':
          Fields.back() += '\n';
          break;
        case 'r':
          Fields.back() += '\r';
          break;
        default:
          return false;
      }
    }
  }
  return true;
}

// Writes all of Line to Fd. On a socket no SIGPIPE is raised when the peer is gone: the caller's
// signal dispositions are not the protocol's to change. False with errno on failure.
inline bool WriteWire(int Fd, std::string_view Line) {
  while (!Line.empty()) {
    ssize_t N = RetryOnEintr([&] { return ::send(Fd, Line.data(), Line.size(), MSG_NOSIGNAL); });
    if (N < 0 && errno == ENOTSOCK)
      N = RetryOnEintr([&] { return ::write(Fd, Line.data(), Line.size()); });
    if (N < 0) return false;
    if (N == 0) {
      errno = EPIPE;
      return false;
    }
    Line.remove_prefix(static_cast<std::size_t>(N));
  }
  return true;
}

// Reads LF-ended lines from a descriptor through a buffer of its own.
class TWireReader {
 public:
  enum class TResult { Line, End, Timeout, TooLong, Error };

  explicit TWireReader(int Fd) : FFd(Fd) {}

  // The next line, without its LF, in Line. Waits until Deadline (time_point::max(): no limit).
  // End: the peer closed its end (an unended last line is dropped); Error: errno tells why.
  TResult Read(std::string& Line, std::chrono::steady_clock::time_point Deadline =
                                      std::chrono::steady_clock::time_point::max()) {
    for (;;) {
      const std::size_t Lf = FBuffer.find('\n', FScanned);
      if (Lf != std::string::npos) {
        Line.assign(FBuffer, 0, Lf);
        FBuffer.erase(0, Lf + 1);
        FScanned = 0;
        return TResult::Line;
      }
      FScanned = FBuffer.size();
      if (FBuffer.size() > kMaxWireLine) return TResult::TooLong;
      if (!WaitReadable(Deadline)) return errno == ETIMEDOUT ? TResult::Timeout : TResult::Error;
      char Chunk[4096];
      const ssize_t N = RetryOnEintr([&] { return ::read(FFd, Chunk, sizeof Chunk); });
      if (N < 0) return TResult::Error;
      if (N == 0) return TResult::End;
      FBuffer.append(Chunk, static_cast<std::size_t>(N));
    }
  }

 private:
  // True when a read will not block; false with errno ETIMEDOUT past Deadline, else poll's.
  bool WaitReadable(std::chrono::steady_clock::time_point Deadline) const {
    for (;;) {
      int Wait = -1;
      if (Deadline != std::chrono::steady_clock::time_point::max()) {
        const auto Left = std::chrono::ceil<std::chrono::milliseconds>(
            Deadline - std::chrono::steady_clock::now());
        if (Left.count() <= 0) {
          errno = ETIMEDOUT;
          return false;
        }
        Wait = Left.count() > 60'000 ? 60'000 : static_cast<int>(Left.count());
      }
      pollfd P{FFd, POLLIN, 0};
      const int R = ::poll(&P, 1, Wait);
      if (R > 0) return true;  // readable, or hung up / failed: the read tells which
      if (R < 0 && errno != EINTR) return false;
    }
  }

  int FFd;
  std::string FBuffer;
  std::size_t FScanned = 0;  // FBuffer[0, FScanned) holds no LF
};

}  // namespace vyn::detail
