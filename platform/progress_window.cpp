/*
 * Wraps a QProgressDialog that the constructor shows at once and show() then updates. `current`
 * points to the window constructed last, for currentProgressWindow().
 */
#include "platform/progress_window.h"

#include <QProgressDialog>
#include <QPushButton>
#include <string>

#include "platform/cp1252.h"
#include "platform/dialog.h"

namespace venra::platform {

namespace {
ProgressWindow* current = nullptr;
}

ProgressWindow::ProgressWindow(Dialog* owner, std::string_view title,
                               std::function<void()> onCancel)
    : dialog_(std::make_unique<QProgressDialog>(owner ? owner->widget() : nullptr)) {
  dialog_->setWindowTitle(fromCp1252(title));
  dialog_->setCancelButtonText(QStringLiteral("Abbrechen"));
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setMinimumDuration(0);
  dialog_->setAutoClose(false);
  // With these two off, reaching the maximum neither hides nor resets the dialog, so it can go on
  // to another text and count.
  dialog_->setAutoReset(false);
  QObject::connect(dialog_.get(), &QProgressDialog::canceled, dialog_.get(),
                   [onCancel = std::move(onCancel)] {
                     if (onCancel) onCancel();
                   });
  dialog_->show();
  current = this;
}

ProgressWindow::~ProgressWindow() {
  // A window constructed later may have taken over `current`; its pointer must stay.
  if (current == this) current = nullptr;
}

void ProgressWindow::show(std::string_view text, int done, int total) {
  // The maximum goes first because Qt ignores a value outside the range. A total of 0 gives the
  // range 0 to 0, which Qt shows as a busy bar, and no count in the label.
  dialog_->setMaximum(total > 0 ? total : 0);
  dialog_->setValue(total > 0 ? std::min(done, total) : 0);
  QString label = fromCp1252(text);
  if (total > 0) label += QString(" (%1 von %2)").arg(done).arg(total);
  dialog_->setLabelText(label);
}

void ProgressWindow::pressCancel() {
  if (auto* button = dialog_->findChild<QPushButton*>()) button->click();
}

std::string ProgressWindow::text() const { return toCp1252Lossy(dialog_->labelText()); }

ProgressWindow* currentProgressWindow() { return current; }

}  // namespace venra::platform
