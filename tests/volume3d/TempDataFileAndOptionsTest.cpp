// The scratch profile of one array plane, and the processing options dialog
// driven by its handlers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "platform/RadioGroup.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/TraceBuffers.h"
#include "state/Volume3DState.h"
#include "support/ProfileFixture.h"
#include "support/TestApplication.h"
#include "volume3d/data/TempDataFile.h"
#include "volume3d/window/Vor3DProcessingForm.h"

namespace {

// array[plane][trace][sample] = 1000 plane + 10 trace + sample, from 0.
T3DSingleArray MakeArray(int planes, int traces, int samples) {
  // With at most 10 samples and 100 traces, each value names its own place: 1023 is plane 1, trace
  // 2, sample 3. A swapped index therefore shows in the value read back.
  T3DSingleArray a(static_cast<size_t>(planes));
  for (auto& plane : a) plane.assign(size_t(traces), std::vector<float>(size_t(samples), 0.0f));
  for (int p = 0; p < planes; ++p)
    for (int t = 0; t < traces; ++t)
      for (int s = 0; s < samples; ++s) a[size_t(p)][size_t(t)][size_t(s)] = float(1000 * p + 10 * t + s);
  return a;
}

}  // namespace

// Each kind writes plane 2 of the same array to the scratch profile. The global Profile must be
// unchanged afterwards; then the file is read back and compared with the array.
TEST(TempDataFile, EveryKindWritesThePlaneAndLeavesTheProfileAsItWas) {
  struct Case {
    int kind, traces, samples;
    float increment, start;
  };
  // Kind 1 takes its sizes from NX and NZ, kind 2 from NY and NZ, kind 3 from NX and NY. Kind 2
  // also runs along the other direction, with YIncrement 2 and LinePosition 9 instead of
  // XIncrement 0.5 and ProfileStart 7.
  for (const Case& c : std::vector<Case>{{3, 4, 3, 0.5f, 7}, {1, 4, 5, 0.5f, 7}, {2, 3, 5, 2, 9}}) {
    SCOPED_TRACE(c.kind);
    // Reading the scratch profile back overwrites the global Profile, so each case starts from a
    // reset state.
    ResetProgramState();
    vtest::ProfileFixture project;
    project.MakeCurrentProject();
    // These numbers and axes differ from those of the request, so a value left behind by the
    // writer would be noticed.
    Profile.NumberOfTraces = 99;
    Profile.NumberOfSamples = 77;
    Profile.TraceIncrement = 0.125f;
    Profile.ProfileDirectionAxis = "Y";
    Profile.ProfileConstantAxis = "X";
    Profile.StartX = 123;
    Profile.StartY = 456;
    Profile.DataFormatCode = 3;
    const ProfileState before = Profile;

    // The array is larger than some kinds need: kind 2 uses 3 of its 4 traces, kind 3 uses 3 of
    // its 5 samples.
    const T3DSingleArray array = MakeArray(2, 4, 5);
    TTempDataFileRequest r;
    r.Array = &array;
    r.NX = 4;
    r.NY = 3;
    r.NZ = 5;
    r.XIncrement = 0.5f;
    r.YIncrement = 2;
    r.TimeIncrement = 0.25f;
    r.ProfileStart = 7;
    r.LinePosition = 9;
    r.StartTime = 1;
    // Planes are counted from 1 here, so plane 2 is array index 1, with values from 1000 on.
    r.Plane = 2;
    r.Kind = c.kind;
    ASSERT_TRUE(WriteArrayToTempDataFile(r));
    EXPECT_EQ(Profile.NumberOfTraces, before.NumberOfTraces);
    EXPECT_EQ(Profile.ProfileDirectionAxis, "Y");
    EXPECT_DOUBLE_EQ(Profile.StartX, 123);
    EXPECT_DOUBLE_EQ(Profile.StartY, 456);
    EXPECT_EQ(Profile.InputNumberOfTraces, before.InputNumberOfTraces);
    EXPECT_EQ(Files.OutputDataFileName, Dirs.ProjectDirectory + "/DUMMYDAT.DAT");

    // Read the scratch profile back.
    Files.HeaderFileName = Files.OutputHeaderFileName;
    // Loads the scratch header into Profile. The checks that Profile was left alone have to come
    // before this call.
    ReadParameterFile(1, 1, 0);
    EXPECT_EQ(Profile.NumberOfTraces, c.traces);
    EXPECT_EQ(Profile.NumberOfSamples, c.samples);
    EXPECT_FLOAT_EQ(Profile.TraceIncrement, c.increment);
    EXPECT_DOUBLE_EQ(Profile.StartX, c.start);
    EXPECT_EQ(Profile.ProfileDirectionAxis, "X");
    RecordFile f;
    int32_t size = 0;
    TraceRecordSize(size);
    ASSERT_TRUE(f.Open(Files.OutputDataFileName, size, RecordFileMode::Read));
    for (int t = 1; t <= c.traces; ++t) {
      ASSERT_TRUE(ReadTraceRecord(f, TraceData, c.samples));
      EXPECT_EQ(CurrentTraceHeader.EnsembleNumber, t);
      // Distances count from 0 at the first trace; the start of 7 or 9 is held in StartX and not
      // added here.
      EXPECT_DOUBLE_EQ(CurrentTraceHeader.Distance, (t - 1) * c.increment);
      // Trace 3, sample 2 must hold 1000 + 20 + 1 = 1021. TraceData is read from index 1.
      for (int s = 1; s <= c.samples; ++s) {
        const float want = t <= 4 ? float(1000 + 10 * (t - 1) + (s - 1)) : 0.0f;
        ASSERT_FLOAT_EQ(TraceData[size_t(s)], want) << t << " " << s;
      }
    }
  }
}

