#include "platform/cp1252_input.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QToolTip>
#include <QValidator>
#include <algorithm>

#include "platform/cp1252.h"

namespace venra::platform {
namespace {

void showRefusedHint(QWidget* field) {
  field->setProperty("refusedInput", true);
  QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())),
                     QString::fromUtf8(kCp1252RefusedHint), field);
}

// Refuses text with characters outside Windows-1252 in one-line fields.
class Cp1252Validator : public QValidator {
 public:
  // The field is also the parent, so the validator is deleted with it.
  Cp1252Validator(QWidget* field) : QValidator(field), field_(field) {}
  State validate(QString& input, int& /*pos*/) const override {
    if (fitsCp1252(input)) return Acceptable;
    showRefusedHint(field_);
    // Invalid makes Qt drop the edit; Intermediate would let it stand.
    return Invalid;
  }

 private:
  QWidget* field_;
};

// Multi-line fields have no validator: a change that brings in a refused character, or that
// goes past the field's limit, is taken back.
class GuardBase : public QObject {
 public:
  explicit GuardBase(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("cp1252Guard"));
  }
  bool syncing = false;
  bool anyCharacter = false;  // only the length limit is kept
};

template <typename Edit>
class MultiLineGuard : public GuardBase {
 public:
  explicit MultiLineGuard(Edit* edit)
      : GuardBase(edit), edit_(edit), accepted_(edit->toPlainText()) {
    connect(edit, &Edit::textChanged, this, &MultiLineGuard::check);
  }

 private:
  void check() {
    const QString text = edit_->toPlainText();
    if (syncing) accepted_ = text;
    if (text == accepted_) return;
    const bool fits = anyCharacter || fitsCp1252(text);
    if (fits && withinLimit(text)) {
      accepted_ = text;
      return;
    }
    const int position =
        std::max(0, edit_->textCursor().position() - int(text.size() - accepted_.size()));
    {
      QSignalBlocker block(edit_);
      edit_->setPlainText(accepted_);
    }
    auto cursor = edit_->textCursor();
    cursor.setPosition(std::min<int>(position, int(accepted_.size())));
    edit_->setTextCursor(cursor);
    if (!fits) showRefusedHint(edit_);
  }

  // The limit counts a line end as two characters, as the text is handed out ("\r\n").
  bool withinLimit(const QString& text) const {
    // With the line end counted twice, "ab\ncd" has 5 + 1 = 6 characters and is refused at a limit
    // of 5. A property that is missing or not positive means no limit.
    bool ok = false;
    const int limit = edit_->property("maxChars").toInt(&ok);
    if (!ok || limit <= 0) return true;
    return text.size() + text.count(QLatin1Char('\n')) <= limit;
  }

  Edit* edit_;
  QString accepted_;
};

}  // namespace

void setGuardedText(QWidget* field, const QString& text) {
  auto* guard =
      field->findChild<GuardBase*>(QStringLiteral("cp1252Guard"), Qt::FindDirectChildrenOnly);
  // The flag works only if textChanged reaches the guard during setPlainText, so the field's
  // signals must not be blocked here.
  if (guard != nullptr) guard->syncing = true;
  if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) plain->setPlainText(text);
  if (auto* rich = qobject_cast<QTextEdit*>(field)) rich->setPlainText(text);
  if (guard != nullptr) guard->syncing = false;
}

void acceptAnyInput(QWidget* field) {
  if (auto* line = qobject_cast<QLineEdit*>(field)) {
    if (dynamic_cast<const Cp1252Validator*>(line->validator()) != nullptr)
      line->setValidator(nullptr);
  } else if (auto* combo = qobject_cast<QComboBox*>(field)) {
    if (dynamic_cast<const Cp1252Validator*>(combo->validator()) != nullptr)
      combo->setValidator(nullptr);
  } else if (auto* guard = field->findChild<GuardBase*>(QStringLiteral("cp1252Guard"),
                                                        Qt::FindDirectChildrenOnly)) {
    guard->anyCharacter = true;
  }
}

void guardCp1252Input(QWidget* field) {
  if (auto* line = qobject_cast<QLineEdit*>(field)) {
    line->setValidator(new Cp1252Validator(line));
  } else if (auto* combo = qobject_cast<QComboBox*>(field)) {
    if (combo->isEditable()) combo->setValidator(new Cp1252Validator(combo));
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
    new MultiLineGuard<QPlainTextEdit>(plain);
  } else if (auto* rich = qobject_cast<QTextEdit*>(field)) {
    rich->setAcceptRichText(false);
    new MultiLineGuard<QTextEdit>(rich);
  }
}

}  // namespace venra::platform
