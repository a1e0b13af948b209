#include "port_mapper.h"

#include <arpa/inet.h>
#include <sys/select.h>

#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstring>

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <natpmp.h>

#include "port_map_worker.h"

namespace {

// The name the mapping carries in the router's list.
constexpr const char* MappingName = "Kantari";
// How long NAT-PMP waits for the gateway's answer (the library resends
// after 250, 500 and 1000 ms), and for the removal at the end.
constexpr int NatpmpAnswerMs = 2000;
constexpr int NatpmpRemovalMs = 1000;

// One NAT-PMP request's answer, waiting at most limitMs.
int AwaitNatpmp(natpmp_t& natpmp, natpmpresp_t& response, int limitMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(limitMs);
  int result = NATPMP_TRYAGAIN;
  while (result == NATPMP_TRYAGAIN) {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - Clock::now()).count();
    if (left <= 0) break;
    timeval timeout{};
    getnatpmprequesttimeout(&natpmp, &timeout);
    const long long wait = std::clamp<long long>(timeout.tv_sec * 1000000LL + timeout.tv_usec, 0, left);
    timeout.tv_sec = static_cast<time_t>(wait / 1000000);
    timeout.tv_usec = static_cast<suseconds_t>(wait % 1000000);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(natpmp.s, &readable);
    select(natpmp.s + 1, &readable, nullptr, nullptr, &timeout);
    result = readnatpmpresponseorretry(&natpmp, &response);
  }
  return result;
}

// A NAT-PMP conversation with the gateway: the default route's, or the named one.
class NatpmpGateway {
 public:
  explicit NatpmpGateway(const QString& gateway) {
    const QByteArray address = gateway.toLatin1();
    open_ = initnatpmp(&natpmp_, gateway.isEmpty() ? 0 : 1,
                       gateway.isEmpty() ? 0 : inet_addr(address.constData())) == 0;
  }
  ~NatpmpGateway() {
    if (open_) closenatpmp(&natpmp_);
  }
  NatpmpGateway(const NatpmpGateway&) = delete;
  NatpmpGateway& operator=(const NatpmpGateway&) = delete;

  // The gateway's outside address, empty when it does not answer.
  QString PublicAddress() {
    natpmpresp_t response{};
    if (!open_ || sendpublicaddressrequest(&natpmp_) < 0 ||
        AwaitNatpmp(natpmp_, response, NatpmpAnswerMs) != 0)
      return {};
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &response.pnu.publicaddress.addr, text, sizeof text);
    return QString::fromLatin1(text);
  }
  // Asks for the TCP port for lease seconds (0 removes it); the granted
  // public port and lease, or no value.
  std::optional<std::pair<int, int>> MapTcp(int port, int lease, int limitMs) {
    natpmpresp_t response{};
    const auto publicPort = static_cast<std::uint16_t>(lease == 0 ? 0 : port);
    if (!open_ ||
        sendnewportmappingrequest(&natpmp_, NATPMP_PROTOCOL_TCP, static_cast<std::uint16_t>(port),
                                  publicPort, static_cast<std::uint32_t>(lease)) < 0 ||
        AwaitNatpmp(natpmp_, response, limitMs) != 0)
      return std::nullopt;
    return std::pair<int, int>(response.pnu.newportmapping.mappedpublicport,
                               int(response.pnu.newportmapping.lifetime));
  }

 private:
  natpmp_t natpmp_{};
  bool open_ = false;
};

}  // namespace

// The IGD found by discovery (or named), with this computer's address on
// the router's side.
struct PortMapWorker::Igd {
  UPNPUrls urls{};
  IGDdatas data{};
  char lanAddress[64] = {};
  ~Igd() { FreeUPNPUrls(&urls); }
};

PortMapWorker::PortMapWorker(const RouterLocation& router, int lease) : router_(router), lease_(lease) {}

PortMapWorker::~PortMapWorker() = default;

void PortMapWorker::Map(int port) {
  if (mapping_ && mapping_->internalPort == port) {
    emit mapped(*mapping_);
    return;
  }
  Unmap();
  if (port == 0) return;
  RouterMapping mapping;
  bool done = MapByUpnp(port, mapping);
  if (!done) {
    // The IGD kept from before may be gone: the next attempt looks again.
    igd_.reset();
    done = MapByNatpmp(port, lease_, mapping);
  }
  if (!done) {
    emit failed(port);
    return;
  }
  mapping_ = mapping;
  if (renewal_ == nullptr) {
    renewal_ = new QTimer(this);
    renewal_->setSingleShot(true);
    connect(renewal_, &QTimer::timeout, this, &PortMapWorker::Renew);
  }
  // Renewed at half the lease, so one lost renewal still leaves time for the next.
  renewal_->start(std::max(mapping.leaseSeconds, 2) * 500);
  emit mapped(mapping);
}

// A renewal asks again the same way; a router that has since forgotten us
// (restarted, or replaced) is searched for from the start.
void PortMapWorker::Renew() {
  if (!mapping_) return;
  const int port = mapping_->internalPort;
  RouterMapping mapping;
  bool renewed = mapping_->method == QLatin1String("UPnP") ? MapByUpnp(port, mapping)
                                                           : MapByNatpmp(port, lease_, mapping);
  if (!renewed) {
    igd_.reset();
    renewed = MapByUpnp(port, mapping) || MapByNatpmp(port, lease_, mapping);
  }
  if (!renewed) {
    mapping_.reset();
    emit unmapped();
    emit failed(port);
    return;
  }
  mapping_ = mapping;
  renewal_->start(std::max(mapping.leaseSeconds, 2) * 500);
  emit mapped(mapping);
}