// Calls the form's handlers directly, in the order a user would trigger them, and checks both the
// widgets and the Volume3D state behind them.
TEST(ProcessingOptionsForm, SpinButtonsEditsAndForcedOverlay) {
  TestApplication();
  ResetProgramState();
  TVor3DProcessingForm form;
  Volume3D.ReconstructParameters[1].Velocity = 10;
  Volume3D.ReconstructParameters[2].ThresholdFactor2 = 10;
  // Fills the edits from the parameters, so the two values of 10 must be set before it.
  form.FormShow();
  // One click moves the value by 2: edit 2 goes up from 10 to 12, edit 8 below goes down to 8.
  form.SpinButtonClick(2, true);
  EXPECT_EQ(form.FilterEdits[2]->text(), "12");
  form.SpinButtonClick(8, false);
  EXPECT_EQ(form.FilterEdits[8]->text(), "8");
  EXPECT_TRUE(Volume3D.Processing3DOptionsChanged);

  // "-" and an empty edit keep their values; a number is taken on close.
  form.FilterEdits[2]->setText("-");
  form.FilterEdits[8]->setText("");
  form.FilterEdits[3]->setText("2.5");
  form.FormClose();
  // The edit held "-" when the form closed, so the 12 must have been stored by the spin click
  // already.
  EXPECT_FLOAT_EQ(Volume3D.ReconstructParameters[1].Velocity, 12);
  EXPECT_FLOAT_EQ(Volume3D.ReconstructParameters[2].ThresholdFactor2, 8);
  EXPECT_FLOAT_EQ(Volume3D.ReconstructParameters[1].ThresholdFactor1, 2.5f);

  // Envelope time slices force the overlay of the second file.
  form.GroupBox2->setVisible(true);
  form.RadioGroup2->SetItemIndex(1);
  // The tests set the index and then call the handler themselves, so the result does not hang on a
  // signal.
  form.RadioGroup2Click();
  form.RadioGroup1->SetItemIndex(3);
  form.RadioGroup1Click();
  EXPECT_EQ(Volume3D.Processing3DOptions[0], 3);
  // The second group was set to 1 before, yet the 3 chosen in the first group is taken over for
  // it.
  EXPECT_EQ(Volume3D.Processing3DOptions[1], 3);
  // isHidden looks at the panel's own state; isVisible would also depend on the windows around it
  // being shown.
  EXPECT_FALSE(form.Panel6->isHidden());
  EXPECT_FALSE(form.Panel2->isHidden());
  form.RadioGroup2->SetItemIndex(2);
  form.RadioGroup2Click();
  // Choosing 2 is undone as long as the first group stands at 3.
  EXPECT_EQ(form.RadioGroup2->ItemIndex(), 3);
  EXPECT_EQ(Volume3D.Processing3DOptions[1], 3);

  // The panel's switches are what the loader reads.
  form.MedianFilter->setChecked(true);
  form.FilterSize->SetItemIndex(3);
  form.FilterControlClick();
  EXPECT_TRUE(Volume3D.LoadFilters.MedianFilter);
  EXPECT_EQ(Volume3D.LoadFilters.FilterSize, 3);
}

// Choosing item 4 fills the parameters still at zero: frequency from Profile, velocity from Plot,
// the second threshold with 2 and the cell size with 4. The first threshold, set to 3 beforehand,
// is kept.
TEST(ProcessingOptionsForm, ProjectReconstructFillsOnlyEmptyParameters) {
  TestApplication();
  ResetProgramState();
  Profile.NominalFrequency = 400;
  Profile.FrequencyUnit = "MHz";
  Plot.MediumVelocity = 0.1f;
  Volume3D.ReconstructParameters[1].ThresholdFactor1 = 3;
  Volume3D.ReconstructParameters[1].Second = 5;
  TVor3DProcessingForm form;
  form.FormShow();
  EXPECT_TRUE(form.GroupBox3->isHidden());
  form.RadioGroup1->SetItemIndex(4);
  form.RadioGroup1Click();
  const TReconstructParameters& p = Volume3D.ReconstructParameters[1];
  EXPECT_FLOAT_EQ(p.NominalFrequency, 400);
  EXPECT_FLOAT_EQ(p.Velocity, 0.1f);
  EXPECT_FLOAT_EQ(p.ThresholdFactor1, 3);
  EXPECT_FLOAT_EQ(p.ThresholdFactor2, 2);
  EXPECT_EQ(p.CellSize, 4);
  // Unlike the threshold, the 5 set above is not kept but put back to 0.
  EXPECT_EQ(p.Second, 0);
  EXPECT_FALSE(form.GroupBox3->isHidden());
  EXPECT_EQ(form.FilterLabels[1]->text(), "nom.frequ. MHz");
  EXPECT_EQ(form.SpinEdit1->value(), 4);
  EXPECT_EQ(form.RadioGroup1->ItemText(4), "project/reconstruct");
}
