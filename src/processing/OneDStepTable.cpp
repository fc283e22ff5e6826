/*
 * Holds the fixed table of processing steps that a step dialog works from, and the functions that
 * turn its entries into texts and numbers. OneDSteps builds the table on its first call: five
 * functions add the steps group by group through a Builder, then AssignSpins fills in the spin
 * widths by step name and so has to run last. The table stores marks such as {T} and kinds of
 * default instead of finished values, so it does not depend on the loaded profile. ExpandStepText
 * and DefaultValueOf resolve them later from the current Profile, Plot and OneDDialog.
 */
#include <functional>
#include <initializer_list>
#include <tuple>

#include "processing/OneDStepTable.h"
#include "state/DisplaySettings.h"
#include "state/OneDProcessingState.h"
#include "state/ProfileState.h"

namespace {

using D = TDefault;
using I = TImageChange;
using O = TStepOption;

// Fills one step in place. Each setter writes straight into the referenced step and returns the
// builder, so there is no closing call, and a later call for the same field replaces the earlier
// one. A copy of a builder writes to the same step. The reference holds only while the vector
// behind it does not move its elements, so a chain should be finished before many further steps
// are added.
class Builder {
 public:
  explicit Builder(TOneDStep& step) : s_(step) {}
  Builder& Hint(const char* text) {
    s_.ButtonHint = text;
    return *this;
  }
  // Marks rows as used without giving them a text; Row gives the text without marking the row as
  // used. The two are separate on purpose of the data: several steps carry a text for a row they
  // do not list here. Row numbers count from 1 and index the arrays directly without a range
  // check.
  Builder& Rows(std::initializer_list<int> rows) {
    for (int r : rows) s_.Used[size_t(r)] = true;
    return *this;
  }
  // The leading true records that the step sets this row, even when both strings are empty. That
  // is how a step can blank a label instead of keeping the one shown before it.
  Builder& Row(int r, const char* label, const char* hint) {
    s_.Rows[size_t(r)] = TRowText{true, label, hint};
    return *this;
  }
  // The constant matters only for the kind Constant; DefaultValueOf ignores it for the other
  // kinds.
  Builder& Default(int r, D kind, float constant = 0) {
    s_.Defaults[size_t(r)] = TDefaultValue{kind, constant};
    return *this;
  }
  // Stored apart from Defaults. In this table it is given to rows that the step does not list in
  // Rows, such as row 2 of "declipping/plateau", so the value reaches a row the step does not
  // count as used.
  Builder& Always(int r, D kind, float constant = 0) {
    s_.Always[size_t(r)] = TDefaultValue{kind, constant};
    return *this;
  }
  // Sets all three images at once, while Reference changes the last one alone and leaves the other
  // two as they were.
  Builder& Images(I filtered, I spectrum, I reference) {
    s_.Filtered = filtered;
    s_.FilteredSpectrum = spectrum;
    s_.Reference = reference;
    return *this;
  }
  Builder& Reference(I reference) {
    s_.Reference = reference;
    return *this;
  }
  // Touches the label flag only; the reference image setting itself stays at its initial value.
  Builder& ReferenceLabelOnly() {
    s_.HideReferenceLabelOnly = true;
    return *this;
  }
  // In this table the call goes with steps that have no Rows call, that is, steps without
  // parameters of their own. A step that gains a row should lose this call.
  Builder& NoStoredVariant() {
    s_.StoredVariant = false;
    return *this;
  }
  Builder& External(int count) {
    s_.ExternalTraces = count;
    return *this;
  }
  Builder& DistanceRange() {
    s_.DistanceRange = true;
    return *this;
  }
  // Goes together with the {C} mark in the hints: the steps that set this flag are the ones whose
  // frequency hints offer a click in the spectrum. Change both or neither, or the hint and the
  // flag disagree.
  Builder& FrequencyClick() {
    s_.FrequencyClick = true;
    return *this;
  }
  Builder& Option(O option) {
    s_.Option = option;
    return *this;
  }
  // The migration window in rows 3 and 4.
  Builder& MigrationWindow() {
    // Gives rows 3 and 4 their texts and defaults but does not mark them as used, so a step that
    // calls this must still name 3 and 4 in Rows. Rows 1 and 2 are not touched and can be set
    // before or after it in the chain.
    return Row(3, "start time", "enter the start time for applying the migration in {T}")
        .Row(4, "end time", "enter the end time for applying the migration in {T}")
        .Default(3, D::FirstTime)
        .Default(4, D::LastTime);
  }

