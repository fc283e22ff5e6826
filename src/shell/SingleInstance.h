#pragma once
// At most two copies of the program run at a time. Two lock files in the
// runtime folder stand for the two instance tokens "Tervala" and "Tervala_";
// a lock dies with its process, so a crashed copy does not block the next.
#include <QLockFile>
#include <memory>
#include <string>

enum class InstanceRole { First, Second, Refused };

constexpr char kSecondCopyRefused[] = "sorry - it is only allowed to start the program a second time";

class SingleInstance {
 public:
  // Takes the first free token in `runtimeFolder`.
  explicit SingleInstance(const std::string& runtimeFolder);
  InstanceRole Role() const { return role_; }

 private:
  std::unique_ptr<QLockFile> InstanceMutex;
  InstanceRole role_ = InstanceRole::Refused;
};

// VORLEN_RUNTIME_DIR when set (tests), else the user's runtime folder.
std::string InstanceRuntimeFolder();
