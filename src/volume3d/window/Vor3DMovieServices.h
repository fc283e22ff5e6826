#pragma once
// What the 3D window needs of the movie recorder, which lives in a folder
// above it; the program's composition installs the real one. Without it no
// recording plays, and showing the recorder throws.
#include <QImage>

class TVor3DAnalysis;

class Vor3DMovieServices {
 public:
  virtual ~Vor3DMovieServices() = default;
  // "&create MPEG-file" became checked: the recorder is created if needed
  // and shown, with the window as one of its sources.
  virtual void ShowRecorder(TVor3DAnalysis& window);
  // It became unchecked: a running recording stops and the recorder closes.
  virtual void CloseRecorder() {}
  // The recorder exists and its MPEGPlay button is down.
  virtual bool Playing() const { return false; }
  // The slide step with the window's picture; false when the recording has
  // to end.
  virtual bool AddSlide(const QImage& picture) { return false; }
  // The window closes: a running recording stops, the recorder is freed.
  virtual void WindowClosing(TVor3DAnalysis& window) {}
};
Vor3DMovieServices& CurrentVor3DMovieServices();
// Returns the services installed before (nullptr: none).
Vor3DMovieServices* SetVor3DMovieServices(Vor3DMovieServices* services);