 private:
  TOneDStep& s_;
};

constexpr TOneDGroup kFilter = TOneDGroup::Filter1D, kDeclip = TOneDGroup::Declipping,
                     kComplex = TOneDGroup::ComplexTrace, kTwoD = TOneDGroup::Filter2D,
                     kMigration = TOneDGroup::Migration;

// S appends a new step to the table and returns its builder, so the order of these statements is
// the order in which OneDGroupSteps later returns the steps. Names are keys: FindOneDStep,
// AssignSpins and RadioGroup1FaceOf compare them letter by letter, so a renamed step has to be
// renamed there too.
void AddFilterSteps(const std::function<Builder(const char*, TOneDGroup)>& S) {
  S("meanfilter", kFilter)
      .Hint("performs an averaging over the given number of samples - low pass filtering")
      .Rows({1})
      .Row(1, "mean range", "enter the wanted mean range in samples")
      .DistanceRange()
      .Reference(I::Hide);
  S("medianfilter", kFilter)
      .Hint("performs a resorting of the data within the given range")
      .Rows({1, 2})
      .Row(1, "median range", "enter the wanted median range in samples")
      .Row(2, "min. slope (%)",
           "enter the slope in % of the max. slope value which must be reached for applying the median filter")
      .DistanceRange()
      .Reference(I::Hide);
  // Rows of the types "cos-taper" and "cos**2-taper"; the Butterworth types
  // use rows 2 and 3 (see BandpassRows).
  S("bandpassfrequency", kFilter)
      .Hint("performs a bandpassfiltering in the frequency range")
      .Rows({1, 2, 3, 4})
      .Row(1, "lower cutoff", "enter the lower cutoff frequency in {F}{C}")
      .Row(2, "lower plateau", "enter the lower plateau frequency in {F}{C}")
      .Row(3, "upper plateau", "enter the upper plateau frequency in {F}{C}")
      .Row(4, "upper cutoff", "enter the upper cutoff frequency in {F}{C}")
      .DistanceRange()
      .FrequencyClick()
      .Reference(I::Hide)
      .Option(O::Bandpass);
  S("bandpassbutterworth", kFilter)
      .Hint("performs a bandpassfiltering within the time-domain")
      .Rows({1, 2})
      .Row(1, "lower cutoff", "enter the lower cutoff frequency in {F}{C}")
      .Row(2, "upper cutoff", "enter the upper cutoff frequency in {F}{C}")
      .DistanceRange()
      .FrequencyClick()
      .Reference(I::Hide);
  S("filter/timedependent", kFilter)
      .Hint("performs a time-dependend bandpassfiltering within the timedomain")
      .Rows({1, 2, 3, 4})
      .Row(1, "1.lower cutoff", "enter the lower cutoff frequency in {F} for the start time{C}")
      .Row(2, "1.upper cutoff", "enter the upper cutoff frequency in {F} for the start time{C}")
      .Row(3, "2.lower cutoff", "enter the lower cutoff frequency in {F} for the end time{C}")
      .Row(4, "2.upper cutoff", "enter the upper cutoff frequency in {F} for the end time{C}")
      .DistanceRange()
      .FrequencyClick()
      .Reference(I::Hide);
  // The four frequencies run upwards as in "bandpassfrequency", but plateau and cutoff change
  // places: a notch passes the outer ranges and rejects the middle one, so its plateaus lie
  // outside its cutoffs.
  S("notchfilter/frequ.", kFilter)
      .Hint("performs a notchfiltering in the frequency domain")
      .Rows({1, 2, 3, 4})
      .Row(1, "lower plateau", "enter the lower plateau notchfilter frequency in {F}{C}")
      .Row(2, "lower cutoff", "enter the lower cutoff notchfilter frequency in {F}{C}")
      .Row(3, "upper cutoff", "enter the upper cutoff notchfilter frequency in {F}{C}")
      .Row(4, "upper plateau", "enter the upper plateau notchfilter frequency in {F}{C}")
      .DistanceRange()
      .FrequencyClick()
      .Reference(I::Hide);
  S("deconvolution", kFilter)
      .Hint("performs a spiking deconvolution using levinson algorithm")
      .Rows({1, 2, 3, 4})
      .Row(1, "autocorr.start", "enter the start time for the calculation of the autocorrelation in {T}")
      .Row(2, "autocorr.end", "enter the end time for the calculation of the autocorrelation in {T}")
      .Row(3, "filter length", "enter the filter length in {T}")
      .Row(4, "noise (perc.)", "enter the percentage of white noise to be added")
      .DistanceRange()
      .Reference(I::Hide);
  // The default window is one period of the nominal frequency, worked out by DefaultValueOf.
  // Without a positive nominal frequency no default is offered.
  S("subtract-mean(dewow)", kFilter)
      .Hint("creates within the moving time range a mean value and subtracts this value from the actual data value")
      .Rows({1})
      .Row(1, "timewindow {T}",
           "enter the window length in {T} over which the mean value to be subracted is determined")
      .Default(1, D::DewowWindow)
      .DistanceRange()
      .Reference(I::Hide);
  S("subtract-DC-shift", kFilter)
      .Hint("calculates from the given time range a DC-value and subtracts this value from all data values")
      .Rows({1, 2})
      .Row(1, "1.time {T}", "enter the start time for the timewindow for determining the DC-shift")
      .Row(2, "2.time {T}", "enter the end time for the timewindow for determining the DC-shift")
      .DistanceRange()
      .Reference(I::Hide);
  // The defaults take the whole time range of trace 1 as reference. Row 3 is a trace number and
  // not a time, which is why AssignSpins has an entry of its own for this step.
  S("crosscorrelation", kFilter)
      .Hint("performs a crosscorrelation between the reference trace and each data trace")
      .Rows({1, 2, 3})
      .Row(1, "start ref.time", "enter the start reference time for creating the reference trace in {T}")
      .Row(2, "end ref.time", "enter the end reference time for creating the reference trace in {T}")
      .Row(3, "reference trace", "enter the reference trace number")
      .Default(1, D::FirstTime)
      .Default(2, D::LastTime)
      .Default(3, D::Constant, 1)
      .Reference(I::Show)
      .Option(O::Crosscorrelation);
  // The default is the present time increment, so an unchanged entry asks for the sampling the
  // data already have.
  S("resampling", kFilter)
      .Hint("performs a resampling in time direction")
      .Rows({1})
      .Row(1, "timeincr. {T}", "enter the wanted timeincrement in {T}")
      .Default(1, D::TimeIncrement)
      .Reference(I::Hide)
      .Option(O::Resampling);
  // The defaults span from coefficient 1 to the number of samples with tapers of length 0, the
  // widest band that the sample count suggests. The user narrows it from there.
  S("walsh bandpass", kFilter)
      .Hint("applies a walsh filter in time direction")
      .Rows({1, 2, 3, 4})
      .Row(1, "lower cutoff", "enter the lower cutoff walsh coefficient")
      .Row(2, "upper cutoff", "enter the upper plateau walsh coefficient")
      .Row(3, "lower taper", "enter the lower taper length")
      .Row(4, "upper taper", "enter the upper taper length")
      .Default(1, D::Constant, 1)
      .Default(2, D::SampleCount)
      .Default(3, D::Constant, 0)
      .Default(4, D::Constant, 0)
      .Reference(I::Hide);
  S("deconvolution/shap.", kFilter)
      .Hint("performs different deconvolution and shaping algorithms")
      .Rows({1, 2, 3, 4})
      .Row(1, "autocorr.start", "enter the start time for the calculation of the autocorrelation in {T}")
      .Row(2, "autocorr.end", "enter the end time for the calculation of the autocorrelation in {T}")
      .Row(3, "filter length", "enter the filter length in {T}")
      .Row(4, "lag", "enter the length of the lag in {T}")
      .External(1)
      .Reference(I::Hide)
      .Option(O::DeconvolutionShaping);
  S("autocorrelation", kFilter)
      .Hint("performs an autocorrelation for the defined timerange")
      .Rows({1, 2, 3})
      .Row(1, "start time", "enter the start time for the calculation of the autocorrelation in {T}")
      .Row(2, "end time", "enter the end time for the calculation of the autocorrelation in {T}")
      .Row(3, "scaling factor", "enter multiplication factor by which the data are multiplied after autocorrelation")
      .Default(1, D::FirstTime)
      .Default(2, D::LastTime)
      .Default(3, D::Constant, 1000)
      .Reference(I::Hide);
  // Rows 1 and 2 start with the length in time of the external trace, so that trace has to be
  // known before the defaults are asked for. Row 4 is not used, yet gets empty texts, so that no
  // label of an earlier step stays in it.
  S("shaping", kFilter)
      .Hint("applies a shaping filter")
      .Rows({1, 2, 3})
      .Row(1, "filter length [{T}]", "enter the filter length in {T}")
      .Row(2, "time shift [{T}]", "enter the wanted timeshift after having performed the shaping filter in {T}")
      .Row(3, "scaling factor", "enter multiplication factor by which the data are multiplied after declipping")
      .Row(4, "", "")
      .Default(1, D::WaveletDuration)
      .Default(2, D::WaveletDuration)
      .Default(3, D::Constant, 1)
      .External(6)
      .Reference(I::Show)
      .Option(O::Shaping);
  // The defaults cover the whole profile: first to last sample in time and first to last trace in
  // distance.
  S("extract wavelet", kFilter)
      .Hint("allows to extract a wavelt from the profile")
      .Rows({1, 2, 3, 4})
      .Row(1, "start ref.time", "enter the start reference time for creating the reference trace in {T}")
      .Row(2, "end ref.time", "enter the end reference time for creating the reference trace in {T}")
      .Row(3, "start ref.distance", "enter the start reference distance for creating the reference trace in {D}")
      .Row(4, "end ref.distance", "enter the end reference distance for creating the reference trace in {D}")
      .Default(1, D::FirstTime)
      .Default(2, D::LastTime)
      .Default(3, D::FirstPosition)
      .Default(4, D::LastPosition)
      .Reference(I::Show);
  // The threshold is a percentage of the mean spectrum amplitude, so the default 200 stands for
  // twice the mean: with a mean of 50 it corresponds to an amplitude of 100. The filter width in
  // row 3 has no default set here.
  S("spectrum spikes", kFilter)
      .Rows({1, 2, 3, 4})
      .Row(1, "max nr. of spikes", "enter the max. number of spikes to be detected and filtered out")
      .Row(2, "spike threshold (%)", "enter the threshold for the spike detection in percent of the mean spectrum amplitude")
      .Row(3, "filter width", "enter the width around the spike to be filtered out in {F}")
      .Row(4, "", "")
      .Default(1, D::Constant, 1)
      .Default(2, D::Constant, 200)
      .Reference(I::Hide)
      .Option(O::SpectrumSpikes);
}

// The steps of this group change sample values. They are added through D1, which fixes the group
// and the reference setting before the rest of the chain, so a step that needed the reference
// image could still override it later in its chain.
void AddDeclippingSteps(const std::function<Builder(const char*, TOneDGroup)>& S) {
  const char* scaling = "enter multiplication factor by which the data are multiplied after declipping";
  // Every step of the group hides the reference image with its label.
  auto D1 = [&](const char* name) { return S(name, kDeclip).Reference(I::Hide); };
  // Row 2 is the row that "declipping/threshold" labels as threshold. Here it is not offered as a
  // used row and takes the largest absolute value of the file instead. DefaultValueOf returns
  // false for that kind, so the caller has to find the value itself.
  D1("declipping/max.value")
      .Hint("performs a decliipping for all values reaching the max. data value")
      .Rows({1})
      .Row(1, "scaling factor", scaling)
      .Always(2, D::MaxAbsOfFile);
  // Row 2 is set to the constant 0 here, in place of the file maximum of the step above or the
  // entered threshold of the step below.
  D1("declipping/plateau")
      .Hint("performs a declipping for all signals which have a clippied extremum")
      .Rows({1})
      .Row(1, "scaling factor", scaling)
      .Default(1, D::Constant, 1)
      .Always(2, D::Constant, 0);
  D1("declipping/threshold")
      .Hint("performs a declipping for all data values reaching the given threshold")
      .Rows({1, 2})
      .Row(1, "scaling factor", scaling)
      .Row(2, "threshold", "for all data values larger than this threshold declipping is applied")
      .Default(1, D::Constant, 1);
  D1("addition")
      .Hint("add the entered value to all data values")
      .Rows({1})
      .Row(1, "add. value", "enter the value which is added to all data values");
  // Row 2 is left out, so that the time window sits in rows 3 and 4 as it does for "mov.window
  // spectrum". The end time comes from the stored time range and not from the sample count; see
  // DefaultValueOf for the difference.
  D1("multiplication")
      .Hint("multiplies all data values with the entered value")
      .Rows({1, 3, 4})
      .Row(1, "mult. value", "enter the value whith which all data values are multiplied")
      .Row(3, "start time (y)", "enter the start time for applying the filter")
      .Row(4, "end time (y)", "enter the end time for applying the filter")
      .Default(3, D::FirstTime)
      .Default(4, D::TimeRangeEnd)
      .DistanceRange();
  D1("square").Hint("create the square of all data values").NoStoredVariant();
  D1("root").Hint("creates the root of all data values").NoStoredVariant();
  D1("natural log").Hint("creates the natural logarithmus for all data values").NoStoredVariant();
  D1("absolute").Hint("creates the absolute of all data values").NoStoredVariant();
  D1("exp x")
      .Hint("exponents all data values by x")
      .Rows({1})
      .Row(1, "exponent", "enter the exponent x for applying the function - value ** x");
  D1("set ampl.range to 0")
      .Rows({1, 2})
      .Row(1, "min.amplitude", "enter the min.amplitude of the amplitude range set to 0")
      .Row(2, "max.amplitude", "enter the max.amplitude of the amplitude range set to 0");
  // The entry is a switch and not a quantity: 0 converts velocity to epsilon and 1 goes the other
  // way. The default 0 is the direction that the button hint describes.
  D1("conv. v to epsilon")
      .Hint("converts a velocity file to an epsilon file")
      .Rows({1})
      .Row(1, "conversion mode", "enter 0 for conversion v[m/ns] to epsilon, 1 for conversion epsilon to v[m/ns]")
      .Default(1, D::Constant, 0);
  D1("reciprocal (1/value)").Hint("builds the reciprocal of each value").NoStoredVariant();
}

// Most steps here set all three images through Images, because a result may have a filtered trace
// but no meaningful filtered spectrum, as with the phase steps. Differentiation, integration and
// the rotation of components leave the images alone and only change the reference label.
void AddComplexTraceSteps(const std::function<Builder(const char*, TOneDGroup)>& S) {
  S("envelope", kComplex)
      .Hint("creates the envelope of each trace")
      .NoStoredVariant()
      .Images(I::Show, I::Show, I::Hide);
  S("instant.frequency", kComplex)
      .Hint("creates the instatantaneous frequency for each sample")
      .Rows({1})
      .Row(1, "averaging: ", "enter an average value for determing the instantaneous frequency")
      .Images(I::Show, I::Hide, I::Hide);
  S("instant.phase/2Pi", kComplex).NoStoredVariant().Images(I::Show, I::Hide, I::Hide);
  S("instant.phase/cont.", kComplex)
      .Hint("creates the instantaneous phase for each sample and shows the continuous phase ")
      .NoStoredVariant()
      .Images(I::Show, I::Hide, I::Hide);
  // Both spectra share rows and defaults and differ in name, hint and option. The string literals
  // become plain pointers inside the tuple, so the two elements have the same type in spite of
  // their different lengths, which the braced list requires.
  for (auto [name, hint, option] :
       {std::tuple{"trace-spectrum", "calculates the amplitude spectrum for each trace", O::TraceSpectrum},
        std::tuple{"trace phase-spectrum", "calculates the phase spectrum for each trace", O::PhaseSpectrum}})
    S(name, kComplex)
        .Hint(hint)
        .Rows({1, 2, 3, 4})
        .Row(1, "start time", "enter the start time for creating the spectrum in {T}")
        .Row(2, "end time", "enter the end time for creating the spectrum in {T}")
        .Row(3, "taper length",
             "enter the taperlength before and after the timerange for the spectrum calculation in {T}")
        .Row(4, "max. frequency", "enter the max. frequency in {F}")
        .Default(1, D::FirstTime)
        .Default(2, D::LastTime)
        .Default(3, D::Constant, 0)
        .Default(4, D::Nyquist)
        .Images(I::Show, I::Hide, I::Hide)
        .Option(option);
  // Rows 1 and 2 describe the moving window, rows 3 and 4 the part of the trace it moves over.
  // Only the latter two get defaults; window width and sample step are left to the user.
  // AssignSpins gives row 2 a spin kind that no other step has.
  S("mov.window spectrum", kComplex)
      .Hint("performs a moving window spectral analysis")
      .Rows({1, 2, 3, 4})
      .Row(1, "window width", "enter the time window width for spectrum calculation in {T}")
      .Row(2, "every n. sample", "the calculation is only done for every n. sample point")
      .Row(3, "start time (y)", "enter the start time for applying the filter")
      .Row(4, "end time (y)", "enter the end time for applying the filter")
      .Default(3, D::FirstTime)
      .Default(4, D::TimeRangeEnd)
      .DistanceRange()
      .Images(I::Hide, I::Hide, I::Hide)
      .Option(O::MovingSpectrum);
  // Only the scaling value has a default, and 1 leaves the amplitudes as the filter made them. The
  // two frequencies can be typed or clicked in the spectrum.
  S("spectral whitening", kComplex)
      .Hint("a spectral whitening is performed in order to flatten the spectrum of each trace")
      .Rows({1, 2, 3})
      .Row(1, "start frequency",
           "enter the start frequency of the frequency range for which whitening shall be done in {F}{C}")
      .Row(2, "end frequency",
           "enter the end frequency of the frequency range for which whitening shall be done in {F}{C}")
      .Row(3, "scaling value", "enter a scaling value the filtered data are multiplied with")
      .Default(3, D::Constant, 1)
      .FrequencyClick()
      .Images(I::Show, I::Show, I::Hide);
  // The switch is inverted: 0 asks for normalization and 1 turns it off. The default 0 in both
  // steps below therefore means that amplitudes are normalized.
  const char* norm = "enter 0 if a normalization of the amplitudes is wanted and 1 if not";
  S("differentiation", kComplex)
      .Hint("the 1.derivate in time is calculated for each trace")
      .Rows({1, 2})
      .Row(1, "degree of differ.", "enter the degree of differentiation, 1-1.derivative, 2-2.derivative,....")
      .Row(2, "norm.(0-yes,1-no)", norm)
      .Default(1, D::Constant, 1)
      .Default(2, D::Constant, 0)
      .ReferenceLabelOnly();
  S("integration", kComplex)
      .Hint("each trace is integrated in time")
      .Rows({1, 2})
      .Row(1, "degree of integrat.", "enter the degree of integration, 1-single integration, 2-double,....")
      .Row(2, "norm.(0-yes,1-no)", norm)
      .Default(1, D::Constant, 1)
      .Default(2, D::Constant, 0)
      .ReferenceLabelOnly();
  S("rotate 2 components", kComplex).NoStoredVariant().ReferenceLabelOnly();
  // The noise level is a percentage of the largest value in the profile and starts at 20. The
  // second default hands on the nominal frequency of the profile as it is, even when that is 0.
  S("add random noise", kComplex)
      .Rows({1, 2})
      .Row(1, "noise percentage (%)", "enter the noise percentage dependent on the max. value within the profile")
      .Row(2, "nominal freqeuncy", "enter the nominal frequency for the random noise in the given frequencydimension")
      .Default(1, D::Constant, 20)
      .Default(2, D::NominalFrequency)
      .Images(I::Hide, I::Hide, I::Hide)
      .Option(O::RandomNoise);
}

// T starts a step with all three images hidden. "background removal" is the exception in this
// group: it calls S directly and shows them, since it works with a mean trace that can be
// displayed.
void AddTwoDFilterSteps(const std::function<Builder(const char*, TOneDGroup)>& S) {
  // Steps across traces: no filtered trace, spectrum or reference.
  auto T = [&](const char* name) { return S(name, kTwoD).Images(I::Hide, I::Hide, I::Hide); };
  T("running average")
      .Hint("performs a running average over the entered number of traces - horizontal smoothing")
      .Rows({1, 2, 3})
      .Row(1, "average traces", "enter the number of traces for horizontal smoothing")
      .Row(2, "start time", "enter the start time for performing running average in {T}")
      .Row(3, "end time", "enter the end time for performing running average in {T}")
      .Default(2, D::FirstTime)
      .Default(3, D::LastTime);
  // Row 4 has its text ready but is not among the used rows. Its hint speaks of the median, which
  // RadioGroup1FaceOf offers as the third choice for this step, next to two kinds of mean.
  T("subtracting average")
      .Hint("performs a subtracting average over the entered number of traces  - horizontal highpass")
      .Rows({1, 2, 3})
      .Row(1, "average traces", "enter the number of traces for horizontal high pass filtering")
      .Row(2, "start time", "enter the start time for performing subtracting average in {T}")
      .Row(3, "end time", "enter the end time for performing subtracting average in {T}")
      .Row(4, "average samples",
           "enter an additional average number in sample direction for defining the median horizontal high pass "
           "filtering value")
      .Default(2, D::FirstTime)
      .Default(3, D::LastTime)
      .Option(O::SubtractingAverage);
  // Rows 3 and 4 carry texts and defaults for a distance range although only 1 and 2 are marked as
  // used. The range choices that RadioGroup1FaceOf lists for this step include a distance range
  // and an external trace, which fits the one external trace asked for here.
  S("background removal", kTwoD)
      .Hint("creates a mean trace and subtract this trace from each trace")
      .Rows({1, 2})
      .Row(1, "start time", "enter the start time for creating the mean trace in {T}")
      .Row(2, "end time", "enter the end time for creating the mean trace in {T}")
      .Row(3, "start distance", "enter the start distance for creating the mean trace in {D}")
      .Row(4, "end distance", "enter the end distance for creating the mean trace in {D}")
      .Default(1, D::FirstTime)
      .Default(2, D::LastTime)
      .Default(3, D::FirstPosition)
      .Default(4, D::LastPosition)
      .External(1)
      .Images(I::Show, I::Show, I::Show)
      .Option(O::BackgroundRemoval);
  // The start values count from 1, so the defaults begin with the first trace and the first
  // sample. The factors themselves get no default here and have to be entered.
  T("compress")
      .Hint("allows to compress the data in x- and time-direction")
      .Rows({1, 2, 3, 4})
      .Row(1, "factor (x-dir.)", "enter the compress factor in x-(distance) direction")
      .Row(2, "factor (y-dir.)", "enter the compress factor in y-(time) direction")
      .Row(3, "start trace", "enter the start trace within the compress range remaining after compression")
      .Row(4, "start sample", "enter the start sample within the compress range remaining after compression")
      .Default(3, D::Constant, 1)
      .Default(4, D::Constant, 1);
  T("expand")
      .Hint("allows to expand the data in x- and time-direction")
      .Rows({1, 2})
      .Row(1, "factor (x-dir.)", "enter the expand factor in x-(distance) direction")
      .Row(2, "factor (y-dir.)", "enter the expand factor in y-(time) direction");
  // An ensemble size of 1 is the default, so ensembles play no part unless the user enters a
  // larger number.
  T("stack traces")
      .Hint("stack traces - the total number of traces decreases according the stack number")
      .Rows({1, 2})
      .Row(1, "nr. of traces", "enter the number of traces to be stacked")
      .Row(2, "nr. of tr./ensemble", "enter the number of traces within one ensemble (e.g. shot ensemble)")
      .Default(2, D::Constant, 1);
  T("subtract traces")
      .Hint("subtraction of a selectable number of traces from the first trace within the each group")
      .Rows({1})
      .Row(1, "nr. of traces", "enter the number of traces to be subtracted")
      .Default(1, D::Constant, 1);
  // Builds two steps whose texts differ in one word. The word is compared as a std::string,
  // because comparing two char pointers would compare addresses. The joined hints are temporaries
  // that end with the statement, so a row text must own its characters. The marks stay in the
  // joined text: row 3 of the first step reads "enter the start time for performing median
  // xy-filter in {T}" until ExpandStepText replaces {T}.
  for (auto [name, what] : {std::pair{"median xy-filter", "median"}, std::pair{"average xy-filter", "average"}})
    T(name)
        .Hint(what == std::string("median") ? "calculates the median over a data range specified below"
                                            : "calculates the average over a data range specified below")
        .Rows({1, 2, 3, 4})
        .Row(1, "nr. of traces(x)", (std::string("enter the number of traces for determining the ") + what).c_str())
        .Row(2, "nr. of samples(y)", (std::string("enter the number of samples for determining the ") + what).c_str())
        .Row(3, "start time", (std::string("enter the start time for performing ") + name + " in {T}").c_str())
        .Row(4, "end time", (std::string("enter the end time for performing ") + name + " in {T}").c_str())
        .Default(1, D::Constant, 1)
        .Default(2, D::Constant, 1)
        .Default(3, D::FirstTime)
        .Default(4, D::LastTime);
  T("compress 3D-file")
      .Hint("allows to compress the 3D-data in and perpendicular to the line direction")
      .Rows({1, 2, 3, 4})
      .Row(1, "factor (line-dir.)", "enter the compress factor in line-direction")
      .Row(2, "factor (line-perp.)", "enter the compress factor perpendicular to line-direction")
      .Row(3, "start trace", "enter the start trace within the compress range remaining after compression")
      .Row(4, "start 2D-line", "enter the start 2D-line within the compress range remaining after compression")
      .Default(3, D::Constant, 1)
      .Default(4, D::Constant, 1);
  // Both steps fix rows 1 and 2 at 1 and offer only the time window as used rows. The builder is
  // kept in a variable so that erosion can add its two labels after the shared chain; this is
  // sound because no further step is added while the variable is in use.
  for (const char* name : {"dilation xy-filter", "erosion xy-filter"}) {
    Builder b = T(name);
    b.Rows({3, 4})
        .Row(3, "start time", "enter the start time for the xy-filter in {T}")
        .Row(4, "end time", "enter the end time for the xy-filter in {T}")
        .Default(3, D::FirstTime)
        .Default(4, D::LastTime)
        .Always(1, D::Constant, 1)
        .Always(2, D::Constant, 1)
        .Option(O::DilationErosion);
    // Dilation keeps the labels of rows 1 and 2 that the previous step left.
    if (std::string(name) == "erosion xy-filter")
      b.Row(1, "nr. of traces(x)", "enter the number of traces for determining the filterrange in x")
          .Row(2, "nr. of samples(y)", "enter the number of samples for determining the filterrange in y");
  }
  // A factor of 1 expands nothing, so the default pair leaves the file size as it is until the
  // user enters a larger factor.
  T("expand 3D-file")
      .Rows({1, 2})
      .Row(1, "factor (line-dir.)", "enter the expand factor in line-direction")
      .Row(2, "factor (line-perp.)", "enter the expand factor perpendicular to line-direction")
      .Default(1, D::Constant, 1)
      .Default(2, D::Constant, 1);
  // Here the two 1s are not neutral factors but counts of points, so the unchanged defaults
  // already narrow the borders by one point in each direction.
  T("constrain borders")
      .Rows({1, 2})
      .Row(1, "nr. of traces(x)", "enter the number of points in x-direction for narrowing the borders")
      .Row(2, "nr. of samples(y)", "enter the number of points in y-direction for narrowing the borders")
      .Default(1, D::Constant, 1)
      .Default(2, D::Constant, 1);
}

// M hides all images, as T does for the 2D filters. Steps based on a constant velocity use row 2
// for it. The three 2D-velocity steps with a migration window, in contrast, blank the texts of row
// 2 and leave it out of Rows, because PrepareVelocityInformation gets the velocity from a file.
void AddMigrationSteps(const std::function<Builder(const char*, TOneDGroup)>& S) {
  auto M = [&](const char* name) { return S(name, kMigration).Images(I::Hide, I::Hide, I::Hide); };
  const char* velocity = "enter the velocity for performing the migration in {V}";
  for (auto [name, hint] :
       {std::pair{"Kirchhoff migration", "performs a migration in time domain based on constant velocity"},
        std::pair{"diffraction stack", "a diffraction stack using a constant velocity is performed"}})
    M(name)
        .Hint(hint)
        .Rows({1, 2, 3, 4})
        .Row(1, "summation width", "enter the width in traces for summation")
        .Row(2, "velocity {V}", velocity)
        .MigrationWindow()
        .Option(O::KirchhoffMigration);
  for (auto [name, hint] :
       {std::pair{"3D-diffraction stack", "performs a 3D-timemigratio for constant velocity "},
        std::pair{"3D-Kirchh. migration", "performs a 3D-Kirchhoff timemigratio for constant velocity "}})
    M(name)
        .Hint(hint)
        .Rows({1, 2, 3, 4})
        .Row(1, "summation area", "enter the area in x-and y-direction for summation in {D}")
        .Row(2, "velocity {V}", velocity)
        .MigrationWindow()
        .Option(O::Migration3D);
  // Row 1 is a stretch factor in time and not a summation width, so it can have the neutral
  // default 1. The default follows MigrationWindow in the chain without harm, since that call sets
  // only rows 3 and 4.
  M("fk migration (Stolt)")
      .Hint("performs a migration in the fk-range based on a constant velocity")
      .Rows({1, 2, 3, 4})
      .Row(1, "scaling factor", "enter a scaling factor for expanding the data in time(y)-direction")
      .Row(2, "velocity {V}", velocity)
      .MigrationWindow()
      .Default(1, D::Constant, 1)
      .Option(O::LineSpecification);
  // Row 1 is the main frequency, taken from the profile by default, where the Kirchhoff steps ask
  // for a summation width that gets no default.
  M("FD-migration")
      .Hint("performs a 2D FiniteDifference migration based on a 2D-velocity distribution")
      .Rows({1, 3, 4})
      .Row(1, "nom.frequ. {F}", "enter the main frequency in {F}")
      .Row(2, "", "")
      .MigrationWindow()
      .Default(1, D::NominalFrequency)
      .Option(O::FDMigration);
  for (auto [name, hint] :
       {std::pair{"Kirchhoff 2D-veloc", "performs a 2D migration in time domain based on a 2D-velocity distribution"},
        std::pair{"diffraction 2D-veloc", "performs a 2D diffraction stack based on a 2D-velocity distribution"}})
    M(name)
        .Hint(hint)
        .Rows({1, 3, 4})
        .Row(1, "summation width", "enter the width in traces for summation")
        .Row(2, "", "")
        .MigrationWindow()
        .Option(O::Kirchhoff2DVelocity);
  // Rows of "2D-velocity"; "const.velocity" uses row 3 (see TimeDepthRows).
  M("timedepth conversion")
      .Hint("performs a timedepth conversion based on a 2D velocity distribution")
      .Rows({1, 2})
      .Row(1, "min.depth", "enter the min. depth in {D}")
      .Row(2, "max.depth", "enter the max. depth in {D}")
      .Row(3, "velocity {V}", "enter the velocity for performing the time depth conversion in {V}")
      .Default(1, D::Constant, 0)
      .Option(O::TimeDepthConversion);
  // Rows of "no"; "semblance" uses all four.
  M("3D-fk migration")
      .Rows({1, 2})
      .Row(1, "scaling factor", "enter a scaling factor for expanding the data in time(y)-direction")
      .Row(2, "velocity {V}", velocity)
      .Row(3, "semblance width", "enter the width for calculating the semblance in {D}")
      .Row(4, "nom.frequ. {F}", "enter the main frequency in {F}")
      .Option(O::FKMigration3D);
  // The two frequency labels differ by one blank, so the label travels in the tuple with the name
  // and the option. The default velocity comes from the display settings and not from the profile.
  for (auto [name, frequency, option] : {std::tuple{"semblance", "nom.frequ. {F}", O::Semblance},
                                         std::tuple{"3D-semblance", "nom.frequ.{F}", O::Semblance3D}})
    M(name)
        .Rows({1, 2, 3, 4})
        .Row(1, "velocity {V}", "enter the velocity for performing the semblance in {V}")
        .Row(2, "width", "enter the width for calculating the semblance in {D}")
        .Row(3, frequency, "enter the main frequency in {F}")
        .Row(4, "", "")
        .Default(1, D::MediumVelocity)
        .Default(3, D::NominalFrequency)
        .Option(option);
  M("3D-Kirchh. 2D-vel.")
      .Rows({1, 3, 4})
      .Row(1, "summation area", "enter the area in x-and y-direction for summation in {D}")
      .Row(2, "", "")
      .MigrationWindow()
      .Option(O::Kirchhoff3DVelocity);
  // Keeps its velocity in row 2 like the constant-velocity steps. The surface does not come from a
  // row: StartOneDStep asks for a topography file, depending on another step parameter.
  M("topography migration")
      .Hint("performs a topographic migration in time domain based on constant velocity")
      .Rows({1, 2, 3, 4})
      .Row(1, "summation width", "enter the width in traces for summation")
      .Row(2, "velocity {V}", velocity)
      .MigrationWindow()
      .Option(O::TopographyMigration);
  // Rows 3 and 4 hold offsets and not a time window, so MigrationWindow is not used here. Whether
  // the velocity in row 2 is accompanied by a velocity file depends on the step parameters that
  // StepNeedsVelocityInformation tests.
  M("prestack migration")
      .Rows({1, 2, 3, 4})
      .Row(1, "max.depth", "enter the max. depth in {D}")
      .Row(2, "velocity {V}", "enter the velocity for performing the constant velocity migration in {V}")
      .Row(3, "min.offset", "enter the min. offset in {D}")
      .Row(4, "max.offset", "enter the max. offset in {D}")
      .Default(1, D::Constant, 0)
      .Option(O::PrestackMigration);
}

// The spin-button widths by step, tested from the top; steps not named
// leave their values to the edits.
void AssignSpins(std::vector<TOneDStep>& steps) {
  using S = TSpin;
  // The spin list has five places so that the index equals the row number; place 0 belongs to no
  // row and is None. The name lists point to arrays that live as long as the families array,
  // because it is initialised in place. A Family copied out of this function would be left with
  // dangling names.
  struct Family {
    std::initializer_list<const char*> names;
    std::array<TSpin, 5> spin;
  };
  // No name stands in two families at present. If one did, the first family would win, as the loop
  // below stops at the first match. A name that matches no step is passed over without any
  // message, so a typing error here shows only as missing spin widths.
  const Family families[] = {
      {{"meanfilter", "medianfilter", "instant.frequency", "compress", "compress 3D-file", "expand", "stack traces",
        "subtract traces", "walsh bandpass"},
       {S::None, S::Unit, S::Unit, S::Unit, S::Unit}},
      {{"bandpassfrequency", "bandpassbutterworth", "notchfilter/frequ.", "filter/timedependent",
        "declipping/max.value", "declipping/plateau", "declipping/threshold", "addition", "multiplication", "exp x",
        "background removal", "fk migration (Stolt)", "3D-fk migration", "Kirchhoff migration", "diffraction stack",
        "3D-diffraction stack", "3D-Kirchh. migration", "3D-Kirchh. 2D-vel.", "subtract-mean(dewow)",
        "subtract-DC-shift", "trace-spectrum", "trace phase-spectrum", "spectral whitening", "set ampl.range to 0",
        "semblance", "3D-semblance", "resampling", "deconvolution", "deconvolution/shap.", "autocorrelation",
        "add random noise", "topography migration", "shaping", "extract wavelet"},
       {S::None, S::Ratio, S::Ratio, S::Ratio, S::Ratio}},
      {{"crosscorrelation"}, {S::None, S::Ratio, S::Ratio, S::Unit, S::None}},
      {{"mov.window spectrum"}, {S::None, S::Unit, S::Double, S::Unit, S::Unit}},
      {{"running average", "subtracting average"}, {S::None, S::Unit, S::Ratio, S::Ratio, S::None}},
      {{"median xy-filter", "average xy-filter", "dilation xy-filter", "erosion xy-filter", "constrain borders",
        "spectrum spikes"},
       {S::None, S::Unit, S::Unit, S::Ratio, S::Ratio}},
  };
  for (TOneDStep& step : steps)
    for (const Family& f : families) {
      bool named = false;
      for (const char* n : f.names) named = named || step.Name == n;
      if (!named) continue;
      step.Spin = f.spin;
      break;
    }
}

// Runs the five Add functions in group order and the spin assignment at the end, when every name
// it looks for is present.
std::vector<TOneDStep> BuildTable() {
  std::vector<TOneDStep> steps;
  // The count of all steps added below: 17 filters, 13 declipping and arithmetic steps, 12 complex
  // trace steps, 14 2D filters and 15 migration steps make 71. With the space reserved, no step
  // moves while a builder refers to it. Raise the number when a step is added.
  steps.reserve(71);
  // Sets name and group before the builder is handed out, so a chain never has to. The lambda
  // refers to the local vector and must not outlive this function; the Add functions only call it
  // and do not keep it.
  const std::function<Builder(const char*, TOneDGroup)> S = [&steps](const char* name, TOneDGroup group) {
    steps.push_back(TOneDStep{});
    steps.back().Name = name;
    steps.back().Group = group;
    return Builder(steps.back());
  };
  AddFilterSteps(S);
  AddDeclippingSteps(S);
  AddComplexTraceSteps(S);
  AddTwoDFilterSteps(S);
  AddMigrationSteps(S);
  // Needs the complete table, because it goes through the finished steps and looks each one up by
  // name.
  AssignSpins(steps);
  return steps;
}

}  // namespace

