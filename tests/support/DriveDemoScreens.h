#pragma once

#include <QString>

// The demo screens of crm-drive --demo: a login form and the screen it opens.
namespace DriveDemoScreens {

// The name the form is registered under.
QString formName();
void registerScreens();

} // namespace DriveDemoScreens
