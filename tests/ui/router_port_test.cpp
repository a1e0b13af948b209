// The network menu's router items in the main window: the port-mapping
// choice read from the settings, switched by the user and written back, and
// the address window.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTcpServer>

#include "form_fixture.h"
#include "my_addr_dlg.h"
#include "net_session.h"
#include "port_mapper.h"
#include "settings_path.h"

namespace {

TEST_F(FormTest, RouterPortItemFollowsTheSettingAndTheUsersChoiceIsKept) {
  // An unknown service name listens on any free port.
  Open("anief=no\n[net]\nservice=kantari-no-such-service\n[extras]\nupnp=yes\n");
  ASSERT_TRUE(form->Net->Listening());
  // Nothing on the loopback answers as a router: the checks stay off the network.
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost, 0);
  form->PortMap->SetRouter({100, QString("http://127.0.0.1:%1/").arg(closed.serverPort()), "127.0.0.1"});
  closed.close();
  EXPECT_TRUE(form->NetMenuRouterPort->isChecked());
  EXPECT_TRUE(form->PortMap->Enabled());

  form->NetMenuRouterPort->trigger();
  EXPECT_FALSE(form->NetMenuRouterPort->isChecked());
  EXPECT_FALSE(form->PortMap->Enabled());
  form->NetMenuMyAddress->trigger();
  EXPECT_TRUE(form->MyAddrDlg->isVisible());
  EXPECT_TRUE(form->MyAddrDlg->RouterLabel->text().contains("не открыт"));
  form->MyAddrDlg->close();

  form->close();
  form->FormDestroy();  // the settings reach the file at the end of the run
  QFile ini(SettingsFilePath());
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_TRUE(ini.readAll().contains("upnp=no"));
}

}  // namespace