// The table is built once, on the first call, so it does not depend on the order in which static
// objects are initialised. It is constant afterwards, which keeps pointers to its elements valid
// until the program ends.
const std::vector<TOneDStep>& OneDSteps() {
  static const std::vector<TOneDStep> steps = BuildTable();
  return steps;
}

// Compares whole names with case, one after the other, and returns nullptr for an unknown or empty
// name, so callers have to test the result. The pointer refers into the shared table and must not
// be deleted.
const TOneDStep* FindOneDStep(const std::string& Name) {
  for (const TOneDStep& s : OneDSteps())
    if (s.Name == Name) return &s;
  return nullptr;
}

// Returns pointers into the shared table in the order in which the steps were added. A group
// without steps gives an empty vector.
std::vector<const TOneDStep*> OneDGroupSteps(TOneDGroup Group) {
  std::vector<const TOneDStep*> result;
  for (const TOneDStep& s : OneDSteps())
    if (s.Group == Group) result.push_back(&s);
  return result;
}

TOneDGroupFace OneDGroupFace(TOneDGroup Group) {
  switch (Group) {
    case TOneDGroup::Filter1D:
      return {"FilterSpecification", "filter specification", "1D-Filter", 11100};
    case TOneDGroup::Declipping:
      return {"DeclippingSpecification", "declipping/arithmetic functions", "Declipping/arithmetic functions", 11400};
    case TOneDGroup::ComplexTrace:
      return {"HilbertSpecification", "complex trace-analysis/spectra", "Complex traceanalysis/spectral analysis",
              11500};
    case TOneDGroup::Filter2D:
      return {"TwoDFilterSpecification", "2D-Filter specification", "Vorlenw - 2D filter processing", 11800};
    case TOneDGroup::Migration:
      return {"MigrationSpecification", "migration/time-depth specification", "Vorlenw - migration", 12000};
  }
  // Reached only for a value outside the groups above; the caller then gets a face with nothing
  // filled in.
  return {};
}

