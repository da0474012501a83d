/*
 * Keeps the program's cursor shape and shows it as Qt's override cursor; WaitCursor saves the
 * shape it finds and puts it back at its end, so nested ones unwind correctly.
 */
#include "platform/cursor.h"

#include <QApplication>
#include <QCursor>

namespace venra::platform {
namespace {

CursorShape gShape = CursorShape::kArrow;

}  // namespace

void setCursor(CursorShape shape) {
  // Qt stacks override cursors; emptying the stack first leaves at most one.
  gShape = shape;
  while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
  if (shape == CursorShape::kWait) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  if (shape == CursorShape::kCross) QApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
}

CursorShape currentCursor() { return gShape; }

WaitCursor::WaitCursor() : previous_(gShape) { setCursor(CursorShape::kWait); }

WaitCursor::~WaitCursor() { setCursor(previous_); }

}  // namespace venra::platform
