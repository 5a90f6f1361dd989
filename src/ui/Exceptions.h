#pragma once
// The library's exception classes with their fixed English texts. Free of <windows.h>.
#include <source_location>
#include <stdexcept>
#include <string>

// The general error of the component layer; every library error derives from it.
class Exception : public std::exception {
public:
    explicit Exception(std::wstring message);
    const std::wstring& Message() const { return message_; }
    const char* what() const noexcept override { return narrow_.c_str(); }

private:
    std::wstring message_;
    std::string narrow_;  // for what(); ASCII-folded, only for diagnostics
};

// A failed internal consistency check. Active in every build.
class EAssertionFailed : public Exception {
public:
    EAssertionFailed(const std::wstring& text, const std::source_location& where);
    const std::wstring& Text() const { return text_; }  // the fixed text without the location

private:
    std::wstring text_;
};

class EConvertError : public Exception { using Exception::Exception; };
class ERangeError : public Exception {
public:
    ERangeError() : Exception(L"Range check error") {}
    using Exception::Exception;
};
class EIntOverflow : public Exception {
public:
    EIntOverflow() : Exception(L"Integer overflow") {}
};
// A file that cannot be created, opened, read or written; `Code` is the Windows error.
class EInOutError : public Exception {
public:
    EInOutError(std::wstring message, unsigned long code) : Exception(std::move(message)), code_(code) {}
    unsigned long Code() const { return code_; }

private:
    unsigned long code_;
};
class EFCreateError : public EInOutError { using EInOutError::EInOutError; };
class EIniFileException : public Exception { using Exception::Exception; };

// Throws EAssertionFailed with `text` and the caller's source location unless `condition` holds.
void Assert(bool condition, const std::wstring& text,
            const std::source_location& where = std::source_location::current());
