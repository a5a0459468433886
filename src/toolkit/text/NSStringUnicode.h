#pragma once

#include <QString>

// A display length and the memory figures of the debug log.
namespace NSStringUnicode {

// A UTF-16 unit below 128 counts 1, any other 2; the sum halved, rounded up.
// So a Chinese character counts one and a Latin letter a half.
int unicodeLength(const QString& text);

// Free memory of the device and resident memory of the process, in MiB; the
// largest signed 64-bit integer when the system does not tell.
double availableMemory();
double usedMemory();
// "Current Memory Info:%.3fMB,%.3fMB" with the available, then the used memory.
QString memoryInfoLogString();
void memoryInfoLog();

} // namespace NSStringUnicode
