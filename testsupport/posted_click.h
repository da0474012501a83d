#pragma once
// A left click posted to a control as the window system would deliver it: a press and a release
// that arrive when the event loop next runs, at the place where the control takes clicks.

#include <QCoreApplication>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace venra::test {

inline void postClick(QWidget* widget) {
  QPointF at = QRectF(widget->rect()).center();
  if (qobject_cast<QRadioButton*>(widget) != nullptr) {  // only its mark and caption take clicks
    QStyleOptionButton option;
    option.initFrom(widget);
    at = widget->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, widget).center();
  }
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QCoreApplication::postEvent(
        widget, new QMouseEvent(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
  }
}

}  // namespace venra::test
