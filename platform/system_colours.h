// The desktop scheme's colours for frames and panels.
#pragma once

#include <QColor>

enum class SysColour {
  ButtonFace,       // face of buttons and panels
  ButtonShadow,     // shadow edge of a raised element
  ButtonHighlight,  // lit edge of a raised element
  DarkShadow3D,     // outer dark edge
  Light3D,          // inner light edge
  AppWorkspace,     // background of the application's workspace
};

QColor SystemColour(SysColour which);
