#pragma once
// Control ids that every dialog of the program uses alike.

namespace venra::app::dialog_ids {

inline constexpr int kCancel = 2;   // cancel, and the close box of the small dialogs
inline constexpr int kClose = 275;  // "Zurück", also posted by a window's close box
inline constexpr int kHelp = 998;   // help: opens the dialog's section of the help document

}  // namespace venra::app::dialog_ids
