#pragma once
// The movie recorder: a small stay-on-top window with record, play, pause and
// stop, the file name, quality, picture frequency and the choice between
// intra-only and mixed coding. The 2D and 3D windows feed it their pictures.
#include <QWidget>
#include <array>

#include "output/MovieRecording.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QToolButton;

// What the recorder needs of a recording window.
class TMovieSource {
 public:
  virtual ~TMovieSource() = default;
  // The window's movie menu item ("create mpeg file", "&create MPEG-file").
  virtual bool MovieItemChecked() const = 0;
  virtual void UncheckMovieItem() = 0;
  // The window's picture grab with its movie item as sender: grabs the
  // current picture and runs the slide step (TCreateMPEGFile::AddSlide).
  virtual void GrabMovieSlide() = 0;
};

class TCreateMPEGFile : public QWidget {
  Q_OBJECT
 public:
  explicit TCreateMPEGFile(QWidget* parent = nullptr);
  ~TCreateMPEGFile() override;

  QToolButton *MPEGRecord, *MPEGPlay, *MPEGPause, *MPEGStop;
  QLabel* MPEGFileNameLabel;
  QLineEdit* MPEGFileNameEdit;
  QLabel *Label1, *Label2;
  QSlider* tbQuant;
  std::array<QRadioButton*, 6> MPEGFrequency{};  // "24 Hz" .. "1 Hz"
  QLabel* MPEGActSlideLabel;
  QLineEdit* MPEGActSlide;
  QCheckBox* MJPEGOnly;
  QCheckBox* MPEGTotalScreen;

  // The recording windows; null while a window does not exist.
  TMovieSource* Source2D = nullptr;
  TMovieSource* Source3D = nullptr;

  void MPEGRecordClick();
  void MPEGStopClick();
  void MPEGPlayClick();
  void MPEGPauseClick();
  void FormActivate();

  // The slide step of a recording window with its grabbed picture: opens the
  // movie while MPEGPlay is up, appends a slide while it is down. False when
  // the recording has to end (the window then toggles its movie item).
  bool AddSlide(const QImage& picture);
  int FrequencyIndex() const;
  bool Recording() const { return ActMpg.Recording(); }
  const TMovieRecording& Movie() const { return ActMpg; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void ReleaseButtons();
  TMovieRecording ActMpg;
};

// The recorder window, created on first use by a recording window; none
// until then and again after the recording windows freed it.
extern TCreateMPEGFile* CreateMPEGFile;