// Replaces the marks {T}, {F}, {D}, {V} and {C} in one pass from left to right. With "ns" as time
// dimension, "timeincr. {T}" becomes "timeincr. ns". Inserted text is not searched again, so a
// unit that contained a brace could not start another replacement. The units are read on each
// call, so texts expanded earlier go out of date when another profile is loaded.
std::string ExpandStepText(const std::string& Text) {
  std::string out;
  for (size_t i = 0; i < Text.size(); ++i) {
    // A mark is three characters long, and the length test keeps the look ahead inside the string.
    // An opening brace among the last two characters is therefore copied as it stands.
    if (Text[i] == '{' && i + 2 < Text.size() && Text[i + 2] == '}') {
      // Each continue belongs to the for loop: i moves on by 2 here and by 1 in the loop head,
      // which skips the three characters of the mark. An unknown letter leaves the switch instead,
      // and the brace is copied like normal text, so "{x}" stays "{x}".
      switch (Text[i + 1]) {
        case 'T': out += Profile.TimeDimension; i += 2; continue;
        case 'F': out += Profile.FrequencyUnit; i += 2; continue;
        case 'D': out += Profile.DistanceDimension; i += 2; continue;
        case 'V': out += Profile.VelocityUnit; i += 2; continue;
        case 'C': out += " or click in the original spectrum"; i += 2; continue;
        default: break;
      }
    }
    out += Text[i];
  }
  return out;
}

