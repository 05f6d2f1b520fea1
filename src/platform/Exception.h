#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The base of every error our code raises on purpose. Its message is the text the user
// sees in the default error report, so it must read well on its own.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

    const QString& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// A file that cannot be created or written.
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

// A number whose magnitude lies beyond what a double can hold.
class EOverflow : public Exception {
public:
    EOverflow() : Exception(QStringLiteral("Floating point overflow")) {}
};

// A value that cannot be turned into the type asked for (for instance an error cell into text).
class EVariantTypeCastError : public Exception {
public:
    using Exception::Exception;
};

// An index outside a list or an array.
class EListError : public Exception {
public:
    using Exception::Exception;
};
