#pragma once

#include <QString>
#include <QVariant>

namespace DebugLog {

// What a log line shows of a structure (a dictionary, a list or a value):
// its description with secret-named members masked while it is still a
// structure (a secret's text may hold blanks or ";" once printed), cut to
// kExcerptBytes characters with the full length stated.
QString describeRedacted(const QVariant& value);

} // namespace DebugLog
