/*
 * Turns an operation name into a change of the coordinates in a file's trace headers.
 * ApplyTraceHeaderCoordinateOperation picks one of three change objects and hands it to
 * RewriteTraceHeaders along with the Error flag. BasicOperationChange carries out the operations
 * that are neither offset correction nor position conversion: Step wraps Apply for one trace, and
 * running values such as distance, ensemble number and previous position live in members. Traces
 * therefore have to arrive in file order, counted from 1, with a fresh object for each file.
 */
#include <cmath>
#include <vector>

#include "geometry/CoordinateOperations.h"
#include "core/TextRoutines.h"
#include "geometry/FileHeaderCoordinates.h"
#include "geometry/HeaderRewrite.h"
#include "geometry/OffsetCorrection.h"
#include "geometry/PositionConversion.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"

// Names have to match exactly; without a match Operation keeps what it held, so callers must look
// at the result first.
bool FindCoordinateOperation(const std::string& Name, CoordinateOperation& Operation) {
  for (const CoordinateOperationName& entry : kCoordinateOperationNames) {
    if (Name == entry.Name) {
      Operation = entry.Operation;
      return true;
    }
  }
  return false;
}

// A conversion missing from this list would be handed to BasicOperationChange and end in the
// default branch of Apply, which overwrites the coordinates with computed profile positions.
bool IsPositionConversion(CoordinateOperation Operation) {
  switch (Operation) {
    case CoordinateOperation::UtmConversion:
    case CoordinateOperation::UtmDegreeConversion:
    case CoordinateOperation::RDConversion:
    case CoordinateOperation::SwissCH1903:
    case CoordinateOperation::SwissLV95:
    case CoordinateOperation::SwissLV03: return true;
    default: return false;
  }
}

// Reads the shot and receiver as they stand, so it has to run after both have their final values.
void SetCMPToMidpoint(TTraceHeaderRecord& Header) {
  Header.CMPX = (Header.ShotX + Header.ReceiverX) / 2;
  Header.CMPY = (Header.ShotY + Header.ReceiverY) / 2;
}

// ShotX and ShotY count only with Conversion; otherwise a fixed shot comes from Profile. Without
// Conversion, types outside 1, 2, 5 and 6 get a shot that moves along at SourceReceiverDistance
// from the receiver: X = 10 with a distance of 2 and direction X gives a shot at 12 and a CMP at
// 11.
void AssignTracePositions(TTraceHeaderRecord& Header, double X, double Y, double ShotX, double ShotY, double D,
                          bool Conversion) {
  const double sx = Conversion ? ShotX : double(Profile.ShotPosition);
  const double sy = Conversion ? ShotY : double(Profile.ShotOffset);
  const int32_t type = Profile.ProfileDataType;
  const char direction = AxisLetter(Profile.ProfileDirectionAxis);
  if (type == 1 || type == 2 || type == 5 || type == 6 || Conversion) {
    if (direction == 'X' || type == 5 || type == 6 || Conversion) {
      Header.ShotX = sx, Header.ShotY = sy;
      Header.ReceiverX = X, Header.ReceiverY = Y;
    } else {
      Header.ShotX = sy, Header.ShotY = sx;
      Header.ReceiverX = Y, Header.ReceiverY = X;
    }
  } else {
    const double srd = Profile.SourceReceiverDistance;
    Header.ReceiverX = X, Header.ReceiverY = Y;
    if (direction == 'Y')
      Header.ShotX = X, Header.ShotY = Y + srd;
    else
      Header.ShotX = X + srd, Header.ShotY = Y;
  }
  SetCMPToMidpoint(Header);
  Header.Distance = D;
}

namespace {

constexpr double kPi = 3.14159265358979323846;

double Horizontal(double x1, double y1, double x2, double y2) { return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2)); }

// Asks for a number; false when cancelled, Failed when the text is no number.
bool AskNumber(const std::string& caption, const std::string& prompt, double& value, bool& failed) {
  failed = false;
  std::string text;
  if (!InputQueryText(caption, prompt, text)) return false;
  if (!TryParseReal(text, value)) {
    ShowErrorAbort("'" + text + "' is not a valid floating point value");
    failed = true;
    return false;
  }
  return true;
}

// The operations of this file, trace by trace in file order. Those that look
// at other traces than the one they change see all headers at once, with the
// values the data file holds.
class BasicOperationChange : public TraceHeaderChange {
 public:
  BasicOperationChange(CoordinateOperation operation, float v1, float v2, float v3)
      : op_(operation), value1_(v1), value2_(v2), value3_(v3) {}

