#pragma once
// Captions that come from data (column names, field names, defined texts) on buttons, group boxes
// and menu items: shown as they are, so an "&" is a character and never an accelerator. A button
// marked `elide` in its template keeps one size whatever its caption: a caption longer than the
// room is cut with an ellipsis and shows its whole text as the button's tooltip.

#include <QString>
#include <optional>

class QAbstractButton;
class QObject;

namespace venra::platform {

// Shows text on the button, group box or menu action; other objects are left alone.
void setDataCaption(QObject* object, const QString& text);
// The text setDataCaption gave the object, whole; nothing when it never gave one.
std::optional<QString> dataCaption(const QObject* object);

// Fixes the size of a button marked `elide`: its height is that of a one-line caption, its width
// the template's minimum width (without one, what the layout gives it); its caption is fitted to
// that width whenever the width changes.
void keepCaptionSize(QAbstractButton* button);

}  // namespace venra::platform
