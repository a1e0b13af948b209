// Asking the home router to forward the listening port to this computer, so
// that a copy outside the home can call in: UPnP-IGD first (libminiupnpc),
// NAT-PMP when no IGD does it (libnatpmp). The library calls block while
// they wait for the router, so they run on a thread of their own and every
// result comes back as a signal on the user-interface thread.
//
// A mapping is a lease, never a permanent forwarding: it is renewed at half
// its time while the game runs and removed when listening stops or the game
// ends, so a crashed game leaves a hole only until the lease runs out.
#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

#include <optional>

class QThread;
class PortMapWorker;

// A forwarding the router made for us.
struct RouterMapping {
  QString method;           // "UPnP" or "NAT-PMP"
  QString externalAddress;  // the router's outside address as it reports it; may be empty
  int externalPort = 0;
  int internalPort = 0;
  int leaseSeconds = 0;     // as granted
};
Q_DECLARE_METATYPE(RouterMapping)

// Where the router is: found on the network unless named (the checks name
// one, or a closed port, to stay on the loopback).
struct RouterLocation {
  int discoverMs = 2000;  // how long UPnP discovery waits for answers
  QString igdUrl;         // root description of an IGD: no discovery
  QString natpmpGateway;  // IPv4 of the NAT-PMP gateway: not the default route's
};

class PortMapper : public QObject {
  Q_OBJECT

 public:
  // The lease asked for, in seconds.
  static constexpr int DefaultLease = 3600;
  // How long the end of the game waits for the router to remove the mapping.
  static constexpr int StopWaitMs = 3000;

  explicit PortMapper(QObject* parent = nullptr);
  // Stop().
  ~PortMapper() override;

  void SetRouter(const RouterLocation& router) { router_ = router; }
  void SetLease(int seconds) { lease_ = seconds; }

  // The user's choice; switching it on again allows one more failure report.
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  // The port listened on, 0 while not listening. Changes made within one
  // pass of the event loop count as one: placing a call closes listening
  // and opens it again at once, which must not touch the router.
  void SetPort(int port);

  // The mapping in place, as last reported.
  const std::optional<RouterMapping>& Mapping() const { return mapping_; }
  // True from asking the router until its answer.
  bool Busy() const { return !answered_; }

  // Removes the mapping and ends the thread, waiting at most waitMs; a
  // router that does not answer in time is left to let the lease run out.
  void Stop(int waitMs = StopWaitMs);

 signals:
  void mapped(const RouterMapping& mapping);
  void unmapped();
  // The router could not be found or refused: at most once per enabling.
  void failed(int port);

 private:
  void Apply();
  void EnsureThread();
  void OnMapped(const RouterMapping& mapping);
  void OnUnmapped();
  void OnFailed(int port);

  RouterLocation router_;
  int lease_ = DefaultLease;
  bool enabled_ = false;
  int port_ = 0;
  int asked_ = 0;  // the port the worker was last asked to map, 0 for none
  bool answered_ = true;  // the last request's answer has come
  bool applyQueued_ = false;
  bool failureReported_ = false;
  std::optional<RouterMapping> mapping_;
  QThread* thread_ = nullptr;
  PortMapWorker* worker_ = nullptr;
};