// Works out a default from the present state of the profile, so the same entry can give another
// number after a new file is loaded. On false, Value is left untouched and the caller must not
// take it for a default.
bool DefaultValueOf(const TDefaultValue& Default, float& Value) {
  const ProfileState& p = Profile;
  // A trace of n samples has n - 1 intervals: a start of 0, 512 samples and an increment of 0.5
  // give 255.5. The count is made signed before 1 is subtracted, so a count of 0 gives -1 and does
  // not wrap round to a huge number.
  const double lastTime = p.StartTime + double(int32_t(p.NumberOfSamples) - 1) * p.TimeIncrement;
  switch (Default.Kind) {
    case D::None: return false;
    case D::Constant: Value = Default.Constant; return true;
    case D::FirstTime: Value = float(p.StartTime); return true;
    case D::LastTime: Value = float(lastTime); return true;
    case D::FirstPosition: Value = float(p.ProfileStart); return true;
    case D::LastPosition:
      // Again one interval fewer than traces: a start of 0, 101 traces and an increment of 0.1
      // give 10. The sum is formed in double and rounded to float only at the end.
      Value = float(p.ProfileStart + double(p.NumberOfTraces - 1) * p.TraceIncrement);
      return true;
    // Uses the stored range and not the sample count, so it need not equal LastTime. For the 512
    // samples above, a stored range of 256 would give 256 and not 255.5.
    case D::TimeRangeEnd: Value = float(p.StartTime + p.TimeRange); return true;
    case D::TimeIncrement: Value = p.TimeIncrement; return true;
    case D::SampleCount: Value = float(p.NumberOfSamples); return true;
    case D::DewowWindow:
      // Written as a negated comparison so that NaN is refused together with zero and negative
      // values; the division below would otherwise give no usable window.
      if (!(p.NominalFrequency > 0)) return false;
      // One period of the nominal frequency: 100 MHz gives 10 ns. The factor 1000 serves just as
      // well for Hz and ms, where 50 Hz gives 20 ms.
      Value = 1000 / p.NominalFrequency;
      return true;
    // Handed on without a test, unlike in DewowWindow, since nothing is divided by it here. A
    // frequency of 0 is thus returned as a default of 0.
    case D::NominalFrequency: Value = p.NominalFrequency; return true;
    case D::MediumVelocity: Value = Plot.MediumVelocity; return true;
    case D::Nyquist:
      // The same test as for the dewow window: without a positive increment there is no highest
      // frequency to offer.
      if (!(p.TimeIncrement > 0)) return false;
      // Half the sampling frequency, with the same factor between the units: an increment of 0.5
      // ns gives 1000 MHz, and 1 ns gives 500 MHz.
      Value = 1000 * 0.5f / p.TimeIncrement;
      return true;
    // Counts all samples of the first external trace and not its intervals: 40 samples at 0.5 give
    // 20. With a length of 0 the default is 0.
    case D::WaveletDuration: Value = float(OneDDialog.ExternalTraceLength[1]) * p.TimeIncrement; return true;
    case D::MaxAbsOfFile: return false;  // a file scan: the dialog asks it
  }
  return false;
}

