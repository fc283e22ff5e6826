// The default trace-number question: the query dialog's "PickTraceCheck"
// panel, made for the question and destroyed afterwards.
#include <QGroupBox>

#include "core/InputQueryForm.h"
#include "picking/PickingServices.h"

void PickingWindowServices::ShowPickTraceCheck() {
  TInputQueryForm form;
  form.PickTraceCheck->setVisible(true);
  form.exec();
}
