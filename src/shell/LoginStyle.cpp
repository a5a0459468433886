/*
 * Builds the login area's shared background colour from fixed components.
 */
#include "shell/LoginStyle.h"

#include "ui/Style.h"

QColor LoginStyle::backgroundColor() { return Style::rgba(241, 240, 246); }
