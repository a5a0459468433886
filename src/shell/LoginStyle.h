#pragma once

#include <QColor>

// What the screens of the login area share in their look.
class LoginStyle final {
public:
    LoginStyle() = delete;

    // The background of every login-area screen: red 241, green 240, blue 246.
    static QColor backgroundColor();
    // The height of a form row.
    static constexpr double kRowHeight = 47;
};
