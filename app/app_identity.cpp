#include "app_identity.hpp"

#include <QCoreApplication>
#include <QGuiApplication>

namespace handdraw {

void registerApplicationIdentity() {
  QCoreApplication::setApplicationName(QStringLiteral("handdraw"));
  QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
}

}  // namespace handdraw
