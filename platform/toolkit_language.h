#pragma once
// The toolkit's own texts (standard buttons of message boxes, the edit fields' context menu, the
// open-file dialog, scroll bar menus) in German, whatever language the system is set to.

namespace venra::platform {

// Installs the toolkit's German translations once for the running application and makes German
// the default locale. False when the translation files are missing (the texts stay English).
bool useGermanToolkitTexts();

}  // namespace venra::platform
