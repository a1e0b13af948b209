// Requests from outside to end the program: SIGTERM (a logout or shutdown),
// SIGINT (Ctrl+C in a terminal) and SIGHUP (the terminal closed). Each is
// turned into a call on the user-interface thread, so that the program can
// close its main window as on a normal exit and keep its settings.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

class EndRequests : public QObject {
  Q_OBJECT

 public:
  // Catches the three signals from now on (a signal ignored when the program
  // started, as under nohup, stays ignored). One instance at a time.
  explicit EndRequests(QObject* parent = nullptr);
  // Gives the signals back their default actions.
  ~EndRequests() override;
  EndRequests(const EndRequests&) = delete;
  EndRequests& operator=(const EndRequests&) = delete;

  // Starts calling `onRequest` from the event loop, once, for the first
  // signal: one received before this call included. A second signal after
  // the first has the default action, so that a program that does not end
  // can still be ended.
  void Deliver(std::function<void(int signalNumber)> onRequest);

 private:
  void Receive();

  QSocketNotifier* notifier_ = nullptr;
  std::function<void(int)> onRequest_;
};
