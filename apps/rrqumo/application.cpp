/*
 * Gives Qt the application and organisation names through static setters, needing no application
 * object.
 */
#include "apps/rrqumo/application.h"

#include <QApplication>

namespace rrqumo {

void SetUpApplication() {
    QApplication::setApplicationName(QStringLiteral("RRQumo"));
    QApplication::setOrganizationName(QStringLiteral("Tarvolin"));
}

}  // namespace rrqumo
