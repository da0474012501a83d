#pragma once
// Edit fields that accept only what Windows-1252 can hold. A refused character is not inserted
// and a short hint appears at the field, so nothing reaches a record silently altered.
// The dialog kit installs this on every editable control of a template.

class QString;
class QWidget;

namespace venra::platform {

// The hint shown when a typed or pasted character is refused.
inline constexpr const char* kCp1252RefusedHint = "Dieses Zeichen kann nicht gespeichert werden.";

// Installs the guard on a QLineEdit, an editable QComboBox or a QPlainTextEdit/QTextEdit;
// other widgets are left alone.
void guardCp1252Input(QWidget* field);

// Takes the guard off again: the field accepts any character (a multi-line field keeps its
// length limit).
void acceptAnyInput(QWidget* field);

// Sets the text of a guarded multi-line field from the program (not subject to the limit).
void setGuardedText(QWidget* field, const QString& text);

}  // namespace venra::platform
