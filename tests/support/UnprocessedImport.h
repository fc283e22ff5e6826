#pragma once
// The import with no processing behind it, for tests of the readers and of
// the windows that convert: nothing is reordered and no flow runs, so a
// profile stays as it was read. The program's composition links the real one.
#include <array>
#include <string>

#include "import/ImportServices.h"

namespace vtest {

class ScopedUnprocessedImport : public ImportProcessingServices {
 public:
  ScopedUnprocessedImport() : before_(SetImportProcessingServices(this)) {}
  ~ScopedUnprocessedImport() override { SetImportProcessingServices(before_); }
  ScopedUnprocessedImport(const ScopedUnprocessedImport&) = delete;
  ScopedUnprocessedImport& operator=(const ScopedUnprocessedImport&) = delete;
  bool RunProcessingFlow(const TProcessingFlow&, int32_t, const std::array<std::string, kFlowSteps + 1>&,
                         SetAsideFiles&) override {
    return false;
  }
  void ReorderTraces(const std::string&, float, bool& Error) override { Error = true; }

 private:
  ImportProcessingServices* before_;
};

}  // namespace vtest
