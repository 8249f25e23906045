#pragma once

// The kit's exceptions. They are thrown by value and caught by reference; the
// message dispatch of the window layer catches CException, abandons the message
// and, outside painting, shows GetErrorMessage in the kit's message box.

#include <exception>

class CException : public std::exception {
public:
    // Plain ASCII, fit for a message box.
    virtual const char* GetErrorMessage() const noexcept = 0;
    const char* what() const noexcept override { return GetErrorMessage(); }
};

// A pen, brush, bitmap, font or drawing context could not be made.
class CResourceException : public CException {
public:
    CResourceException() = default;
    // `what` names the resource for a reader of logs; it must outlive the
    // exception (a string literal).
    explicit CResourceException(const char* what)
        : m_resource(what) {}

    const char* GetErrorMessage() const noexcept override {
        return "A required resource was unavailable.";
    }
    const char* Resource() const noexcept { return m_resource; }

private:
    const char* m_resource = "resource";
};
