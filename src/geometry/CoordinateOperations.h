#pragma once
// Named coordinate operations on all trace headers of a profile data file.
// The trace header window, the trace-header table, the project file-header
// table, the import and the 2D, 3D and CMP windows call them by name.
#include <cstdint>
#include <string>

#include "core/TraceRecord.h"

enum class CoordinateOperation {
  FileHeader,
  FileHeader3D,
  Circle,
  CalculateDistances,
  ProjectOnX,
  ExchangeXY,
  ExchangeReceiverToDistance,
  SubtractConstant,
  MultiplyByConstant,
  CopyCMPToShotReceiver,
  SmoothReceivers,
  ScanDirection,
  EnsembleNo,
  CorrectOffset,
  UtmConversion,
  UtmDegreeConversion,
  RDConversion,
  SwissCH1903,
  SwissLV95,
  SwissLV03,
};

// The names, as callers pass them and flows and settings store them.
inline constexpr const char* kOpFileHeader = "fileheader";
inline constexpr const char* kOpFileHeader3D = "fileheader 3D";
inline constexpr const char* kOpCircle = "circle";
inline constexpr const char* kOpCalculateDistances = "calculate distancies";
inline constexpr const char* kOpProjectOnX = "project on x-coord.";
inline constexpr const char* kOpExchangeXY = "exchange xy-coordinates";
inline constexpr const char* kOpExchangeReceiverToDistance = "exchange rec. -> distance";
inline constexpr const char* kOpSubtractConstant = "subtract constant value";
inline constexpr const char* kOpMultiplyByConstant = "multiply by constant value";
inline constexpr const char* kOpCopyCMPToShotReceiver = "CopyCMPCoordToShotRecCoord";
inline constexpr const char* kOpSmoothReceivers = "smooth xy-receiver coordinates";
inline constexpr const char* kOpGenerateScanDirection = "generate scandirection";
inline constexpr const char* kOpEnsembleFromCoordinates = "get ensemble/scandir.from coord.";
inline constexpr const char* kOpEnsembleNo = "EnsembleNo";
inline constexpr const char* kOpCorrectOffset = "correct for offset in profile direction";
inline constexpr const char* kOpUtmConversion = "UTM-conversion";
inline constexpr const char* kOpUtmDegreeConversion = "UTM-DEGREE-conversion";
inline constexpr const char* kOpRDConversion = "RD-conversion (netherlands)";
inline constexpr const char* kOpSwissCH1903 = "Swiss CH1903";
inline constexpr const char* kOpSwissLV95 = "Swiss CH1903+_LV95";
inline constexpr const char* kOpSwissLV03 = "Swiss CH1903+_LV03";

struct CoordinateOperationName {
  const char* Name;
  CoordinateOperation Operation;
};
// Every name with its operation; two names do the scan direction.
inline constexpr CoordinateOperationName kCoordinateOperationNames[] = {
    {kOpFileHeader, CoordinateOperation::FileHeader},
    {kOpFileHeader3D, CoordinateOperation::FileHeader3D},
    {kOpCircle, CoordinateOperation::Circle},
    {kOpCalculateDistances, CoordinateOperation::CalculateDistances},
    {kOpProjectOnX, CoordinateOperation::ProjectOnX},
    {kOpExchangeXY, CoordinateOperation::ExchangeXY},
    {kOpExchangeReceiverToDistance, CoordinateOperation::ExchangeReceiverToDistance},
    {kOpSubtractConstant, CoordinateOperation::SubtractConstant},
    {kOpMultiplyByConstant, CoordinateOperation::MultiplyByConstant},
    {kOpCopyCMPToShotReceiver, CoordinateOperation::CopyCMPToShotReceiver},
    {kOpSmoothReceivers, CoordinateOperation::SmoothReceivers},
    {kOpGenerateScanDirection, CoordinateOperation::ScanDirection},
    {kOpEnsembleFromCoordinates, CoordinateOperation::ScanDirection},
    {kOpEnsembleNo, CoordinateOperation::EnsembleNo},
    {kOpCorrectOffset, CoordinateOperation::CorrectOffset},
    {kOpUtmConversion, CoordinateOperation::UtmConversion},
    {kOpUtmDegreeConversion, CoordinateOperation::UtmDegreeConversion},
    {kOpRDConversion, CoordinateOperation::RDConversion},
    {kOpSwissCH1903, CoordinateOperation::SwissCH1903},
    {kOpSwissLV95, CoordinateOperation::SwissLV95},
    {kOpSwissLV03, CoordinateOperation::SwissLV03},
};

// Names compare exactly (case and blanks count).
bool FindCoordinateOperation(const std::string& Name, CoordinateOperation& Operation);
// The geographic and national-grid conversions of trace positions.
bool IsPositionConversion(CoordinateOperation Operation);

// Rewrites every trace header of FileName with the operation named Operation;
// the samples stay as they are. The profile header of FileName must be the
// current one. Value1..Value4 carry the operation's parameters (0 where it has
// none). Error: the run stopped (its message shown) and FileName is as it was;
// a name that is no operation is refused.
void ApplyTraceHeaderCoordinateOperation(const std::string& FileName, const std::string& Operation, bool& Error,
                                         float Value1 = 0, float Value2 = 0, float Value3 = 0, float Value4 = 0);

// The last step of the operations that compute a receiver position (X, Y), a
// shot position (ShotX, ShotY) and a distance D: shot and receiver by the
// data type and axes, CMP := their mean, distance := D.
void AssignTracePositions(TTraceHeaderRecord& Header, double X, double Y, double ShotX, double ShotY, double D,
                          bool Conversion);
// CMP := the mean of shot and receiver.
void SetCMPToMidpoint(TTraceHeaderRecord& Header);
