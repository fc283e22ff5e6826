#pragma once
// The 2D window with the 2D step dialog installed, as the program links them.
#include <memory>

#include "AnalysisWindowFixture.h"
#include "analysis2d/AnalysisStepDialogs.h"
#include "processing/TraceInterpolationWindow.h"

namespace vtest {

class TraceDialogFixture : public AnalysisWindowFixture {
 protected:
  void InstallServices() override {
    dialog_ = std::make_unique<TTraceInterpolationProcessing>();
    InstallAnalysisTraceDialog(dialog_.get());
  }
  void TearDown() override {
    AnalysisWindowFixture::TearDown();
    InstallAnalysisTraceDialog(nullptr);
    dialog_.reset();
  }

  std::unique_ptr<TTraceInterpolationProcessing> dialog_;
};

}  // namespace vtest
