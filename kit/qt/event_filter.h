#pragma once

// The application-wide filter that makes kit windows behave as dialogs:
// input to a disabled window is dropped, key presses go to the dialog
// manager (kit/win/dialog_manager.h), and the right-click system menu opens.

namespace kit::qt {

// Once, when the first kit window is made; the application object owns it.
void InstallInputFilter();

} // namespace kit::qt