  // A cancelled factor keeps the file, whereas a cancelled start distance goes on with the one
  // already in CoordinateRun. Text that is no number fails in both cases.
  ChangeOutcome Begin() override {
    bool failed = false;
    double value = 0;
    if (op_ == CoordinateOperation::MultiplyByConstant) {
      // Without a factor nothing is multiplied: a cancel leaves the file as it is.
      if (!AskNumber("multiplication factor", "enter multiplication factor", value, failed))
        return failed ? ChangeOutcome::Fail : ChangeOutcome::KeepFile;
      factor_ = value;
    } else if (op_ == CoordinateOperation::ProjectOnX) {
      if (AskNumber("start distance", "enter start distance", value, failed))
        CoordinateRun.StartDistance = float(value);
      else if (failed)
        return ChangeOutcome::Fail;
    }
    return ChangeOutcome::Write;
  }

  // Smoothing and the direction scan look at neighbouring traces, and the projection can place the
  // shots only when the shortest shot-receiver separation of the whole file is known.
  bool NeedsAllHeaders() const override {
    return op_ == CoordinateOperation::SmoothReceivers || op_ == CoordinateOperation::ScanDirection ||
           op_ == CoordinateOperation::ProjectOnX;
  }

  ChangeOutcome ChangeAll(std::vector<TTraceHeaderRecord>& headers) override {
    const int64_t n = int64_t(headers.size());
    if (op_ == CoordinateOperation::SmoothReceivers) {
      smoothX_.resize(size_t(n));
      smoothY_.resize(size_t(n));
      // Copies are needed because Step overwrites the receivers in place while later sums still
      // read them.
      for (int64_t k = 0; k < n; ++k) smoothX_[size_t(k)] = headers[size_t(k)].ReceiverX, smoothY_[size_t(k)] = headers[size_t(k)].ReceiverY;
    }
    all_ = &headers;
    if (op_ == CoordinateOperation::ScanDirection && n > 0) {
      // The first trace has no predecessor, so the second stands in for it; with a single trace
      // this is the trace itself.
      const TTraceHeaderRecord& second = headers[size_t(std::min<int64_t>(n, 2) - 1)];
      px_ = second.ReceiverX, py_ = second.ReceiverY;
    }
    for (int64_t i = 1; i <= n; ++i) Step(i, headers[size_t(i - 1)]);
    if (op_ == CoordinateOperation::ProjectOnX) {
      for (TTraceHeaderRecord& h : headers) {
        // Second pass, with the nearest receiver now known. The shot keeps its separation from
        // that receiver along the new axis, before or after it by the sign of dx + dy: nearest
        // receiver (2, 0) at distance 0 and shot (0, 0) give dx = -2 and a new ShotX of -2.
        const double dx = h.ShotX - minReceiverX_, dy = h.ShotY - minReceiverY_;
        const double s = dx + dy >= 0 ? 1 : -1;
        h.ShotX = s * std::sqrt(dx * dx + dy * dy) + minDistance_;
        h.ShotY = 0;
      }
    }
    return ChangeOutcome::Write;
  }

  ChangeOutcome ChangeRun(int64_t first, std::span<TTraceHeaderRecord> headers) override {
    // The members carry over from run to run, so runs have to follow each other without gaps.
    for (size_t k = 0; k < headers.size(); ++k) Step(first + int64_t(k), headers[k]);
    return ChangeOutcome::Write;
  }

 private:
  void Step(int64_t i, TTraceHeaderRecord& h) {
    if (i == 1 && op_ != CoordinateOperation::FileHeader3D) previousEnsemble_ = h.EnsembleNumber;
    Apply(i, h);
    previousEnsemble_ = h.EnsembleNumber;
    ++lineTrace_;
  }

