// The thread side of PortMapper: the blocking conversations with the router.
// Every slot runs on the mapper's thread, one after the other, in the order
// the user-interface thread asked for them.
#pragma once

#include <QObject>

#include <memory>

#include "port_mapper.h"

class QTimer;

class PortMapWorker : public QObject {
  Q_OBJECT

 public:
  PortMapWorker(const RouterLocation& router, int lease);
  ~PortMapWorker() override;

  // Maps the port, after removing a mapping of another port; 0 only removes.
  void Map(int port);
  // Removes the mapping and the renewal timer (the last call before the
  // thread ends).
  void Finish();

 signals:
  void mapped(const RouterMapping& mapping);
  void unmapped();
  void failed(int port);

 private:
  struct Igd;
  bool MapByUpnp(int port, RouterMapping& mapping);
  bool MapByNatpmp(int port, int lease, RouterMapping& mapping);
  void Unmap();
  void Renew();

  RouterLocation router_;
  int lease_;
  std::unique_ptr<Igd> igd_;  // the IGD found, kept for renewals and removal
  std::optional<RouterMapping> mapping_;
  QTimer* renewal_ = nullptr;
};