// Describes the first radio group for the steps that have one. It returns false for the other
// steps and leaves Face in its initial state, so nothing from an earlier step is carried over.
bool RadioGroup1FaceOf(const std::string& StepName, TRadioGroup1Face& Face) {
  const auto is = [&](std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (StepName == n) return true;
    return false;
  };
  // The order agrees with the source numbers that PrepareVelocityInformation reads from
  // CurStepParam2: 0 asks for a model list, 1 for an adaptation file, 2 and 3 for a velocity file.
  // Reordering the entries would make a choice open the wrong kind of file.
  const std::vector<std::string> velocityModel{"CMP-analysis", "hyperb.adapt.", "rasterfile mean", "rasterfile layer"};
  const std::vector<std::string> lineParts{"whole profile", "line parts"};
  // The first two branches set only the items and the parameter and rely on this reset for the
  // remaining fields.
  Face = TRadioGroup1Face{};
  if (is({"3D-diffraction stack", "3D-Kirchh. migration"})) {
    Face.Items = {"3D-hyperb.", "sum over x-y"};
    Face.Parameter = 1;
  } else if (is({"semblance", "3D-semblance"})) {
    Face.Items = {"semblance", "unnorm.corr."};
    Face.Parameter = 1;
  } else if (is({"timedepth conversion"})) {
    Face = {velocityModel, "2D-velocity model", 43, 2, true};
  } else if (is({"Kirchhoff 2D-veloc", "diffraction 2D-veloc", "prestack migration"})) {
    Face = {velocityModel, "2D-velocity model", 43, 2, false};
  } else if (is({"topography migration"})) {
    Face = {lineParts, "line specification", 43, 1, false};
  } else if (is({"3D-Kirchh. 2D-vel."})) {
    // This step has its own four entries, and their order matters as well: 0 and 2 lead to a model
    // list, 1 and 3 to an adaptation file. No entry stands for a velocity file, which matches the
    // separate treatment of this step in PrepareVelocityInformation.
    Face = {{"CMP-analysis", "hyperb.adapt.", "CMP-1D-model", "hyp.1D-model"}, "2D-velocity model", 43, 2, true};
  } else if (is({"FD-migration"})) {
    // Without the "rasterfile mean" entry the layer file stands at position 2 and not 3.
    // PrepareVelocityInformation treats both numbers alike for this step, so the shift has no
    // effect there.
    Face = {{"CMP-analysis", "hyperb.adapt.", "rasterfile layer"}, "2D-velocity model", 43, 2, true};
  } else if (is({"background removal"})) {
    Face = {{"whole line", "line parts", "distancerange", "dist.range only", "external trace"}, "range specification",
            60, 1, false};
  } else if (is({"subtracting average"})) {
    // The third entry is the median that the row 4 hint of this step refers to.
    Face = {{"mean1", "mean2", "median"}, "averaging", 60, 1, false};
  } else if (is({"Kirchhoff migration", "diffraction stack", "fk migration (Stolt)"})) {
    Face = {lineParts, "line specification", 43, 1, false};
  } else if (is({"crosscorrelation"})) {
    Face = {lineParts, "line specification", 43, 3, false};
  } else {
    return false;
  }
  return true;
}
