#pragma once

// Dialog data exchange between controls and members, for DoDataExchange:
// DDX_ moves a value one way or the other, DDV_ checks it on the way out.

#include "kit/base/cstring.h"
#include "kit/draw/exceptions.h"
#include "kit/win/dialog.h"

// An operation the kit does not offer, such as an exchange with a control
// that the dialog does not have.
class CNotSupportedException : public CException {
public:
    const char* GetErrorMessage() const noexcept override {
        return "An unsupported operation was attempted.";
    }
};

// Loading puts `value` into control nIDC; saving takes the control's text,
// CR LF line breaks and all.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);

// Loading limits what the user may type into the edit control of the last
// DDX_Text to nChars; saving a longer value tells the user so and fails.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
