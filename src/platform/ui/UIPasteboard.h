#pragma once

#include <QString>

// The general pasteboard: the desktop clipboard's text. Main thread.
class UIPasteboard final {
public:
    static UIPasteboard& generalPasteboard();

    QString string() const;
    void setString(const QString& text);

private:
    UIPasteboard() = default;
};
