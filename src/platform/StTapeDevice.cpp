// The tape drive through the Linux st driver: the no-rewind device /dev/nstN
// of the first drive sysfs lists, requests run on a worker thread so that the
// GUI thread can poll, let the message loop run and give up.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mtio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "platform/TapeDevice.h"

namespace {

namespace fs = std::filesystem;

// Takes the first line without the blanks that pad its end; a file that cannot be read gives an
// empty text.
std::string ReadSysfsText(const fs::path& file) {
  std::ifstream in(file);
  std::string text;
  std::getline(in, text);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
  return text;
}

// What one request leaves for the poll; owned jointly with the worker, so a
// request given up on can still finish into it.
struct StRequestState {
  // Set by the worker after the other fields, so a poll that sees true may read them without a
  // lock.
  std::atomic<bool> done{false};
  int32_t result = kTapeFailed;
  std::vector<uint8_t> data;
  int32_t transferred = 0;
};

int32_t SenseOfErrno(int error) {
  switch (error) {
    // The st driver answers ENOMEM when the block on the tape is longer than the buffer of the
    // read.
    case ENOMEM:
    case EOVERFLOW:
      return kTapeIncorrectLength;
    case ENOSPC:
      return kTapeBlankCheck;
    case ENOMEDIUM:
    case EBUSY:
      return kTapeNotReady;
    case EACCES:
    case EROFS:
      return kTapeDataProtect;
    case EIO:
      return kTapeMediumError;
    default:
      return kTapeFailed;
  }
}

int32_t MtOperation(int fd, short op, int count) {
  mtop m{};
  m.mt_op = op;
  m.mt_count = count;
  return ioctl(fd, MTIOCTOP, &m) == 0 ? kTapeDone : SenseOfErrno(errno);
}

class StTapeDevice : public TapeDevice {
 public:
  ~StTapeDevice() override {
    // A thread inside a driver call cannot be stopped, so it is let go with its own share of the
    // state. The descriptor stays open then, because that call still uses it.
    if (worker_.joinable()) worker_.detach();
    if (fd_ >= 0 && !busy()) ::close(fd_);
  }

  int32_t Open() override {
    const fs::path tapes = "/sys/class/scsi_tape";
    std::error_code ec;
    if (!fs::is_directory(tapes, ec)) return kTapeNoDriver;
    if (fs::is_empty("/sys/class/scsi_host", ec)) return kTapeNoAdapter;
    std::string chosen;
    for (const auto& entry : fs::directory_iterator(tapes, ec)) {
      const std::string name = entry.path().filename().string();
      // nstN without mode suffixes (nst0a, nst0l, nst0m are other modes).
      if (name.rfind("nst", 0) != 0 || name.find_first_not_of("0123456789", 3) != std::string::npos) continue;
      // The directory comes in no fixed order, so the smallest name wins; compared as text, nst10
      // sorts before nst2.
      if (chosen.empty() || name < chosen) chosen = name;
    }
    if (chosen.empty()) return kTapeNoDrive;
    fd_ = ::open(("/dev/" + chosen).c_str(), O_RDWR);
    // A write-protected tape refuses to open for writing, but can still be read.
    if (fd_ < 0) fd_ = ::open(("/dev/" + chosen).c_str(), O_RDONLY);
    if (fd_ < 0) return kTapeNoDrive;
    const fs::path device = tapes / chosen / "device";
    name_ = ReadSysfsText(device / "vendor");
    // The vendor fills eight characters and the model the next sixteen: a vendor of two letters
    // gets six blanks, and the model still starts at the ninth character.
    name_.resize(8, ' ');
    name_ += ReadSysfsText(device / "model");
    name_.resize(24, ' ');
    // The device link ends in host:channel:target:lun.
    const std::string address = fs::canonical(device, ec).filename().string();
    int host = 0, channel = 0, target = 0, lun = 0;
    // An address 2:0:5:0 gives target 5; one that does not hold four numbers gives 0.
    id_ = std::sscanf(address.c_str(), "%d:%d:%d:%d", &host, &channel, &target, &lun) == 4 ? target : 0;
    SetOpened(true);
    return kTapeDone;
  }
  std::string DeviceName() const override { return name_; }
  int32_t ScsiId() const override { return Opened() ? id_ : -1; }

