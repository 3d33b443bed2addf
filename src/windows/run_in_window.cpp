/*
 * Shows a started run in its form and blocks in the event loop; the form is asked for the result
 * before it is destroyed.
 */
#include "windows/run_in_window.h"

#include <QApplication>

#include "windows/form1.h"

WindowedEnd RunInWindow(StartedRun& run, int troubleCloseSeconds, kavelin::MessageBoxes* boxes) {
  Form1 form(run, boxes);
  form.SetTroubleClose(troubleCloseSeconds);
  QObject::connect(&form, &Form1::runAbandoned, qApp, &QCoreApplication::quit);
  form.Load();
  QApplication::exec();
  return {form.Status(), form.RunAbandoned()};
}
