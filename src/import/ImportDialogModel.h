#pragma once
// The controls of the import dialog as plain data: what each shows, whether it
// is enabled, visible, checked, and its caption and hint. The dialog's
// routines (AdaptImportDialog, ReadImportDialog, the handlers and the start)
// work on this model; the window TDataImport mirrors it in its widgets. A
// control whose state the conversion reads keeps that state in its member of
// the import state (Bound), so there is one variable for it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "state/ImportState.h"
#include "state/ProfileState.h"

struct TControlState {
  bool Visible = true;
  std::string Caption, Hint;
  // A control whose enabled state the conversion reads keeps it in the import
  // state.
  bool ImportState::*EnabledBound = nullptr;
  bool& Enabled() { return EnabledBound ? Import.*EnabledBound : enabled_; }
  bool Enabled() const { return EnabledBound ? Import.*EnabledBound : enabled_; }
  void Show(bool shown, bool enabled) {
    Visible = shown;
    Enabled() = enabled;
  }

 private:
  bool enabled_ = true;
};

struct TCheckState : TControlState {
  bool ImportState::*Bound = nullptr;
  bool& Checked() { return Bound ? Import.*Bound : own_; }
  bool Checked() const { return Bound ? Import.*Bound : own_; }

 private:
  bool own_ = false;
};

// An edit together with its label: Caption is the label's text, and the edit
// carries the label's hint.
struct TEditState : TControlState {
  std::string ImportState::*Bound = nullptr;
  std::string& Text() { return Bound ? Import.*Bound : own_; }
  const std::string& Text() const { return Bound ? Import.*Bound : own_; }

 private:
  std::string own_;
};

// A combo box whose text is its value (a text may be typed that is no item).
struct TComboState : TControlState {
  std::vector<std::string> Items;
  std::string Text;
};

// A list or radio group whose item index the conversion reads. ShownText, when
// not empty, is shown instead of the item (a text that is no item).
struct TIndexState : TControlState {
  std::vector<std::string> Items;
  int32_t ImportState::*Bound = nullptr;
  int32_t& Index() { return Import.*Bound; }
  int32_t Index() const { return Import.*Bound; }
  std::string ShownText;
};

struct TImportDialogModel {
  TImportDialogModel();

  // ControlPanel
  TControlState StartConversion;
  bool StartConversionDown = false;
  TCheckState CheckExistingFilesButton, CheckDataForNANValues, ApplyProcessingFlow;
  // PrimaryFile / SecondaryFile show Import.ImportTargetSlot.

  // FilenameRecipe
  TControlState FilenameRecipe;
  TComboState FileNameSpecBox;
  TEditState FileNameEdit, FileNameFactorEdit;

  // FormatSpecification
  TComboState InputFormatBox, OutputFormatBox;
  TEditState InputScalingEdit;

  // SpecialInput ("ControlOptions")
  TControlState SpecialInput;
  TCheckState ReadMarkerEvent, ReadTraceHeader, ReadTraceInc, ReadStartTimeBoolean, SwapBytesBoolean, ReadCoordinates,
      ControlFormatBoolean, ReadFileHeader, FixEndCoordinate, TimeIncrementInPs, UseSweepLengthInsteadSampleNumber,
      ManualSampleNumber, IEEEBoolean, SwapHeader, UnsignedBoolean, CoordSecInDegree, IgnoreCoordinateScaler,
      UnsignedCoordinates, SEGYIgnoreGroupCoord, Ignore32BitWheelMarker, UseDZXMarkers;
  TEditState MinMarkerEdit, MaxMarkerEdit;
  // A box the chosen format leaves the user no say in shows, and acts, as
  // after a fresh start; the user's choice is kept here and given back when a
  // format enables the box.
  std::optional<bool> KeptSwapBytes, KeptReadStartTime, KeptReadCoordinates, KeptReadTraceHeader, KeptReadFileHeader;
  // What the two marker edits hold for the chosen format (RADAN's marker
  // range, UTSI's distance marker, Mala's baseline position, SEG-Y's
  // scalers), and the texts typed for the meanings not shown now.
  std::string MarkerEditsMeaning = "markers";
  std::map<std::string, std::string> MarkerEditTexts;
  TIndexState SEGYDataFormat;  // Caption: its label "format"
  TControlState SEGYCoordinates;
  TControlState TimeResamplingEdit;  // its value is Import.TimeResamplingEdit

  // HeaderInput ("Time and comment specification")
  TControlState HeaderInput;
  TEditState TimeIncrementEdit, SampleNumberEdit, FileHeaderEdit, TraceHeaderEdit;
  TComboState TimeDimBox;  // Caption: its label TimeDim
  std::string TimeRangeLabel;
  TControlState CommentMemo;
  std::vector<std::string> CommentLines;
  bool TimeRangeUpdateEnabled = true;

  // ConversionMode
  TControlState ConversionMode;
  TComboState ConvSequBox;
  TEditState LineDistanceEdit, MaxTracesLineEdit, TraceIncrementEdit, TraceNrPer2DLineEdit;
  TCheckState Meandering, CheckTraceLength, MoveReceivers, MoveShots;

  // Coordinates ("Fileheader-coordinates"); each box and edit with its label.
  TComboState DistDimBox, ProfDirBox, ProfConstBox, DataTypeBox;
  TEditState XStartEdit, XEndEdit, YStartEdit, YEndEdit, ZStartEdit, ZEndEdit, NumberEdit;

  // UpdateTraceHeaderGroupBox
  TIndexState UpdateTraceHeaders, UTMConversion, GPSLatitudeCoordinate, UTMLatitudeCoordinate;
  TCheckState CalculateDistancies, OffsetOnXPostition, UpdateTraceheadersImportDir, NoDegreeConversion,
      ConsiderBlankGPSLines, CorrectForOffset, GPSReadFromoneSingleFile;

  // Report view: ListBox1 with ExitListBox1 and SaveListBox1.
  bool ReportVisible = false;
  std::vector<std::string> ListBox1;

  // After a direct conversion the dialog closes at the first mouse move.
  bool CloseOnMouseMove = false;

  // The profile values the dialog works with: the program's profile as the
  // dialog last left it, before a conversion replaced it with the result.
  // Other windows use the same variables meanwhile (the 2D window makes its
  // lines current, the 3D window its cube), so the dialog brings its own
  // back at each of its handlers; a conversion starts from them, not from a
  // window's or an earlier conversion's leftovers.
  ProfileState OwnProfile;
  bool OwnProfileKept = false;
  // The project the dialog was last shown in, whose last conversion
  // (MESSROH.PAR) it then took its values from; none before the first show.
  std::optional<std::string> ValuesProject;
};
