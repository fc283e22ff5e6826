/*
 * Runs event delivery inside one try block, so a ConversionError thrown by a handler ends as an
 * error box and a false result, while other exceptions pass through.
 */
#include "shell/VorlenApplication.h"

#include "core/TextRoutines.h"
#include "platform/Prompter.h"

VorlenApplication::VorlenApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VorlenApplication::notify(QObject* receiver, QEvent* event) {
  return DeliverShowingConversionErrors([&] { return QApplication::notify(receiver, event); });
}

bool DeliverShowingConversionErrors(const std::function<bool()>& deliver) {
  try {
    return deliver();
  } catch (const ConversionError& e) {
    ShowErrorOk(e.what());
    return false;
  }
}