bool PortMapWorker::MapByUpnp(int port, RouterMapping& mapping) {
  if (igd_ == nullptr) {
    auto igd = std::make_unique<Igd>();
    int found = 0;
    if (!router_.igdUrl.isEmpty()) {
      found = UPNP_GetIGDFromUrl(router_.igdUrl.toUtf8().constData(), &igd->urls, &igd->data,
                                 igd->lanAddress, sizeof igd->lanAddress);
    } else {
      int error = 0;
      UPNPDev* devices = upnpDiscover(router_.discoverMs, nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error);
      if (devices != nullptr) {
        found = UPNP_GetValidIGD(devices, &igd->urls, &igd->data, igd->lanAddress, sizeof igd->lanAddress);
        freeUPNPDevlist(devices);
        // 1: a connected IGD; 2: one that says it is not connected, which
        // some routers say wrongly; 3: a device that is no IGD.
        if (found == 3) found = 0;
      }
    }
    if (found == 0) return false;
    igd_ = std::move(igd);
  }
  const QByteArray portText = QByteArray::number(port);
  const QByteArray lease = QByteArray::number(lease_);
  const char* control = igd_->urls.controlURL;
  const char* service = igd_->data.first.servicetype;
  // A router that only grants permanent forwardings (error 725) is not
  // used: a crashed game would leave the port open for good.
  if (UPNP_AddPortMapping(control, service, portText.constData(), portText.constData(), igd_->lanAddress,
                          MappingName, "TCP", nullptr, lease.constData()) != UPNPCOMMAND_SUCCESS)
    return false;
  char external[40] = {};
  if (UPNP_GetExternalIPAddress(control, service, external) != UPNPCOMMAND_SUCCESS) external[0] = '\0';
  mapping = {QStringLiteral("UPnP"), QString::fromLatin1(external), port, port, lease_};
  return true;
}

bool PortMapWorker::MapByNatpmp(int port, int lease, RouterMapping& mapping) {
  NatpmpGateway gateway(router_.natpmpGateway);
  const std::optional<std::pair<int, int>> granted = gateway.MapTcp(port, lease, NatpmpAnswerMs);
  if (!granted || granted->second <= 0) return false;
  mapping = {QStringLiteral("NAT-PMP"), gateway.PublicAddress(), granted->first, port, granted->second};
  return true;
}

void PortMapWorker::Unmap() {
  if (renewal_ != nullptr) renewal_->stop();
  if (!mapping_) return;
  const RouterMapping mapping = *mapping_;
  mapping_.reset();
  if (mapping.method == QLatin1String("UPnP") && igd_ != nullptr) {
    const QByteArray portText = QByteArray::number(mapping.externalPort);
    UPNP_DeletePortMapping(igd_->urls.controlURL, igd_->data.first.servicetype, portText.constData(), "TCP",
                           nullptr);
  } else {
    NatpmpGateway(router_.natpmpGateway).MapTcp(mapping.internalPort, 0, NatpmpRemovalMs);
  }
  emit unmapped();
}

void PortMapWorker::Finish() {
  Unmap();
  delete renewal_;
  renewal_ = nullptr;
}

PortMapper::PortMapper(QObject* parent) : QObject(parent) {}

PortMapper::~PortMapper() { Stop(); }

void PortMapper::SetEnabled(bool enabled) {
  if (enabled && !enabled_) failureReported_ = false;
  enabled_ = enabled;
  Apply();
}

void PortMapper::SetPort(int port) {
  port_ = port;
  if (applyQueued_) return;
  applyQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    applyQueued_ = false;
    Apply();
  });
}

void PortMapper::Apply() {
  const int wanted = enabled_ ? port_ : 0;
  if (wanted == asked_) return;
  if (wanted != 0) EnsureThread();
  if (worker_ == nullptr) return;
  asked_ = wanted;
  answered_ = wanted == 0;
  QMetaObject::invokeMethod(worker_, [worker = worker_, wanted] { worker->Map(wanted); });
}

// The thread starts with the first mapping, so the option switched off
// costs nothing.
void PortMapper::EnsureThread() {
  if (thread_ != nullptr) return;
  thread_ = new QThread(this);
  thread_->setObjectName(QStringLiteral("port mapping"));
  worker_ = new PortMapWorker(router_, lease_);
  worker_->moveToThread(thread_);
  connect(worker_, &PortMapWorker::mapped, this, &PortMapper::OnMapped);
  connect(worker_, &PortMapWorker::unmapped, this, &PortMapper::OnUnmapped);
  connect(worker_, &PortMapWorker::failed, this, &PortMapper::OnFailed);
  thread_->start();
}

void PortMapper::OnMapped(const RouterMapping& mapping) {
  answered_ = true;
  mapping_ = mapping;
  emit mapped(mapping);
}

void PortMapper::OnUnmapped() {
  mapping_.reset();
  emit unmapped();
}

void PortMapper::OnFailed(int port) {
  answered_ = true;
  if (!enabled_ || failureReported_) return;
  failureReported_ = true;
  emit failed(port);
}

void PortMapper::Stop(int waitMs) {
  if (thread_ == nullptr) return;
  PortMapWorker* worker = worker_;
  QThread* thread = thread_;
  worker_ = nullptr;
  thread_ = nullptr;
  asked_ = 0;
  answered_ = true;
  worker->disconnect(this);
  QMetaObject::invokeMethod(worker, [worker] {
    worker->Finish();
    QThread::currentThread()->quit();
  });
  if (thread->wait(waitMs)) {
    delete worker;
    delete thread;
  } else {
    // The router keeps it waiting: the thread may not be destroyed while it
    // runs, so it is left to end with the process; the lease ends the mapping.
    thread->setParent(nullptr);
  }
  if (mapping_) {
    mapping_.reset();
    emit unmapped();
  }
}
