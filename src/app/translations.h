#pragma once

// Qt's own texts (the file dialog, the print preview, the standard buttons) in Chinese, from the Qt
// translations on the machine (Debian: qt6-translations-l10n). False when they are missing: those texts then
// stay English. Call once, after the application object exists.
bool installQtTranslations();

// Qt's own widgets and dialogs write dates the office's way, whatever the desk's own locale. Call before the first
// widget.
void useChineseLocale();