  void Apply(int64_t i, TTraceHeaderRecord& h) {
    const int64_t count = Profile.NumberOfTraces;
    switch (op_) {
      case CoordinateOperation::EnsembleNo:
        if (i > 10 && h.ShotX != shotX_ && h.ShotY != shotY_) ++ensembleCounter_;
        h.EnsembleNumber = i <= 10 ? 1 : ensembleCounter_;
        shotX_ = h.ShotX, shotY_ = h.ShotY;
        break;
      case CoordinateOperation::ExchangeXY:
        std::swap(h.ReceiverX, h.ReceiverY);
        std::swap(h.ShotX, h.ShotY);
        std::swap(h.CMPX, h.CMPY);
        break;
      case CoordinateOperation::ExchangeReceiverToDistance:
        // Distance has to take ReceiverX before the shot position overwrites it.
        h.Distance = h.ReceiverX;
        h.ReceiverX = h.ShotX, h.ReceiverY = h.ShotY;
        SetCMPToMidpoint(h);
        break;
      case CoordinateOperation::SubtractConstant:
        h.ReceiverX -= value2_, h.ShotX -= value2_;
        h.ReceiverY -= value3_, h.ShotY -= value3_;
        SetCMPToMidpoint(h);
        break;
      case CoordinateOperation::MultiplyByConstant:
        h.ReceiverX *= factor_, h.ReceiverY *= factor_;
        h.ShotX *= factor_, h.ShotY *= factor_;
        SetCMPToMidpoint(h);
        break;
      case CoordinateOperation::CopyCMPToShotReceiver:
        h.ReceiverX = h.CMPX, h.ReceiverY = h.CMPY;
        h.ShotX = h.CMPX, h.ShotY = h.CMPY;
        break;
      case CoordinateOperation::SmoothReceivers: Smooth(i, h); break;
      case CoordinateOperation::ScanDirection: ScanDirection(i, h); break;
      case CoordinateOperation::CalculateDistances: {
        // Type 3 restarts at the start distance when the ensemble number changes, so each line has
        // its own distances. Start 10 with receivers (0, 0) and (3, 4) at equal height gives 10
        // and 15.
        const bool newLine = i == 1 || (Profile.ProfileDataType == 3 && h.EnsembleNumber != previousEnsemble_);
        if (newLine) {
          d_ = CoordinateRun.StartDistance;
        } else {
          const double dx = h.ReceiverX - prevX_, dy = h.ReceiverY - prevY_, dz = h.ReceiverZ - prevZ_;
          const bool useZ = TraceHeaderOptions.CalculateDistanciesUseZCoordinate;
          d_ += std::sqrt(dx * dx + dy * dy + (useZ ? dz * dz : 0.0));
        }
        h.Distance = d_;
        prevX_ = h.ReceiverX, prevY_ = h.ReceiverY, prevZ_ = h.ReceiverZ;
        CoordinateRun.EndDistance = d_;
        break;
      }
      case CoordinateOperation::ProjectOnX: {
        d_ = i == 1 ? double(CoordinateRun.StartDistance) : d_ + Horizontal(h.ReceiverX, h.ReceiverY, prevX_, prevY_);
        h.Distance = d_;
        const double separation = Horizontal(h.ShotX, h.ShotY, h.ReceiverX, h.ReceiverY);
        if (i == 1 || separation < minSeparation_) {
          minSeparation_ = separation;
          minDistance_ = d_;
          minReceiverX_ = h.ReceiverX, minReceiverY_ = h.ReceiverY;
        }
        // The original position has to be kept before the next line replaces it with the distance,
        // or the next trace would measure from the projected point.
        prevX_ = h.ReceiverX, prevY_ = h.ReceiverY;
        h.ReceiverX = d_, h.ReceiverY = 0;
        break;
      }
      case CoordinateOperation::Circle: {
        // The angle starts one step past zero and reaches the full turn at the last trace: 4
        // traces, radius 1 and centre (0, 0) give, up to rounding, (1, 0), (0, -1), (-1, 0), (0,
        // 1).
        const float phi = float(2 * kPi * double(i) / double(count));
        const double x = double(value2_) + double(value1_) * std::sin(double(phi));
        const double y = double(value3_) + double(value1_) * std::cos(double(phi));
        AssignTracePositions(h, x, y, 0, 0, double(i - 1) * double(Profile.TraceIncrement), false);
        break;
      }
      case CoordinateOperation::FileHeader3D:
        // Counts within the ensemble, since Step raises lineTrace_ after each trace: ensembles 1,
        // 1, 1, 2, 2 give 1, 2, 3, 1, 2.
        if (h.EnsembleNumber != previousEnsemble_) lineTrace_ = 1;
        CalcTraceCoordinatesFor(int32_t(lineTrace_), h.EnsembleNumber, x_, y_, dist_, Profile.ProfileDirectionAxis,
                                Profile.ProfileConstantAxis, true, h.ScanDirection);
        AssignTracePositions(h, x_, y_, 0, 0, dist_, false);
        break;
      default:
        // The whole file counts as one line here, so the running trace number goes in with
        // ensemble 1. Operations without a case of their own end up here.
        CalcTraceCoordinatesFor(int32_t(i), 1, x_, y_, dist_, Profile.ProfileDirectionAxis,
                                Profile.ProfileConstantAxis, false, h.ScanDirection);
        AssignTracePositions(h, x_, y_, 0, 0, dist_, false);
        break;
    }
  }

