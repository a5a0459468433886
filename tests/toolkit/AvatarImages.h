#pragma once

#include "FakeBackend.h"

#include <QColor>
#include <QSize>

// Solid-colour pictures served by the fake back end, for the avatar tests.
namespace AvatarImages {

QByteArray png(const QSize& size, const QColor& color);
FakeReply reply(const QColor& color, const QSize& size = QSize(20, 20));

} // namespace AvatarImages
