#pragma once
// The panel of the GPS synchronisation: the serial port's settings, where
// the matched trace stands, the scroll type, and the button that runs it.
// The run is driven by timers, so the window stays responsive.
#include <QTimer>
#include <QWidget>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "analysis2d/GpsSynchronization.h"
#include "platform/SerialPort.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QToolButton;
class TDataAnalysis;

class TGpsSynchronizationPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TGpsSynchronizationPanel(TDataAnalysis& Window);
  ~TGpsSynchronizationPanel() override;

  QComboBox *ComPort, *Baudrate, *CheckParity, *DataBits, *GPSComDataStart, *GPSComScroll;
  QSpinBox *GPSComDelay, *GPSComScrollDelay, *GPSComCorrDataStartValue;
  QLabel* GPSComScrollDelayLabel;
  QCheckBox *GPSSynchronizationUtmToDegreeConversion, *GPSComCorrDataStart;
  QComboBox* GPSSynchronizationUtmToDegreeZoneCombo;
  QToolButton* ActivatePort;

  void ActivatePortClick();
  void ComPortClick();
  void BaudrateClick();
  void CheckParityClick();
  void DataBitsClick();
  void GPSComScrollClick();
  // Ends a run: the button goes up, the port is closed, the arrays freed.
  void StopSynchronization();

  bool Running() const { return port_ != nullptr; }
  TGpsTracePlace TracePlace() const;
  std::vector<double> GpsTraceX, GpsTraceY;
  // Shot x and y of every trace as stored, kept when the trace positions are
  // degrees: the line-choice map is drawn in the file's coordinates.
  std::vector<double> GpsShotX, GpsShotY;
  // Where Trace (1-based) stands on the line-choice map; false out of range.
  bool LineMapPosition(int32_t Trace, double& X, double& Y) const;
  // The burst text of the last usable position, for the status line.
  std::string LastBurst;

 private:
  TSerialSettings Settings() const;
  void Poll();
  void TakeNextBurst();
  void NextScrollStep();

  TDataAnalysis& window_;
  std::unique_ptr<SerialPort> port_;
  QTimer pollTimer_, stepTimer_;
  TNmeaBurstAssembler assembler_;
  TGpsTrack track_;
  std::deque<std::string> bursts_;
  std::vector<TGpsPoint> steps_;
  size_t nextStep_ = 0;
  bool busy_ = false;
};
