#pragma once
// The one implementation of an interface that a higher folder provides. The
// program's composition installs one into every slot; a slot has no default
// that could stand in for the real one, so a call through an empty slot is a
// fault of the composition: it throws, and the composition test, which asks
// every slot, fails instead of a user meeting a half-built command.
// A slot whose calls only tell a window something may name a quiet stand-in
// for runs without that window (a conversion without a 2D window shows
// nothing); the slot still counts as empty for the composition test. Such a
// stand-in answers the notifications and throws for any real work
// (ThrowMissingService), exactly as an empty slot would.
#include <functional>
#include <stdexcept>
#include <string>

struct MissingServiceError : std::logic_error {
  using std::logic_error::logic_error;
};

class ServiceSlotBase {
 public:
  explicit ServiceSlotBase(const char* Name);
  ServiceSlotBase(const ServiceSlotBase&) = delete;
  ServiceSlotBase& operator=(const ServiceSlotBase&) = delete;
  const char* Name() const { return name_; }
  virtual bool Installed() const = 0;
  virtual void Clear() = 0;

 protected:
  ~ServiceSlotBase() = default;
  [[noreturn]] void Missing() const;

 private:
  const char* name_;
};

template <class T>
class ServiceSlot final : public ServiceSlotBase {
 public:
  explicit ServiceSlot(const char* Name, T* Quiet = nullptr) : ServiceSlotBase(Name), quiet_(Quiet) {}
  T& Get() const {
    if (current_) return *current_;
    if (!quiet_) Missing();
    return *quiet_;
  }
  // Returns the one installed before (nullptr: none).
  T* Set(T* Service) {
    T* previous = current_;
    current_ = Service;
    return previous;
  }
  bool Installed() const override { return current_ != nullptr; }
  void Clear() override { current_ = nullptr; }

 private:
  T* current_ = nullptr;
  T* quiet_;
};

// Throws the error of an empty slot for the work What stands for.
[[noreturn]] void ThrowMissingService(const std::string& What);

// Every slot of the linked program, in no particular order.
void ForEachServiceSlot(const std::function<void(ServiceSlotBase&)>& Visit);
