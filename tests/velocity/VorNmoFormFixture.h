#pragma once
// The CMP velocity window opened offscreen on a 12-trace gather with one
// hyperbola (0.1 m/ns, t0 30 ns, StartTime 2 ns), loaded through a scripted
// file chooser.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <cmath>
#include <filesystem>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/FileChooser.h"
#include "support/TestApplication.h"
#include "velocity/MoveoutTime.h"
#include "velocity/CmpVelocityServices.h"
#include "velocity/VorNmoForm.h"
#include "VelocityTestSupport.h"

// What the composition answers for the window, without a main window: the
// 2D window's file info at its start value (on).
class NmoTestServices : public CmpVelocityServices {
 public:
  bool FileInfoShown() override { return true; }
};

class VorNmoWindowFixture : public VelocityProjectTest {
 protected:
  void SetUp() override {
    TestApplication();
    VelocityProjectTest::SetUp();
    servicesBefore = SetCmpVelocityServices(&nmoServices);
    Profile.VelocityUnit = "m/ns";
    Profile.TimeIncrement = 0.5f;
    Profile.StartTime = 2;
    Profile.TraceIncrement = 0.1f;
    vtest::TraceFileOptions o;
    o.formatCode = 3;
    o.traceCount = 12;
    o.sampleCount = 120;
    o.distanceIncrement = 0.1;
    o.sample = [](int k, int i) {
      const double d = MoveoutSampleTime(i, 2, 0.5) - NmoTravelTime(30, (k - 1) * 0.1, 0.1);
      return float(std::exp(-d * d));
    };
    gather = project.WriteRawTraces("GATHER", o);
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(gather.string());
    WriteParameterFile(false);
    window = ShowVorNmoForm(nullptr);
    window->resize(1200, 700);
    QApplication::processEvents();
    chooser->answers.push_back({gather.string()});
    window->rohdata1->trigger();
  }
  void TearDown() override {
    if (window) delete window.data();
    SetCmpVelocityServices(servicesBefore);
  }
  void StartSemblance() {
    window->TabControl2->setCurrentIndex(1);
    window->MinVelocity1->setText("0.06");
    window->MaxVelocity1->setText("0.16");
    window->VelocityIncrement->setText("0.01");
    window->StartAnalysis->click();
  }

  std::filesystem::path gather;
  ScopedScriptedFileChooser chooser;
  NmoTestServices nmoServices;
  CmpVelocityServices* servicesBefore = nullptr;
 public:
  QPointer<TVorNmoForm> window;
};

