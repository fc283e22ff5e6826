#pragma once
// The application object of the program. A conversion error thrown by a
// handler (a text that is not a number) abandons that action and is shown as
// the standard error box; it never reaches the event loop.
#include <QApplication>
#include <functional>

class VorlenApplication : public QApplication {
  Q_OBJECT
 public:
  VorlenApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Runs `deliver`; a ConversionError is shown through the Prompter and gives false.
bool DeliverShowingConversionErrors(const std::function<bool()>& deliver);
