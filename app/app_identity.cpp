/*
 * Registers the application's name, version and desktop file name with the toolkit.
 */
#include "app/app_identity.hpp"

#include <QCoreApplication>
#include <QGuiApplication>

#include "app/version.hpp"

namespace handdraw {

void registerApplicationIdentity() {
  QCoreApplication::setApplicationName(QStringLiteral("handdraw"));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersion));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
}

}  // namespace handdraw