 protected:
  void Submit(TapeRequest& Request) override {
    // With no state left, the next Poll returns kTapeFailed at once instead of taking the old
    // request's result for this one.
    if (busy()) {
      // A request given up on is still with the driver.
      state_.reset();
      return;
    }
    // The last worker has already set done, so this hardly waits; assigning to a thread that is
    // still joinable would end the program.
    if (worker_.joinable()) worker_.join();
    state_ = std::make_shared<StRequestState>();
    // The worker reads into this buffer and not into Request.Data, which the caller may have
    // released after an abort.
    if (Request.Op == TapeOp::Read) state_->data.resize(size_t(std::max(Request.Length, 0)));
    // Abort drops state_ only; through this second reference busy() still knows that the driver is
    // at work.
    running_ = state_;
    // The captures are copies and leave out this, so the worker may outlive the device object.
    worker_ = std::thread([fd = fd_, op = Request.Op, count = Request.Count, state = state_] {
      state->result = Run(fd, op, count, *state);
      state->done = true;
    });
  }
  std::optional<int32_t> Poll(TapeRequest& Request) override {
    if (!state_) return kTapeFailed;
    if (!state_->done) return std::nullopt;
    if (Request.Op == TapeOp::Read) {
      Request.Transferred = state_->transferred;
      // Runs on the polling thread; a failed read left transferred at 0 and copies nothing.
      std::copy_n(state_->data.begin(), state_->transferred, Request.Data);
    }
    return state_->result;
  }
  // The driver call goes on; until it returns, further requests fail in Submit.
  void Abort(TapeRequest&) override { state_.reset(); }

 private:
  bool busy() const { return running_ && !running_->done; }

  static int32_t Run(int fd, TapeOp op, int32_t count, StRequestState& s) {
    switch (op) {
      case TapeOp::Read: {
        const ssize_t n = ::read(fd, s.data.data(), s.data.size());
        if (n < 0) return SenseOfErrno(errno);
        s.transferred = int32_t(n);
        // The st driver reports a file mark as a read of zero bytes.
        return n == 0 ? kTapeFileMark : kTapeDone;
      }
      case TapeOp::TestUnitReady: {
        mtget g{};
        if (ioctl(fd, MTIOCGET, &g) != 0) return SenseOfErrno(errno);
        return GMT_ONLINE(g.mt_gstat) ? kTapeDone : kTapeNotReady;
      }
      case TapeOp::ModeSense: {
        mtget g{};
        return ioctl(fd, MTIOCGET, &g) == 0 ? kTapeDone : SenseOfErrno(errno);
      }
      case TapeOp::Rewind:
        return MtOperation(fd, MTREW, 1);
      case TapeOp::Load:
        return MtOperation(fd, MTLOAD, 1);
      case TapeOp::Unload:
        return MtOperation(fd, MTOFFL, 1);
      case TapeOp::Space:
        if (count == 0) return kTapeDone;
        // The driver takes the direction from the operation: 3 becomes MTFSF with 3, -2 becomes
        // MTBSF with 2.
        return count > 0 ? MtOperation(fd, MTFSF, count) : MtOperation(fd, MTBSF, -count);
    }
    return kTapeFailed;
  }

  int fd_ = -1;
  std::string name_;
  int32_t id_ = -1;
  std::shared_ptr<StRequestState> state_, running_;
  std::thread worker_;
};

}  // namespace

std::unique_ptr<TapeDevice> MakeStTapeDevice() { return std::make_unique<StTapeDevice>(); }
