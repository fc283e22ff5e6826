#pragma once
// What the pick routines ask of the window they pick in (the 2D data analysis
// window installs its own at start-up). The default object serves a program
// without that window: it reads line headers itself, runs pending events and
// asks the trace-number question with the core's query dialog.
class QImage;

class PickingWindowServices {
 public:
  virtual ~PickingWindowServices() = default;
  // Line slot Slot becomes the current profile (its header read into the
  // program-wide header variables).
  virtual void MakeLineCurrent(int Slot);
  // Picks were drawn into Image; the window shows the new picture.
  virtual void RepaintImage(QImage& /*Image*/) {}
  // Hourglass while many picks are drawn.
  virtual void SetBusyCursor(bool /*Busy*/) {}
  // The phase follower shows its progress: the window comes to the front and
  // pending window events run (a click may stop the follower there).
  virtual void BringToFront() {}
  virtual void ProcessEvents();
  // Waits Milliseconds while window events keep running.
  virtual void Pause(int Milliseconds);
  // The modal question "pick tracenos do not match tracenumbers of the
  // profile", whose buttons repair PickList through the pick list service.
  virtual void ShowPickTraceCheck();
};

PickingWindowServices& CurrentPickingWindowServices();
// nullptr restores the default; returns the services installed before.
PickingWindowServices* SetPickingWindowServices(PickingWindowServices* services);

// Makes the picking subsystem core's pick list service (the repairs the
// trace-number question offers). Called once at start-up.
void InstallPickListService();
