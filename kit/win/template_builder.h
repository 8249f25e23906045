#pragma once

// Makes a dialog's window and controls from its template, sends
// WM_INITDIALOG, and centres the window the way the dialog manager does.
// Every widget it makes has one owner, stated where it is made.

class CDialog;

namespace kit {

struct DialogResource;
class TopLevelWindow;

class TemplateBuilder {
public:
    // False when the window could not be made or its initial step destroyed
    // it.
    static bool Build(CDialog& dialog, const DialogResource& resource, TopLevelWindow* owner);
};

} // namespace kit
