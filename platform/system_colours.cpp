/*
 * Maps each SysColour to a role of the application palette, read afresh on each call.
 */
#include "system_colours.h"

#include <QGuiApplication>
#include <QPalette>

QColor SystemColour(SysColour which) {
  const QPalette palette = QGuiApplication::palette();
  switch (which) {
    case SysColour::ButtonFace: return palette.color(QPalette::Button);
    case SysColour::ButtonShadow: return palette.color(QPalette::Dark);
    case SysColour::ButtonHighlight: return palette.color(QPalette::Light);
    case SysColour::DarkShadow3D: return palette.color(QPalette::Shadow);
    case SysColour::Light3D: return palette.color(QPalette::Midlight);
    case SysColour::AppWorkspace: return palette.color(QPalette::Mid);
  }
  // Reached only by a value outside the enumeration, since the switch returns for every member.
  return Qt::gray;
}
