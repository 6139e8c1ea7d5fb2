/*
 * Sets and restores Qt's application-wide wait cursor; overrides stack, so each Begin needs
 * exactly one End.
 */
#include "platform/qt/QtWaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace keyloft {

void QtWaitCursor::Begin() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

void QtWaitCursor::End() { QGuiApplication::restoreOverrideCursor(); }

}  // namespace keyloft
