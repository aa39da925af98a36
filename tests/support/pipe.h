// A pipe filled by a thread, for tests of readers on files that cannot seek.
#pragma once

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "vyn/platform/paths.h"
#include "vyn/platform/types.h"

namespace vyn::testutil {

// A pipe whose write end a thread fills with Data and then closes; Name() opens its read end.
class TFilledPipe {
 public:
  // Piece: the most bytes one write puts into the pipe (0: as many as the pipe takes).
  explicit TFilledPipe(TBytes Data, std::size_t Piece = 0) : FData(std::move(Data)) {
    if (::pipe(FEnds) != 0) throw std::runtime_error("pipe failed");
    FWriter = std::thread([this, Piece] {
      // A reader that stops early makes the writes fail with EPIPE instead of killing the process.
      sigset_t Pipe;
      sigemptyset(&Pipe);
      sigaddset(&Pipe, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &Pipe, nullptr);
      std::size_t Done = 0;
      while (Done < FData.size()) {
        const std::size_t Left = FData.size() - Done;
        const std::size_t Want = Piece == 0 ? Left : std::min(Piece, Left);
        const ssize_t N = ::write(FEnds[1], FData.data() + Done, Want);
        if (N <= 0) break;
        Done += static_cast<std::size_t>(N);
      }
      ::close(FEnds[1]);
    });
  }
  // Open the read end under Name() after constructing the pipe, and close it before the pipe goes.
  ~TFilledPipe() {
    ::close(FEnds[0]);
    FWriter.join();
  }
  String Name() const { return HostPathName("/proc/self/fd/" + std::to_string(FEnds[0])); }

 private:
  TBytes FData;
  int FEnds[2] = {-1, -1};
  std::thread FWriter;
};

}  // namespace vyn::testutil
