#include "platform/data_caption.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QRadioButton>
#include <QStyle>
#include <QVariant>

namespace venra::platform {
namespace {

constexpr const char* kCaptionProperty = "dataCaption";
constexpr const char* kElideProperty = "elide";

// An "&" doubled is shown as one "&" and makes no accelerator.
QString literal(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// Room for the caption: the button's width without its check mark or radio circle.
int captionRoom(const QAbstractButton* button) {
  const QStyle* style = button->style();
  int indicator = 0;
  if (qobject_cast<const QRadioButton*>(button) != nullptr) {
    indicator = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
                style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
  } else if (qobject_cast<const QCheckBox*>(button) != nullptr) {
    indicator = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
  } else {
    indicator = 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
  }
  constexpr int kSafety = 4;  // the focus frame around the text
  return std::max(0, button->width() - indicator - kSafety);
}

// Shows the whole caption, or as much as fits with an ellipsis and the whole text as tooltip.
void fitCaption(QAbstractButton* button) {
  const QString whole = button->property(kCaptionProperty).toString();
  const QFontMetrics metrics = button->fontMetrics();
  const QString shown = metrics.horizontalAdvance(whole) <= captionRoom(button)
                            ? whole
                            : metrics.elidedText(whole, Qt::ElideRight, captionRoom(button));
  button->setText(literal(shown));
  button->setToolTip(shown == whole ? QString() : whole);
}

// Fits the caption again when the button's width or font changes.
class CaptionFitter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize || type == QEvent::FontChange || type == QEvent::StyleChange)
      fitCaption(static_cast<QAbstractButton*>(watched));
    return false;
  }
};

}  // namespace

void setDataCaption(QObject* object, const QString& text) {
  if (auto* button = qobject_cast<QAbstractButton*>(object)) {
    button->setProperty(kCaptionProperty, text);
    if (button->property(kElideProperty).toBool()) {
      fitCaption(button);
    } else {
      button->setText(literal(text));
    }
  } else if (auto* box = qobject_cast<QGroupBox*>(object)) {
    box->setProperty(kCaptionProperty, text);
    box->setTitle(literal(text));
  } else if (auto* action = qobject_cast<QAction*>(object)) {
    action->setProperty(kCaptionProperty, text);
    action->setText(literal(text));
  }
}

std::optional<QString> dataCaption(const QObject* object) {
  const QVariant caption = object->property(kCaptionProperty);
  if (!caption.isValid()) return std::nullopt;
  return caption.toString();
}

void keepCaptionSize(QAbstractButton* button) {
  // The height of a button with a one-line caption, also while it shows none.
  const QString before = button->text();
  button->setText(QStringLiteral("Xg"));
  const int height = button->sizeHint().height();
  button->setText(before);
  button->setFixedHeight(height);
  // As wide as the template's minimum width, else as wide as the layout makes it.
  if (button->minimumWidth() > 0) {
    button->setFixedWidth(button->minimumWidth());
  } else {
    QSizePolicy policy = button->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    button->setSizePolicy(policy);
  }
  button->installEventFilter(new CaptionFitter(button));
  if (!button->property(kCaptionProperty).isValid()) button->setProperty(kCaptionProperty, before);
}

}  // namespace venra::platform