  // The sums read the values of the file, not those already smoothed.
  void Smooth(int64_t i, TTraceHeaderRecord& h) {
    const int64_t n = int64_t(smoothX_.size());
    const double w = value1_;
    const int64_t half = std::max<int64_t>(0, int64_t(RoundHalfEven(w)));
    // A half width that is not whole would reach before the first or behind
    // the last trace; such traces stay as they are.
    if (!(i > w && double(i) < double(n) - w) || i - half < 1 || i + half > n) return;
    // With a half width of 2 and 10 traces, traces 3 to 7 each get the mean of 5 receivers.
    double sumX = 0, sumY = 0;
    for (int64_t j = i - half; j <= i + half; ++j) sumX += smoothX_[size_t(j - 1)], sumY += smoothY_[size_t(j - 1)];
    const double divisor = double(2 * half + 1);
    h.ReceiverX = sumX / divisor;
    h.ReceiverY = sumY / divisor;
  }

  // Direction 2 means X is unchanged towards the next or previous trace, 1 the same for Y, 0
  // neither; X is tested first. A jump across the line starts a new ensemble: receivers (0, 0),
  // (1, 0), (2, 0), (0, 1), (1, 1), (2, 1) all get direction 1 and ensembles 1, 1, 1, 2, 2, 2.
  void ScanDirection(int64_t i, TTraceHeaderRecord& h) {
    const std::vector<TTraceHeaderRecord>& all = *all_;
    const double cx = h.ReceiverX, cy = h.ReceiverY;
    double qx, qy;
    if (i < int64_t(all.size())) {
      qx = all[size_t(i)].ReceiverX, qy = all[size_t(i)].ReceiverY;
    } else {
      // Behind the last trace the step from the previous one is repeated, so 5 after 4 expects 6.
      qx = 2 * cx - px_, qy = 2 * cy - py_;
    }
    int32_t direction = 0;
    if (std::fabs(cx - qx) <= 1e-6 || std::fabs(cx - px_) <= 1e-6)
      direction = 2;
    else if (std::fabs(cy - qy) <= 1e-6 || std::fabs(cy - py_) <= 1e-6)
      direction = 1;
    if ((direction == 1 && cy != py_) || (direction == 2 && cx != px_)) ++ensembleCounter_;
    h.ScanDirection = direction;
    h.EnsembleNumber = ensembleCounter_;
    px_ = cx, py_ = cy;
  }

  CoordinateOperation op_;
  float value1_, value2_, value3_;
  double factor_ = 0;
  int32_t previousEnsemble_ = 0;
  int64_t lineTrace_ = 1;
  int32_t ensembleCounter_ = 1;
  double shotX_ = 0, shotY_ = 0;
  double prevX_ = 0, prevY_ = 0, prevZ_ = 0, d_ = 0;
  double px_ = 0, py_ = 0;
  // Closest shot-receiver pair met in the first pass of the projection; ChangeAll reads it in the
  // second.
  double minSeparation_ = 0, minDistance_ = 0, minReceiverX_ = 0, minReceiverY_ = 0;
  // Kept from trace to trace: an axis pair that names no plane leaves them.
  double x_ = 0, y_ = 0, dist_ = 0;
  std::vector<double> smoothX_, smoothY_;
  // Points to the vector given to ChangeAll, so it may be used only during that call.
  const std::vector<TTraceHeaderRecord>* all_ = nullptr;
};

}  // namespace

// Value4 reaches only the offset correction, and position conversions get none of the values. An
// unknown name sets Error before the file is touched.
void ApplyTraceHeaderCoordinateOperation(const std::string& FileName, const std::string& Operation, bool& Error,
                                         float Value1, float Value2, float Value3, float Value4) {
  Error = false;
  CoordinateOperation op;
  if (!FindCoordinateOperation(Operation, op)) {
    ShowErrorAbort("unknown trace header operation " + Operation);
    Error = true;
    return;
  }
  if (op == CoordinateOperation::CorrectOffset) {
    OffsetCorrectionChange change(Value1, Value2, Value3, Value4);
    RewriteTraceHeaders(FileName, change, Error);
  } else if (IsPositionConversion(op)) {
    PositionConversionChange change(op);
    RewriteTraceHeaders(FileName, change, Error);
  } else {
    BasicOperationChange change(op, Value1, Value2, Value3);
    RewriteTraceHeaders(FileName, change, Error);
  }
}
