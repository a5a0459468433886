#pragma once

#include <QVariant>

// Manager flags of the login user and of replies only decide what a screen
// shows; a flag counts as on only when it is the number 1 or the text "1".
namespace MasterFlag {

bool isOn(const QVariant& value);
// The stored login user's flag.
bool loginUserIsMaster();

} // namespace MasterFlag
